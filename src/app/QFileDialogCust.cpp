#include "app/QFileDialogCust.h"

#include "core/OfdFileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QTimer>

QFileDialogCust::QFileDialogCust(QWidget *parent)
    : QDialog(parent)
    // Later: AppFileRecord::GetLastOpenDir as the start folder, with the recent-file store.
    , startFolder(QDir::homePath())
{
    setWindowFlags(Qt::Tool | Qt::BypassWindowManagerHint | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    resize(1, 1);
    setFocus(Qt::OtherFocusReason);
    showMinimized();
    QTimer::singleShot(1, this, [this] { AskForFiles(); });
}

void QFileDialogCust::AskForFiles()
{
    chosenPaths = QFileDialog::getOpenFileNames(this, QStringLiteral("文件对话框"), startFolder,
                                                OfdOrPdfFileFilter());
    close();
}
