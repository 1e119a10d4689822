#include "app/MainWindow.h"

#include "app/AppLog.h"
#include "app/ProcessData.h"
#include "core/ShellServices.h"

#include <QDebug>
#include <QFileDialog>
#include <QPixmap>

namespace {
MainWindow *instance = nullptr;
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    instance = this;
    ShellServices::Register(
        this, [this] { return GetProcessData()->GetUserName(); },
        [this](QWidget *window, bool interactive) { CaptureScreen(window, interactive); });
}

MainWindow::~MainWindow()
{
    if (instance == this)
        instance = nullptr;
    ShellServices::Unregister(this);
}

MainWindow *MainWindow::GetInstance()
{
    return instance;
}

ProcessData *MainWindow::GetProcessData()
{
    if (!processData)
        processData = std::make_unique<ProcessData>();
    return processData.get();
}

void MainWindow::CaptureScreen(QWidget *window, bool interactive)
{
    if (interactive) {
        qCWarning(lcApp) << "[MainWindow::CaptureScreen] interactive capture is not available";
        return;
    }
    const QPixmap shot = grab();
    const QString path = QFileDialog::getSaveFileName(window ? window : this, QStringLiteral("将截图保存为图片"),
                                                      QString(), QStringLiteral("PNG (*.png);;JPEG (*.jpg)"));
    if (path.isEmpty())
        return;
    if (!shot.save(path))
        qCWarning(lcApp) << "[MainWindow::CaptureScreen] cannot save" << path;
}

// Later: the multi-file open dialog, with the main window's document tabs.
bool MainWindow::OpenFilesFromDialog()
{
    qCWarning(lcApp) << "[MainWindow::OpenFilesFromDialog] not available yet";
    return false;
}

// Later: saving the current document tab, with the main window's document tabs.
void MainWindow::SaveCurrentFile()
{
    qCWarning(lcApp) << "[MainWindow::SaveCurrentFile] not available yet";
}

// Later: the home page, with the main window's document tabs.
void MainWindow::ShowHomePage()
{
    qCWarning(lcApp) << "[MainWindow::ShowHomePage] not available yet";
}

// Later: the tab strip's titles, with the main window's document tabs.
void MainWindow::UpdateTabTitle(FormOfdView *view)
{
    Q_UNUSED(view);
}

// Later: the queue of posted messages, with the main window's document tabs.
void MainWindow::PostMessage(const QSharedPointer<MsgInfo> &msg)
{
    Q_UNUSED(msg);
}

// Later: opening the start-up document, with the main window's document tabs.
void MainWindow::SetStartupArguments(const QStringList &arguments)
{
    Q_UNUSED(arguments);
}

// Later: opening a later launch's document, with the main window's document tabs.
bool MainWindow::OpenArguments(const QStringList &arguments)
{
    Q_UNUSED(arguments);
    qCWarning(lcApp) << "[MainWindow::OpenArguments] not available yet";
    return false;
}
