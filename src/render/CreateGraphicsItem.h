#ifndef CREATEGRAPHICSITEM_H
#define CREATEGRAPHICSITEM_H

class OfdGraphicsItem;

// A new, unbound item for a page object of the type (1 text, 2 path, 3 image), owned
// by the caller; null for any other type, video included (callers skip the object).
OfdGraphicsItem *CreateGraphicsItem(int type);
// Makes CreateGraphicsItem the default maker of pattern cell items; the first call
// does it, every later one nothing. Each item's construction calls it.
void InstallPatternCellItems();

#endif // CREATEGRAPHICSITEM_H
