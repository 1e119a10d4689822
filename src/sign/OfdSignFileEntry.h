#ifndef OFDSIGNFILEENTRY_H
#define OFDSIGNFILEENTRY_H

#include "sign/OfdSignFileKind.h"

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>

// One package entry of a signing snapshot, always shared: the collector makes it, the
// signature writer and its builders share it and append their own.
struct OfdSignFileEntry
{
    OfdSignFileKind Kind = OfdSignFileKind::Unreferenced;
    // The entry name exactly as the reader lists it.
    QString Path;
    // Empty for a folder entry and for an entry the reader refuses.
    QByteArray Content;
    int DocIndex = -1;
    // Page content only: position among the Page children, the Page's ID and its box text.
    int PageIndex = -1;
    int PageId = -1;
    QString PhysicalBox;
    // Signature part only: position among the Signature children, resolved seal and value paths.
    int SignatureIndex = -1;
    QString SealPath;
    QString SignedValuePath;
    // The reader refused the bytes (too large, too highly compressed or damaged): Content is
    // empty although the entry is not.
    bool Refused = false;
};

using OfdSignFileEntryPtr = QSharedPointer<OfdSignFileEntry>;
using OfdSignFileEntryList = QList<OfdSignFileEntryPtr>;

#endif // OFDSIGNFILEENTRY_H
