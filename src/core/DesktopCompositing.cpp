/*
 * Finds out once per process whether the desktop composites translucent windows and keeps the
 * answer in answer, which SetForTests can overwrite or reset. ApplyTranslucency reads it to choose
 * between a translucent and an opaque, auto-filled background.
 */
#include "core/DesktopCompositing.h"

#include "core/CoreLog.h"

#include <QByteArray>
#include <QDebug>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

const int Unknown = -1;
int answer = Unknown;

// A connection of our own: the platform plugin's is not public API.
bool X11CompositorRunning()
{
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screen);
    if (!connection || xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        qCWarning(lcCore) << "[DesktopCompositing::IsAvailable] no X11 connection";
        return false;
    }
    // The selection name carries the default screen number set by xcb_connect, for example
    // _NET_WM_CM_S0 for screen 0.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    // The atom is asked for with only_if_exists set, so an atom that no client has created comes
    // back as none and counts as no compositor, without creating it.
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.constData()), nullptr);
    bool running = false;
    if (atom && atom->atom != XCB_ATOM_NONE) {
        xcb_get_selection_owner_reply_t *owner =
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
        running = owner && owner->owner != XCB_NONE;
        // xcb replies are allocated with malloc and owned by the caller, so each one is released
        // with free.
        std::free(owner);
    }
    std::free(atom);
    xcb_disconnect(connection);
    return running;
}

bool AskDesktop()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return X11CompositorRunning();
    if (platform.startsWith(QLatin1String("wayland")) || platform == QLatin1String("windows")
        || platform == QLatin1String("cocoa"))
        return true;
    // Any other platform, such as offscreen or minimal, reports no compositing.
    return false;
}

} // namespace

namespace DesktopCompositing {

bool IsAvailable()
{
    if (answer == Unknown) {
        answer = AskDesktop() ? 1 : 0;
        qCInfo(lcCore) << "[DesktopCompositing::IsAvailable]" << QGuiApplication::platformName() << bool(answer);
    }
    return answer == 1;
}

void SetForTests(int available)
{
    answer = available < 0 ? Unknown : (available ? 1 : 0);
}

bool ApplyTranslucency(QWidget *window)
{
    const bool translucent = IsAvailable();
    window->setAttribute(Qt::WA_TranslucentBackground, translucent);
    if (!translucent)
        window->setAutoFillBackground(true);
    return translucent;
}

} // namespace DesktopCompositing
