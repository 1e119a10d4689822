#include "OfdFileDialogs.h"

#include "core/ShellServices.h"

#include <QFileDialog>

namespace {
const QString Caption = QStringLiteral("文件对话框！");

SaveFileChooser &SaveChooser()
{
    static SaveFileChooser chooser;
    return chooser;
}
} // namespace

QString ChooseOfdFile(const QString &startFolder)
{
    return QFileDialog::getOpenFileName(nullptr, Caption, startFolder, QStringLiteral("OFD文件(*ofd)"));
}

QString ChoosePdfFile(const QString &startFolder)
{
    return QFileDialog::getOpenFileName(nullptr, Caption, startFolder, QStringLiteral("PDF文件(*pdf;)"));
}

QStringList ChooseImageFiles(const QString &startFolder)
{
    return QFileDialog::getOpenFileNames(nullptr, Caption, startFolder,
                                         QStringLiteral("图片文件(*png;*jpg;*bmp;)"));
}

QStringList ChooseOfdFiles(const QString &startFolder)
{
    return QFileDialog::getOpenFileNames(ShellServices::GetMainWidget(), QStringLiteral("文件对话框"), startFolder,
                                         QStringLiteral("OFD文件(*.ofd)"));
}

QString ChooseSaveFile(QWidget *parent, const QString &caption, const QString &initialPath, const QString &filter)
{
    if (SaveChooser())
        return SaveChooser()(parent, caption, initialPath, filter);
    return QFileDialog::getSaveFileName(parent, caption, initialPath, filter);
}

void SetSaveFileChooser(const SaveFileChooser &chooser)
{
    SaveChooser() = chooser;
}
