#ifndef SHELLSERVICES_H
#define SHELLSERVICES_H

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// What the application shell lends to the lower layers: the widget that parents their
// dialogs, the signed-in user's name, the screen capture, the text tab and the folder
// the user last opened a file from. The shell registers them
// once it exists and unregisters them when it goes; until then every hook is empty.
// Safe to call from any thread; the hooks run on the calling thread.
class ShellServices
{
public:
    using UserNameProvider = std::function<QString()>;
    using ScreenCapture = std::function<void(QWidget *window, bool interactive)>;
    using TextPagesViewer = std::function<void(const QString &title, const QStringList &pages)>;
    using LastOpenDirProvider = std::function<QString()>;

    // Replaces all hooks; mainWidget identifies the owner for Unregister.
    static void Register(QWidget *mainWidget, UserNameProvider userName, ScreenCapture capture);
    // Sets the text tab hook, but only while mainWidget is the registered owner.
    static void SetTextPagesViewer(QWidget *mainWidget, TextPagesViewer viewer);
    // Sets the last-open folder hook, but only while mainWidget is the registered owner.
    static void SetLastOpenDirProvider(QWidget *mainWidget, LastOpenDirProvider provider);
    // Clears all hooks, but only while mainWidget is still the registered owner.
    static void Unregister(QWidget *mainWidget);

    // Null while no shell is registered.
    static QWidget *GetMainWidget();
    // Empty while no shell is registered or it knows no name.
    static QString GetUserName();
    // False (and nothing captured) while no shell is registered.
    static bool CaptureScreen(QWidget *window, bool interactive);
    // Opens the page texts in a text tab titled after title; false while no shell is registered.
    static bool ShowTextPages(const QString &title, const QStringList &pages);
    // Empty while no shell is registered or it has no recent file.
    static QString GetLastOpenDir();
};

#endif // SHELLSERVICES_H
