#ifndef OPENEDDOCUMENT_H
#define OPENEDDOCUMENT_H

#include "model/OfdFileManage.h"
#include "model/OfdXmlPageBlock.h"

#include <QByteArray>
#include <QSharedPointer>

// The document over the package bytes, made and set up as the document window does it;
// opened tells whether ParseFile succeeded.
QSharedPointer<OfdFileManage> OpenOfdDocument(const QByteArray &packageBytes, int docIndex = 0,
                                              bool *opened = nullptr);

// The objects of a page (by ID) in content order, the page parsed first; empty when the
// document has no such page.
OfdPageObjectList PageObjectsOf(const QSharedPointer<OfdFileManage> &document, int pageId);

#endif // OPENEDDOCUMENT_H
