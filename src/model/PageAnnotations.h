#ifndef PAGEANNOTATIONS_H
#define PAGEANNOTATIONS_H

#include "core/XmlNode.h"

#include <QHash>
#include <QList>

// The annotations of a shown page as its scene holds them, for an annotate-only save:
// stored Annot elements the user changed, keyed by their element in the document's
// annotation file, with the element to write instead; and the Annot elements of the
// annotations drawn since. Deleted stored annotations have already left their file.
struct PageAnnotations
{
    QHash<const XmlNode *, XmlNodePtr> replaced;
    QList<XmlNodePtr> added;

    bool IsEmpty() const { return replaced.isEmpty() && added.isEmpty(); }
};

#endif // PAGEANNOTATIONS_H
