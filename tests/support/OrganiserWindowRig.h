#ifndef ORGANISERWINDOWRIG_H
#define ORGANISERWINDOWRIG_H

#include "support/MainWindowRig.h"

#include "docwindow/OfdViewPage.h"

class FormMergeItem;
class FormPagesMerge;
class QToolButton;

// The main window's rig with the document's "整理页面" tab driven as a user does: its cards
// clicked and scrolled to, its panel buttons, its card menu and its merge dialog.
struct OrganiserWindowRig : MainWindowRig
{
    // The organiser while it is the tab's workspace, else null.
    FormPagesMerge *Organiser() const;
    // A click on the tab; true once the first card is shown.
    bool EnterOrganiser() const;
    // Scrolled to, as the user does to reach a card below the fold.
    FormMergeItem *ScrollToCard(int index) const;
    // A click on the card's number label, below its page, selects it without starting a drag.
    void ClickCard(int index) const;
    void ClickPanel(QToolButton *OfdViewPage::Form::*button) const;
    // Chooses the entry of the card's right-click menu.
    bool ChooseFromCardMenu(int index, const QString &text) const;
    // "合并文件" with the file put after the last page.
    bool InsertAtTheEnd(const QString &path) const;
};

#endif // ORGANISERWINDOWRIG_H
