#ifndef CHANGEDPARTPACKAGE_H
#define CHANGEDPARTPACKAGE_H

#include <QByteArray>
#include <QSharedPointer>

class OfdFileManage;

// The package an annotate-only save of the document writes, until the save road is here:
// the original's entries in their order, each replaced by the document's changed part of
// that path, then the parts it adds; parts marked removed are left out. Empty when no
// archive could be built.
namespace ChangedPartPackage {

QByteArray Build(const QByteArray &original, const QSharedPointer<OfdFileManage> &document);

} // namespace ChangedPartPackage

#endif // CHANGEDPARTPACKAGE_H
