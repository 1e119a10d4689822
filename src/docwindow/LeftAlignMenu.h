#ifndef LEFTALIGNMENU_H
#define LEFTALIGNMENU_H

#include <QMenu>

// A menu that opens to the left of its parent widget, vertically centred on it: the
// view-mode menu of the button column at the window's right edge.
class LeftAlignMenu : public QMenu
{
    Q_OBJECT

public:
    using QMenu::QMenu;

protected:
    void showEvent(QShowEvent *event) override;
};

#endif // LEFTALIGNMENU_H
