#ifndef PAGEMENUINFO_H
#define PAGEMENUINFO_H

class FormMergeItem;

// The entries of a page card's context menu.
enum PageMenuKind {
    PageMenu_Copy = 0,
    PageMenu_Cut = 1,
    PageMenu_PasteAfter = 2,
    PageMenu_PasteBefore = 3,
    PageMenu_Replace = 4,
    PageMenu_Delete = 5,
};

// A context-menu choice on a page card, made anew for every choice.
struct PageMenuInfo
{
    int kind = PageMenu_Copy;
    FormMergeItem *card = nullptr; // the card whose page view showed the menu; not owned
};

#endif // PAGEMENUINFO_H
