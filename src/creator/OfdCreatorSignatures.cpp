/*
 * Collects signature records, then writes Signatures.xml and, for each record, its Signature.xml
 * with an optional signed value file and seal file. AddSignature gives each record the folder
 * Sign_N, where N is its position in the list. It sets the record's paths, points the record's own
 * SignedValue and Seal BaseLoc elements at them, and adds a Signature entry with an ID taken from
 * the owner. GetFiles then emits the list part and each record's files in the order the records
 * were added.
 */
#include "creator/OfdCreatorSignatures.h"

#include "creator/OfdCreator.h"

OfdCreatorSignatures::~OfdCreatorSignatures() = default;

void OfdCreatorSignatures::Init()
{
    root->SetName(QStringLiteral("Signatures"));
    SetOfdNamespace(root);
    root->AssignNodeIdsFromRoot();
}

void OfdCreatorSignatures::AddSignature(const QSharedPointer<CreatorSignatureRecord> &record)
{
    signatures.append(record);
    // The index is the record's position, so the first signature goes to Sign_0 and the second to
    // Sign_1.
    const int index = signatures.size() - 1;
    const QString folder = QStringLiteral("%1/Signs/Sign_%2/").arg(GetTopFolder()).arg(index);
    const QString signId = owner->NextSignId();
    const XmlNodePtr entry = root->CreateChild(QStringLiteral("Signature"), true);
    record->signaturePath = folder + QStringLiteral("Signature.xml");
    // The seal and signed value paths are set only when their bytes exist, so GetFiles writes
    // those files only for records that carry them.
    if (!record->seal.isEmpty())
        record->sealPath = folder + QStringLiteral("Seal.esl");
    if (!record->signedValue.isEmpty())
        record->signedValuePath = folder + QStringLiteral("SignedValue.dat");
    if (const XmlNodePtr signedValue = record->root->GetChild(QStringLiteral("SignedValue")))
        signedValue->SetText(record->signedValuePath);
    const XmlNodePtr signedInfo = record->root->GetChild(QStringLiteral("SignedInfo"));
    if (signedInfo && !record->sealPath.isEmpty()) {
        if (const XmlNodePtr baseLoc = signedInfo->GetGrandchild(QStringLiteral("Seal"), QStringLiteral("BaseLoc")))
            baseLoc->SetText(record->sealPath);
    }
    entry->SetAttribute(QStringLiteral("BaseLoc"), record->signaturePath);
    entry->SetAttribute(QStringLiteral("ID"), signId);
}

PackageEntryList OfdCreatorSignatures::GetFiles()
{
    // With no signatures, no Signatures.xml is produced at all, rather than an empty list part.
    if (signatures.isEmpty())
        return {};
    PackageEntryList files = OfdCreatorFile::GetFiles();
    for (const QSharedPointer<CreatorSignatureRecord> &record : qAsConst(signatures)) {
        // Each Signature.xml is serialized here from the record's tree as AddSignature patched it,
        // so every AddSignature call must come before GetFiles.
        files.append(MakeEntry(record->signaturePath, XmlBytes(record->root)));
        if (!record->signedValue.isEmpty())
            files.append(MakeEntry(record->signedValuePath, record->signedValue));
        if (!record->seal.isEmpty())
            files.append(MakeEntry(record->sealPath, record->seal));
    }
    return files;
}
