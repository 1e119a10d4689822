/*
 * Puts Qt's modal file dialogs behind free functions, most of which first ask a replaceable
 * chooser and fall back to QFileDialog only while that chooser is empty. The four choosers are
 * function-local statics created on first use, and the Set functions overwrite them. ChooseOfdFile
 * and ChoosePdfFile have no chooser and always show the dialog. Start folders pass through
 * OpenDialogStartFolder, except in ChooseOpenFile and ChooseSaveFile, which use the given path
 * unchanged.
 */
#include "OfdFileDialogs.h"

#include "core/ShellServices.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace {
OpenFileChooser &OpenChooser()
{
    // Created on the first call, so a Set function called early still finds the object built, and
    // it lives until the program exits.
    static OpenFileChooser chooser;
    return chooser;
}


SaveFileChooser &SaveChooser()
{
    static SaveFileChooser chooser;
    return chooser;
}

ImageFilesChooser &ImageChooser()
{
    static ImageFilesChooser chooser;
    return chooser;
}

OfdFilesChooser &OfdChooser()
{
    static OfdFilesChooser chooser;
    return chooser;
}

} // namespace

QString OpenOfdCaption()
{
    return QStringLiteral("打开 OFD 文件");
}

QString ChooseImageCaption()
{
    return QStringLiteral("选择图片");
}

QString OfdFileFilter()
{
    return QStringLiteral("OFD文件(*.ofd)");
}

QString PdfFileFilter()
{
    return QStringLiteral("PDF文件(*.pdf)");
}

QString ImageFileFilter()
{
    return QStringLiteral("图片文件(*.png *.jpg *.bmp)");
}

QString OfdOrPdfFileFilter()
{
    // The ";;" separator makes the dialog list OFD and PDF as two separate choices.
    return OfdFileFilter() + QStringLiteral(";;") + PdfFileFilter();
}

QString OpenDialogStartFolder(const QString &folder)
{
    // Example: an empty or deleted folder falls through to the documents folder.
    if (!folder.isEmpty() && QDir(folder).exists())
        return folder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The home folder is the last fallback and is not checked for existence.
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

QString ChooseOfdFile(const QString &startFolder)
{
    return QFileDialog::getOpenFileName(nullptr, OpenOfdCaption(), OpenDialogStartFolder(startFolder), OfdFileFilter());
}

QString ChoosePdfFile(const QString &startFolder)
{
    return QFileDialog::getOpenFileName(nullptr, QStringLiteral("打开 PDF 文件"), OpenDialogStartFolder(startFolder),
                                        PdfFileFilter());
}

void SetImageFilesChooser(const ImageFilesChooser &chooser)
{
    // Assigning an empty function makes the check in ChooseImageFiles false, so the dialog is
    // shown again.
    ImageChooser() = chooser;
}

QStringList ChooseImageFiles(const QString &startFolder)
{
    // A std::function is true only while it holds a target.
    if (ImageChooser())
        return ImageChooser()(startFolder);
    return QFileDialog::getOpenFileNames(nullptr, ChooseImageCaption(), OpenDialogStartFolder(startFolder),
                                         ImageFileFilter());
}

QStringList ChooseOfdFiles(const QString &startFolder)
{
    return ChooseOfdFiles(ShellServices::GetMainWidget(), OpenOfdCaption(), startFolder);
}

QStringList ChooseOfdFiles(QWidget *parent, const QString &caption, const QString &startFolder)
{
    if (OfdChooser())
        return OfdChooser()(parent, caption, startFolder);
    return QFileDialog::getOpenFileNames(parent, caption, OpenDialogStartFolder(startFolder), OfdFileFilter());
}

void SetOfdFilesChooser(const OfdFilesChooser &chooser)
{
    OfdChooser() = chooser;
}

QString ChooseSaveFile(QWidget *parent, const QString &caption, const QString &initialPath, const QString &filter)
{
    if (SaveChooser())
        return SaveChooser()(parent, caption, initialPath, filter);
    return QFileDialog::getSaveFileName(parent, caption, initialPath, filter);
}

QString ChooseOpenFile(QWidget *parent, const QString &caption, const QString &startFolder, const QString &filter)
{
    // The start folder goes to the chooser or the dialog as given, with no existence check.
    if (OpenChooser())
        return OpenChooser()(parent, caption, startFolder, filter);
    return QFileDialog::getOpenFileName(parent, caption, startFolder, filter);
}

void SetOpenFileChooser(const OpenFileChooser &chooser)
{
    OpenChooser() = chooser;
}

void SetSaveFileChooser(const SaveFileChooser &chooser)
{
    SaveChooser() = chooser;
}
