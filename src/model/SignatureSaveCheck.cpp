/*
 * Works out which of the document's signatures a save or a new signature breaks, and records their
 * removal as changed parts of the document. The constructor takes the document's signatures once,
 * and every later question is answered against that list. Paths are compared as package keys
 * without a leading slash. BrokenBy spreads breakage from the changed paths until no further
 * signature is hit, and RecordRemoval then rewrites or removes the signature list and marks the
 * dropped signatures' files as removed. The question texts let the caller ask the user between
 * those two steps.
 */
#include "model/SignatureSaveCheck.h"

#include "core/OfdFileReader.h"
#include "core/OfdPathHelper.h"
#include "core/OfdXmlVocabulary.h"
#include "core/XmlParseWrite.h"
#include "model/ModelLog.h"
#include "model/OfdChangedPart.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlRoot.h"
#include "model/OfdXmlSignature.h"
#include "model/ReferenceManage.h"
#include "model/SignatureReference.h"

#include <QDebug>
#include <QObject>

namespace {
const QString RootPartName = QStringLiteral("OFD.xml");

// Package paths may come with or without a leading slash; both forms map to one key, so
// "/Doc_0/Signs/Signatures.xml" and "Doc_0/Signs/Signatures.xml" match.
QString PartKey(const QString &path)
{
    return OfdPathHelper::StripLeadingSlash(path);
}

// The callers here pass empty bytes with the Removed kind to delete a file, and the new content
// with the Replaced kind to rewrite one.
void RecordPart(OfdFileManage &document, const QString &path, const QByteArray &bytes, int kind)
{
    auto part = QSharedPointer<OfdChangedPart>::create();
    part->Path = path;
    part->Data = bytes;
    part->Kind = kind;
    document.AddChangedPart(part);
}

bool Intersect(const QSet<QString> &a, const QSet<QString> &b)
{
    for (const QString &path : a) {
        if (b.contains(path))
            return true;
    }
    return false;
}
} // namespace

SignatureSaveCheck::SignatureSaveCheck(const QSharedPointer<OfdFileManage> &document)
    : document(document)
{
    // A null document leaves the list empty, so every query here finds no signatures.
    if (document)
        document->GetSignatures(signatures);
}

QSet<QString> SignatureSaveCheck::ChangedPartPaths(OfdFileManage &document)
{
    QSet<QString> paths;
    for (const QSharedPointer<OfdChangedPart> &part : document.GetChangedParts()) {
        const QString key = PartKey(part->Path);
        // The save's own date stamp is left out where it would break a signature.
        if (key == RootPartName && part->Kind == OfdChangedPart::NotSpecified)
            continue;
        paths.insert(key);
    }
    return paths;
}

QSet<QString> SignatureSaveCheck::SignedParts(const QSharedPointer<OfdXmlSignature> &signature) const
{
    QSet<QString> parts;
    // A signature without a reference list signs nothing, so changed parts never break it.
    const QSharedPointer<ReferenceManage> references = signature ? signature->GetReferenceManage() : nullptr;
    if (!references)
        return parts;
    for (const QSharedPointer<SignatureReference> &reference : references->GetReferences()) {
        if (reference)
            parts.insert(PartKey(reference->path));
    }
    return parts;
}

QString SignatureSaveCheck::SignaturesListPath() const
{
    const QSharedPointer<OfdXmlRoot> root = document ? document->GetXmlRoot() : nullptr;
    // The list path belongs to the document's current DocBody, so the answer follows whichever
    // body is current when asked.
    return root ? PartKey(root->GetSignaturesPath(document->GetCurrentDocBody())) : QString();
}

QSet<QString> SignatureSaveCheck::NamedFiles(const QSharedPointer<OfdXmlSignature> &signature)
{
    QSet<QString> files;
    // Empty paths are skipped, so a signature without a seal file contributes only its other
    // names.
    for (const QString &file : {signature->GetPath(), signature->GetSignedValuePath(), signature->GetSealPath()}) {
        if (!file.isEmpty())
            files.insert(PartKey(file));
    }
    return files;
}

