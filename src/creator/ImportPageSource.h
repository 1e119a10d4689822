#ifndef IMPORTPAGESOURCE_H
#define IMPORTPAGESOURCE_H

#include "core/XmlNode.h"

#include <QSharedPointer>

class OfdPageEntry;

// Where the page importer takes a page's content from when it is not the page's stored
// bytes (a document saved from its live page models, with the page editor's changes).
class ImportPageSource
{
public:
    virtual ~ImportPageSource();
    // A tree the importer may change; null when the page cannot be given.
    virtual XmlNodePtr TakePageContent(const QSharedPointer<OfdPageEntry> &entry) = 0;
    // The page after its IDs and references were renumbered, before it is handed over.
    virtual void FinishPageContent(const QSharedPointer<OfdPageEntry> &entry, const XmlNodePtr &content) = 0;
};

#endif // IMPORTPAGESOURCE_H
