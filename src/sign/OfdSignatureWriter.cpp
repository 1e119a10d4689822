/*
 * Turns seal placements into one signed package held in memory. SignPackage makes and initialises
 * a back-end, then runs a writer. SignPlacements collects the package entries from the file reader
 * and refuses the run when there are none or any is unreadable. It then groups the placements by
 * seal and lets one builder per group extend the shared entry list, passing each result on to the
 * next group. Only after every group succeeds are the entries zipped; any failure goes through
 * Fail, which drops the package and keeps the reason.
 */
#include "sign/OfdSignatureWriter.h"

#include "core/OfdFileReader.h"
#include "package/OfdPackageWriter.h"
#include "sign/OfdSignBase.h"
#include "sign/OfdSignFileCollector.h"
#include "sign/OfdSignatureBuilder.h"
#include "sign/SignBackendFactory.h"
#include "sign/SignLog.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Every text uses the "OfdSignatureWriter" translation context, so the free helpers and the class
// share one set of translations.
QString Tr(const char *text)
{
    return QCoreApplication::translate("OfdSignatureWriter", text);
}

// GroupHasSameSeal dereferences Seal on every placement, so placements failing this test must be
// filtered out before grouping.
bool IsUsable(const QSharedPointer<SealPlacement> &placement)
{
    return placement && placement->Seal && placement->Config;
}

} // namespace

// A group is never empty here, because one is created only to take a placement at once; an empty
// group would match any placement.
bool GroupHasSameSeal(const SealPlacementList &group, const QSharedPointer<SealPlacement> &placement)
{
    for (const QSharedPointer<SealPlacement> &member : qAsConst(*group)) {
        if (member->Seal->Id != placement->Seal->Id || member->Seal->SealData != placement->Seal->SealData)
            return false;
    }
    return true;
}

void OfdSignatureWriter::SetSignBackend(const QSharedPointer<OfdSignBase> &backend)
{
    signBackend = backend;
}

void OfdSignatureWriter::SetFileReader(const QSharedPointer<OfdFileReader> &reader)
{
    fileReader = reader;
}

void OfdSignatureWriter::SetPassword(const QString &value)
{
    password = value;
}

QByteArray OfdSignatureWriter::GetSignedPackage() const
{
    return signedPackage;
}

QString OfdSignatureWriter::GetFailure() const
{
    return failure;
}

QVector<SealPlacementList> OfdSignatureWriter::GroupPlacements(const QVector<QSharedPointer<SealPlacement>> &placements)
{
    QVector<SealPlacementList> groups;
    for (const QSharedPointer<SealPlacement> &placement : placements) {
        if (!IsUsable(placement)) {
            qCWarning(lcSign) << "[OfdSignatureWriter::GroupPlacements] a placement without seal or place is left out";
            continue;
        }
        // A placement joins the first group whose seal matches. For A and C on seal 1 and B on
        // seal 2, given in that order, the groups are [A, C] then [B].
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const SealPlacementList &candidate) { return GroupHasSameSeal(candidate, placement); });
        if (group == groups.end()) {
            groups.append(SealPlacementList::create());
            // After the append, the new group is the last one, so end() - 1 points at it.
            group = groups.end() - 1;
        }
        (*group)->append(placement);
    }
    return groups;
}

bool OfdSignatureWriter::SignPlacements(const QVector<QSharedPointer<SealPlacement>> &placements)
{
    // Both are cleared first, so a run that fails early never leaves a package or reason from an
    // earlier run.
    signedPackage.clear();
    failure.clear();
    if (!fileReader)
        return Fail(Tr("没有打开的文件。"));
    const QVector<SealPlacementList> groups = GroupPlacements(placements);
    OfdSignFileCollector collector;
    collector.SetFileReader(fileReader);
    collector.Collect();
    OfdSignFileEntryList entries = collector.GetEntries();
    // An empty list is reported to the user as a missing OFD.xml.
    if (entries.isEmpty())
        return Fail(Tr("文件中没有 OFD.xml，无法签章。"));
    // All entries are checked before anything is signed, so a refused entry stops the run with no
    // work done.
    for (const OfdSignFileEntryPtr &entry : qAsConst(entries)) {
        // Its bytes could neither be signed nor written again as they were.
        if (entry->Refused)
            return Fail(Tr("文件中的“%1”过大、压缩比过高或已损坏，无法读取，不能签章。").arg(entry->Path));
    }
    if (!SignGroups(groups, entries))
        return false;
    // An empty result from the ZIP writer counts as failure, so empty bytes are never handed back
    // as a package.
    signedPackage = ZipEntries(entries);
    if (signedPackage.isEmpty())
        return Fail(Tr("无法生成签章后的文件。"));
    return true;
}

bool OfdSignatureWriter::SignGroups(const QVector<SealPlacementList> &groups, OfdSignFileEntryList &entries)
{
    // No file reader is passed, because the builder reads one only for an empty list. Here the
    // list was checked to be non-empty, and each builder starts from the list the previous group
    // left.
    for (const SealPlacementList &group : groups) {
        OfdSignatureBuilder builder;
        builder.SetEntries(entries);
        builder.SetPassword(password);
        builder.SetSealData(group->first()->Seal->SealData);
        builder.SetSignBackend(signBackend);
        builder.SetPlacements(*group);
        // On failure the builder's entries may be half changed. The run stops before they are
        // taken over, and nothing is zipped. The message names the group's seal, taken from its
        // first placement, since all members share it.
        if (!builder.BuildSignature())
            return Fail(Tr("印章“%1”签章失败：%2").arg(group->first()->Seal->Name, builder.GetFailure()));
        // The builder's list replaces the local one, because it carries the appended seal,
        // Signature.xml and signed-value entries.
        entries = builder.GetEntries();
    }
    return true;
}

// The entries' bytes are shared with the records handed to the ZIP writer, not copied.
QByteArray OfdSignatureWriter::ZipEntries(const OfdSignFileEntryList &entries)
{
    PackageEntryList records;
    // There is one ZIP record per entry, in entry order, with the path and content taken
    // unchanged.
    for (const OfdSignFileEntryPtr &entry : entries) {
        auto record = PackageEntryPtr::create();
        record->Path = entry->Path;
        record->Data = entry->Content;
        records.append(record);
    }
    return OfdPackageWriter::ZipEntries(records);
}

// The log tag names SignPlacements whichever step failed, since every failure ends that run.
bool OfdSignatureWriter::Fail(const QString &reason)
{
    failure = reason;
    signedPackage.clear();
    qCWarning(lcSign) << "[OfdSignatureWriter::SignPlacements]" << reason;
    return false;
}

QByteArray OfdSignatureWriter::SignPackage(const QVector<QSharedPointer<SealPlacement>> &placements,
                                           const QSharedPointer<OfdFileReader> &reader, const QString &password,
                                           QString *error)
{
    // A new back-end is made for every call, so no login or state carries over between signing
    // runs.
    const QSharedPointer<OfdSignBase> backend = SignBackendFactory::CreateSignBackend();
    QString initError;
    if (!backend || !backend->Initialize(initError)) {
        if (error)
            *error = initError.isEmpty() ? Tr("签章服务无法启动。") : initError;
        return QByteArray();
    }
    OfdSignatureWriter writer;
    writer.SetSignBackend(backend);
    writer.SetFileReader(reader);
    writer.SetPassword(password);
    if (!writer.SignPlacements(placements)) {
        if (error)
            *error = writer.GetFailure();
        return QByteArray();
    }
    return writer.GetSignedPackage();
}