QSet<QString> SignatureSaveCheck::OwnFiles(const QSharedPointer<OfdXmlSignature> &signature) const
{
    QSet<QString> files = NamedFiles(signature);
    // A folder of its own below the list's (Signs/Sign_0/) goes whole; any other keeps the rest.
    const QString folder = OfdPathHelper::ParentDir(PartKey(signature->GetPath()));
    const QString listFolder = OfdPathHelper::ParentDir(SignaturesListPath());
    const QSharedPointer<OfdFileReader> reader = document->GetFileReader();
    if (listFolder.isEmpty() || !folder.startsWith(listFolder + QLatin1Char('/')) || !reader)
        return files;
    for (const QString &name : reader->GetEntryNames()) {
        const QString key = PartKey(name);
        // Entries ending in a slash are folder entries of the package, not files to remove.
        if (key.startsWith(folder + QLatin1Char('/')) && !key.endsWith(QLatin1Char('/')))
            files.insert(key);
    }
    return files;
}

OfdSignatureList SignatureSaveCheck::BrokenBy(const QSet<QString> &changedParts)
{
    OfdSignatureList broken;
    QSet<QString> touched = changedParts;
    // Dropping a signature rewrites the list and removes its files: another signature that
    // signs those breaks as well, until nothing more breaks.
    bool grew = true;
    // Each pass either adds at least one signature or ends the loop, so n signatures take at most
    // n+1 passes. Example: a changed page content breaks A; A's files and the list path become
    // touched, so B, which signs A's Signature.xml, breaks in this pass or the next.
    while (grew) {
        grew = false;
        for (const QSharedPointer<OfdXmlSignature> &signature : qAsConst(signatures)) {
            if (!signature || broken.contains(signature) || !Intersect(SignedParts(signature), touched))
                continue;
            broken.append(signature);
            touched += OwnFiles(signature);
            // Once any signature breaks, the list itself counts as touched, so every signature
            // that signs the list breaks too.
            touched.insert(SignaturesListPath());
            grew = true;
        }
    }
    return broken;
}

OfdSignatureList SignatureSaveCheck::BrokenByNewSignature()
{
    OfdSignatureList broken;
    const QString listPath = SignaturesListPath();
    // Without a list path there is no list yet for the new signature to extend, so nothing breaks.
    if (listPath.isEmpty())
        return broken;
    for (const QSharedPointer<OfdXmlSignature> &signature : qAsConst(signatures)) {
        if (signature && SignedParts(signature).contains(listPath))
            broken.append(signature);
    }
    return broken;
}

QString SignatureSaveCheck::NewSignatureQuestion(const OfdSignatureList &broken)
{
    QStringList lines{QObject::tr("新的签章将使文档中已有的 %1 个签章失效：").arg(broken.size())};
    for (const QSharedPointer<OfdXmlSignature> &signature : broken) {
        const QSharedPointer<OfdSignedValue> value = signature->GetSignedValue();
        const QString signer = value ? value->GetSignerName() : QString();
        // GetIndex counts from zero, but the text numbers signatures from 1; the signer's name is
        // added when the signed value gives one.
        const QString number = QObject::tr("第%1个签章").arg(signature->GetIndex() + 1);
        lines.append(signer.isEmpty() ? number : QObject::tr("%1（签章人：%2）").arg(number, signer));
    }
    lines.append(QObject::tr("它们的签名覆盖了签章列表，新增签章会改变该列表。是否继续签章？"));
    return lines.join(QLatin1Char('\n'));
}

bool SignatureSaveCheck::IsSignedByKept(const QString &part, const OfdSignatureList &dropped)
{
    for (const QSharedPointer<OfdXmlSignature> &signature : qAsConst(signatures)) {
        if (signature && !dropped.contains(signature) && SignedParts(signature).contains(PartKey(part)))
            return true;
    }
    return false;
}

