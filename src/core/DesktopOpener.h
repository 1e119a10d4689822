#ifndef DESKTOPOPENER_H
#define DESKTOPOPENER_H

#include <QUrl>

#include <functional>

// Hands a URL to the desktop's default application. Tests replace the opener so that
// nothing is launched. GUI thread only.
class DesktopOpener
{
public:
    using Opener = std::function<bool(const QUrl &url)>;

    static bool Open(const QUrl &url);
    // An empty opener restores QDesktopServices::openUrl.
    static void SetOpener(Opener opener);
};

#endif // DESKTOPOPENER_H
