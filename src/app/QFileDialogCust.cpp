/*
 * The constructor shows a frameless 1×1 tool window and schedules AskForFiles. AskForFiles runs
 * the standard open-files dialog, starting by default in the last opened folder, then closes the
 * window.
 */
#include "app/QFileDialogCust.h"

#include "app/AppFileRecord.h"
#include "core/OfdFileDialogs.h"

#include <QFileDialog>
#include <QTimer>

QFileDialogCust::QFileDialogCust(QWidget *parent)
    : QDialog(parent)
    , startFolder(AppFileRecord::GetInstance()->GetLastOpenDir())
{
    setWindowFlags(Qt::Tool | Qt::BypassWindowManagerHint | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    resize(1, 1);
    setFocus(Qt::OtherFocusReason);
    showMinimized();
    // The dialog is run from the event loop, so a SetStartFolder call made after construction
    // still takes effect.
    QTimer::singleShot(1, this, [this] { AskForFiles(); });
}

void QFileDialogCust::AskForFiles()
{
    chosenPaths = QFileDialog::getOpenFileNames(this, QStringLiteral("文件对话框"),
                                                OpenDialogStartFolder(startFolder),
                                                OfdOrPdfFileFilter());
    close();
}