bool SignatureSaveCheck::RecordRemoval(const OfdSignatureList &dropped)
{
    if (!document || dropped.isEmpty())
        return true;
    const QString listPath = SignaturesListPath();
    // Dropping as many signatures as the document holds deletes the list whole instead of
    // rewriting it.
    const bool noneLeft = dropped.size() >= signatures.size();
    QByteArray listBytes;
    if (!noneLeft) {
        // A list already changed earlier in this save is read from its pending bytes, so those
        // edits are kept; otherwise it is read from the package.
        const QSharedPointer<OfdChangedPart> changed = document->GetChangedPart(listPath);
        XmlNodePtr list = ParseXml(changed ? changed->Data : document->ReadFile(listPath));
        if (!list) {
            qCWarning(lcModel) << "[SignatureSaveCheck::RecordRemoval] the signature list cannot be read:" << listPath;
            // This return comes before any part is recorded, so a failed read leaves the
            // document's changed parts as they were.
            return false;
        }
        QSet<QString> droppedPaths;
        for (const QSharedPointer<OfdXmlSignature> &signature : dropped)
            droppedPaths.insert(PartKey(signature->GetPath()));
        for (const XmlNodePtr &entry : list->GetChildrenByName(OfdXmlVocabulary::Signature)) {
            // BaseLoc is resolved against the list's own path, which gives the same key form as
            // the dropped signatures' paths.
            const QString base = OfdPathHelper::Resolve(listPath, entry->GetAttribute(OfdXmlVocabulary::BaseLoc));
            if (droppedPaths.contains(PartKey(base)))
                entry->RemoveFromParent();
        }
        listBytes = list->ToXml().toUtf8();
    }
    // A file a kept signature names (a shared seal, say) stays.
    QSet<QString> keptFiles;
    // Only the named files of kept signatures are protected, not the rest of their folders.
    for (const QSharedPointer<OfdXmlSignature> &signature : qAsConst(signatures)) {
        if (signature && !dropped.contains(signature))
            keptFiles += NamedFiles(signature);
    }
    for (const QSharedPointer<OfdXmlSignature> &signature : dropped) {
        for (const QString &file : OwnFiles(signature)) {
            if (!keptFiles.contains(file))
                RecordPart(*document, file, QByteArray(), OfdChangedPart::Removed);
        }
    }
    qCInfo(lcModel) << "[SignatureSaveCheck::RecordRemoval] removing" << dropped.size() << "of" << signatures.size()
                    << "signatures by leave of the user";
    if (!noneLeft) {
        RecordPart(*document, listPath, listBytes, OfdChangedPart::Replaced);
        return true;
    }
    // With no signature left, the list file is deleted and the DocBody's Signatures element is
    // taken out of the OFD.xml model. OFD.xml is recorded only when an element was actually
    // removed, and its Replaced kind makes ChangedPartPaths count it.
    RecordPart(*document, listPath, QByteArray(), OfdChangedPart::Removed);
    const QSharedPointer<OfdXmlRoot> root = document->GetXmlRoot();
    const XmlNodePtr body = root ? root->GetDocBodyNode(document->GetCurrentDocBody()) : nullptr;
    if (body && body->RemoveChildren(OfdXmlVocabulary::Signatures) > 0)
        RecordPart(*document, RootPartName, root->GetRootNode()->ToXml().toUtf8(), OfdChangedPart::Replaced);
    return true;
}

QString SignatureSaveCheck::RemovalQuestion(int count)
{
    return QObject::tr("保存将移除文档中的 %1 个签章，是否继续？").arg(count);
}

int SignatureSaveCheck::CountSignaturesInBytes(const QByteArray &packageBytes)
{
    const auto reader = QSharedPointer<OfdFileReader>::create();
    // Bytes that do not open as a package, or a failed parse, count as 0 signatures.
    if (!reader->Open(packageBytes))
        return 0;
    const QSharedPointer<OfdFileManage> opened = OfdFileManage::OpenParsed(reader, 0);
    OfdSignatureList list;
    // GetSignatures fills the list, and its return value is the count.
    return opened ? opened->GetSignatures(list) : 0;
}
