/*
 * Keeps the shell's hooks in one record at file scope, guarded by a mutex. Register replaces the
 * whole record. The setters and Unregister change it only when the caller passes the widget that
 * registered, so a late call from a shell that has been replaced leaves the new shell's hooks
 * alone. Each service call takes a copy of the record under the lock and then runs the hook it
 * needs.
 */
#include "core/ShellServices.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
struct Hooks
{
    QWidget *mainWidget = nullptr;
    ShellServices::UserNameProvider userName;
    ShellServices::ScreenCapture capture;
    ShellServices::TextPagesViewer textPages;
    ShellServices::LastOpenDirProvider lastOpenDir;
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
    // Resetting first drops the text-tab and last-open-folder hooks of any earlier owner, so they
    // must be set again after each Register.
    hooks = Hooks();
    hooks.mainWidget = mainWidget;
    hooks.userName = std::move(userName);
    hooks.capture = std::move(capture);
}

void ShellServices::SetTextPagesViewer(QWidget *mainWidget, TextPagesViewer viewer)
{
    QMutexLocker lock(&hooksMutex);
    if (hooks.mainWidget == mainWidget)
        hooks.textPages = std::move(viewer);
}

void ShellServices::SetLastOpenDirProvider(QWidget *mainWidget, LastOpenDirProvider provider)
{
    QMutexLocker lock(&hooksMutex);
    if (hooks.mainWidget == mainWidget)
        hooks.lastOpenDir = std::move(provider);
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
    // The capture's own outcome is not reported; true means only that a capture hook was there to
    // call.
    capture(window, interactive);
    return true;
}

bool ShellServices::ShowTextPages(const QString &title, const QStringList &pages)
{
    const TextPagesViewer viewer = CurrentHooks().textPages;
    if (!viewer)
        return false;
    viewer(title, pages);
    return true;
}

QString ShellServices::GetLastOpenDir()
{
    const LastOpenDirProvider provider = CurrentHooks().lastOpenDir;
    return provider ? provider() : QString();
}
