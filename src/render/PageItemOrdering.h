#ifndef PAGEITEMORDERING_H
#define PAGEITEMORDERING_H

#include <QSharedPointer>

class OfdPageItem;

// Orders of page objects by their Boundary's top or left edge, for sorting. Missing
// objects, and objects whose edge is not a number, sort last; equal keys keep their
// order only under a stable sort.
bool ComparePageItemsByTop(const QSharedPointer<OfdPageItem> &a, const QSharedPointer<OfdPageItem> &b);
bool ComparePageItemsByLeft(const QSharedPointer<OfdPageItem> &a, const QSharedPointer<OfdPageItem> &b);

#endif // PAGEITEMORDERING_H
