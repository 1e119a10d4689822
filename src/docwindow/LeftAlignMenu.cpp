#include "docwindow/LeftAlignMenu.h"

namespace {
// Gap between the menu's right edge and the parent's left edge.
const int ParentGap = 4;
} // namespace

void LeftAlignMenu::showEvent(QShowEvent *event)
{
    QMenu::showEvent(event);
    const QWidget *parent = parentWidget();
    if (!parent)
        return;
    const QPoint parentTopLeft = parent->mapToGlobal(QPoint(0, 0));
    move(parentTopLeft.x() - width() - ParentGap, parentTopLeft.y() + parent->height() / 2 - height() / 2);
}
