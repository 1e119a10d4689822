/*
 * Merges the original archive with the document's changed parts: parts are keyed by path without
 * its leading slash to match entry names, and a later part of the same path replaces an earlier
 * one in the map.
 */
#include "ChangedPartPackage.h"

#include "CreatedPackageCheck.h"
#include "core/OfdPathHelper.h"
#include "package/OfdZipWriter.h"
#include "model/OfdChangedPart.h"
#include "model/OfdFileManage.h"

#include <QHash>

namespace ChangedPartPackage {

QByteArray Build(const QByteArray &original, const QSharedPointer<OfdFileManage> &document)
{
    QHash<QString, QSharedPointer<OfdChangedPart>> changed;
    for (const QSharedPointer<OfdChangedPart> &part : document->GetChangedParts())
        changed.insert(OfdPathHelper::StripLeadingSlash(part->Path), part);
    OfdZipWriter writer;
    const auto add = [&writer](const QString &name, const QByteArray &bytes) {
        auto entry = PackageEntryPtr::create();
        entry->Path = name;
        entry->Data = bytes;
        writer.AddFile(entry);
    };
    for (const QString &name : CreatedPackageCheck::EntryNames(original)) {
        // take removes the part from the map, so the second loop meets only parts with no entry in
        // the original.
        const QSharedPointer<OfdChangedPart> part = changed.take(name);
        if (!part)
            add(name, CreatedPackageCheck::Entry(original, name));
        else if (part->Kind != OfdChangedPart::Removed)
            add(name, part->Data);
    }
    // Hash order, not the document's, sets the order of these added entries.
    for (const QSharedPointer<OfdChangedPart> &part : qAsConst(changed)) {
        if (part->Kind != OfdChangedPart::Removed)
            add(OfdPathHelper::StripLeadingSlash(part->Path), part->Data);
    }
    return writer.Finish();
}

} // namespace ChangedPartPackage
