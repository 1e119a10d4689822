#ifndef IMPORTPAGEREF_H
#define IMPORTPAGEREF_H

// One page taken from a source document: its index there, its place in the new document
// (over the whole export list), the clockwise degrees it is turned by there, and its old and
// new IDs once imported (new 0: not imported).
struct ImportPageRef
{
    int sourceIndex = 0;
    int targetPosition = 0;
    int rotation = 0;
    int oldPageId = 0;
    int newPageId = 0;
};

#endif // IMPORTPAGEREF_H
