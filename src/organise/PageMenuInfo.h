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

// A context-menu choice made on a card.
struct PageMenuInfo
{
    int kind = PageMenu_Copy;
    FormMergeItem *card = nullptr;
};

#endif // PAGEMENUINFO_H
