#ifndef DESKTOPCOMPOSITING_H
#define DESKTOPCOMPOSITING_H

class QWidget;

// Whether the desktop blends translucent windows over what lies below them. Without a
// compositing manager an X11 desktop shows a translucent window's clear pixels as black, so
// the frameless pop-up windows paint themselves opaque then. GUI thread only.
namespace DesktopCompositing {

// Asked once: on X11 whether a compositing manager owns the screen's "_NET_WM_CM_Sn"
// selection; true on Wayland, Windows and macOS; false on the off-screen platforms.
bool IsAvailable();
// Tests choose the answer: 1 available, 0 not, -1 asks the desktop again.
void SetForTests(int available);
// Translucent background when the desktop blends it, opaque otherwise; returns which.
bool ApplyTranslucency(QWidget *window);

} // namespace DesktopCompositing

#endif // DESKTOPCOMPOSITING_H
