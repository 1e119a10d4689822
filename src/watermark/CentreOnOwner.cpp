/*
 * Centres a dialog on its owner window or the screen: ReferenceRect picks the area and
 * CentreOnOwner moves the dialog.
 */
#include "watermark/CentreOnOwner.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

QRect ReferenceRect(QWidget *dialog)
{
    QWidget *reference = dialog->parentWidget() ? dialog->parentWidget()->window() : QApplication::activeWindow();
    // When the dialog itself is the active window it would centre on itself, so the screen is used
    // instead.
    if (reference && reference != dialog)
        return reference->frameGeometry();
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

void CentreOnOwner(QWidget *dialog)
{
    const QRect area = ReferenceRect(dialog);
    if (area.isEmpty())
        return;
    // Uses the centres of inclusive QRect edges: an area spanning 0..999 and a 200 px dialog give
    // x = 499 - 99 = 400.
    dialog->move((area.left() + area.right()) / 2 - (dialog->width() - 1) / 2,
                 (area.top() + area.bottom()) / 2 - (dialog->height() - 1) / 2);
}
