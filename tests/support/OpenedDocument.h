#ifndef OPENEDDOCUMENT_H
#define OPENEDDOCUMENT_H

#include "model/OfdFileManage.h"

#include <QByteArray>
#include <QSharedPointer>

// The document over the package bytes, made and set up as the document window does it;
// opened tells whether ParseFile succeeded.
QSharedPointer<OfdFileManage> OpenOfdDocument(const QByteArray &packageBytes, int docIndex = 0,
                                              bool *opened = nullptr);

#endif // OPENEDDOCUMENT_H
