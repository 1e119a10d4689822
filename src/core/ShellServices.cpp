#include "core/ShellServices.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
struct Hooks
{
    QWidget *mainWidget = nullptr;
    ShellServices::UserNameProvider userName;
    ShellServices::ScreenCapture capture;
};

QMutex hooksMutex;
Hooks hooks;

// A copy, so a hook runs outside the lock and may itself use the services.
Hooks CurrentHooks()
{
    QMutexLocker lock(&hooksMutex);
    return hooks;
}
}

void ShellServices::Register(QWidget *mainWidget, UserNameProvider userName, ScreenCapture capture)
{
    QMutexLocker lock(&hooksMutex);
    hooks.mainWidget = mainWidget;
    hooks.userName = std::move(userName);
    hooks.capture = std::move(capture);
}

void ShellServices::Unregister(QWidget *mainWidget)
{
    QMutexLocker lock(&hooksMutex);
    if (hooks.mainWidget == mainWidget)
        hooks = Hooks();
}

QWidget *ShellServices::GetMainWidget()
{
    QMutexLocker lock(&hooksMutex);
    return hooks.mainWidget;
}

QString ShellServices::GetUserName()
{
    const UserNameProvider provider = CurrentHooks().userName;
    return provider ? provider() : QString();
}

bool ShellServices::CaptureScreen(QWidget *window, bool interactive)
{
    const ScreenCapture capture = CurrentHooks().capture;
    if (!capture)
        return false;
    capture(window, interactive);
    return true;
}
