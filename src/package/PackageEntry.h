#ifndef PACKAGEENTRY_H
#define PACKAGEENTRY_H

#include "model/OfdChangedPart.h"

#include <QList>
#include <QSharedPointer>

// One file of a package: its path, bytes and an integer flag. The document's table of
// changed parts keeps the same record (the flag being the change kind), so one type
// serves both the part writers and that table.
using PackageEntry = OfdChangedPart;
using PackageEntryPtr = QSharedPointer<PackageEntry>;
using PackageEntryList = QList<PackageEntryPtr>;

#endif // PACKAGEENTRY_H
