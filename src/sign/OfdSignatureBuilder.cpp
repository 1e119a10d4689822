/*
 * Adds one seal signature to an OFD package held as a list of shared entries. BuildSignature
 * drives the steps: it collects entries when none were set, finds OFD.xml and the signatures list,
 * and creates the list and its reference in OFD.xml when missing. It then registers a Signature
 * element with a free Sign_N folder. Next it writes the Signature part, whose References hold an
 * SM3 digest of the other non-empty entries and whose StampAnnots place the seal. The part's
 * digest goes to the back-end, and the value that comes back is appended as SignedValue.dat. The
 * parsed list in signaturesRoot is shared state that StoreSignaturesRoot writes back into its
 * entry.
 */
#include "sign/OfdSignatureBuilder.h"

#include "core/OfdContentCrypto.h"
#include "core/OfdPackageNames.h"
#include "core/OfdPathHelper.h"
#include "core/OfdValueReaders.h"
#include "core/XmlParseWrite.h"
#include "sign/OfdSignBase.h"
#include "sign/OfdSignFileCollector.h"
#include "sign/SignLog.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Upper bound on the Sign_N folders tried; when every one of them is taken, registration fails.
const int SignFolderCandidates = 1000;
// Written as the CheckMethod of References, whose CheckValues come from Sm3DigestBase64.
const QString Sm3Oid = QStringLiteral("1.2.156.10197.1.401");

QString Tr(const char *text)
{
    return QCoreApplication::translate("OfdSignatureBuilder", text);
}

XmlNodePtr Find(const XmlNodePtr &root, const QString &name)
{
    // Searches at any depth and returns the first match FindDescendant finds, not necessarily a
    // direct child.
    return root->FindDescendant(name, XmlSearchDepth::Any());
}

XmlNodePtr NewOfdRoot(const QString &name)
{
    const XmlNodePtr root = XmlNode::Create(name);
    // Each new part gets the prefix and namespace from OfdPackageNames.
    root->SetPrefix(OfdPackageNames::Prefix);
    root->SetNamespaceUri(OfdPackageNames::Namespace);
    return root;
}

QByteArray XmlBytes(const XmlNodePtr &root)
{
    return root->ToXml().toUtf8();
}

// A value taken to single precision, written with six significant digits.
QString Number(float value)
{
    // Example: 12.3456789 is written as 12.3457 and 40.0 as 40.
    return QString::number(double(value), 'g', 6);
}

QString RectText(float x, float y, float width, float height)
{
    // Four numbers separated by spaces, in the order x, y, width, height.
    return QStringLiteral("%1 %2 %3 %4").arg(Number(x), Number(y), Number(width), Number(height));
}

bool IsRiding(SealPlacementKind kind)
{
    return kind == SealPlacementKind::RidingLeft || kind == SealPlacementKind::RidingTop
        || kind == SealPlacementKind::RidingRight || kind == SealPlacementKind::RidingBottom;
}

} // namespace

// One request object serves the whole run: BuildSignature fills its fields and RequestSignedValue
// sends a copy.
OfdSignatureBuilder::OfdSignatureBuilder()
    : request(QSharedPointer<SignRequest>::create())
{
}

void OfdSignatureBuilder::SetEntries(const OfdSignFileEntryList &list)
{
    // Preset entries skip collection. Appends go to this builder's copy of the list, but edits to
    // an entry's Content, such as OFD.xml and the signatures list, reach every holder of that
    // entry.
    entries = list;
}

void OfdSignatureBuilder::SetPassword(const QString &value)
{
    password = value;
}

void OfdSignatureBuilder::SetSealData(const QByteArray &data)
{
    sealData = data;
}

void OfdSignatureBuilder::SetSignBackend(const QSharedPointer<OfdSignBase> &backend)
{
    signBackend = backend;
}

void OfdSignatureBuilder::SetPlacements(const QVector<QSharedPointer<SealPlacement>> &group)
{
    placements = group;
}

void OfdSignatureBuilder::SetFileReader(const QSharedPointer<OfdFileReader> &reader)
{
    fileReader = reader;
}

OfdSignFileEntryList OfdSignatureBuilder::GetEntries() const
{
    // After success, the list also holds the new Signature part, the seal file if any and the
    // signed value.
    return entries;
}

QString OfdSignatureBuilder::GetFailure() const
{
    return failure;
}

bool OfdSignatureBuilder::BuildSignature()
{
    // Cleared first, so GetFailure reports only this call.
    failure.clear();
    // Collection runs only when no entries were set and a reader is present; with neither, the
    // OfdRoot lookup below fails.
    if (entries.isEmpty() && fileReader) {
        OfdSignFileCollector collector;
        collector.SetFileReader(fileReader);
        collector.Collect();
        entries = collector.GetEntries();
    }
    if (!signBackend)
        return Fail(Tr("没有可用的签章服务。"));
    const OfdSignFileEntryPtr root = FindEntryOfKind(OfdSignFileKind::OfdRoot);
    if (!root)
        return Fail(Tr("文件中没有 OFD.xml。"));
    OfdSignFileEntryPtr signatures = FindEntryOfKind(OfdSignFileKind::SignaturesIndex);
    if (!signatures) {
        const QString path = EnsureSignaturesInRoot(root);
        if (path.isEmpty())
            return Fail(Tr("OFD.xml 中没有可以签章的文档。"));
        // A signature list written over the root part would take the place of OFD.xml.
        if (OfdSignFileCollector::IsSamePath(path, root->Path))
            return Fail(Tr("OFD.xml 把签名列表指向了它自己（%1），无法签章。").arg(path));
        signatures = NewSignaturesEntry(path);
        entries.append(signatures);
    }
    // A negative DocIndex, as on a list just created, counts as document 0; GetSortedPages picks
    // its pages by this value.
    docIndex = qMax(0, signatures->DocIndex);
    const QString signaturePath = RegisterSignature(signatures);
    if (signaturePath.isEmpty())
        return Fail(Tr("签名列表文件无法读取，或其中没有空余的签名位置。"));
    request->DocProperty = signaturePath;
    // Return codes are not checked, so on failure these fields keep whatever the back-end left in
    // them and are written into the part as they are.
    signBackend->GetSignMethod(request->SignMethod);
    signBackend->GetSignDateTime(request->SignDateTime);
    // Seal of the first placement; empty when there is none.
    request->SealId = GetSealId();
    request->Password = password;
    QByteArray signatureXml;
    QString signedValuePath;
    // The part must be complete before it is hashed, and the signed value's path is known only
    // once the part is written.
    if (!WriteSignaturePart(signaturePath, signatureXml, signedValuePath))
        return Fail(Tr("无法计算文件的摘要。"));
    // The digest covers the Signature part's bytes, which already hold the digests of the other
    // files.
    request->DigestData = Sm3Digest(signatureXml);
    if (request->DigestData.isEmpty())
        return Fail(Tr("无法计算文件的摘要。"));
    const QByteArray signedValue = RequestSignedValue(request);
    // RequestSignedValue has already set failure.
    if (signedValue.isEmpty())
        return false;
    // The list is stored last, so the counter includes the IDs the stamps drew while the part was
    // written.
    AppendEntry(OfdSignFileKind::SignedValueFile, signedValuePath, signedValue);
    StoreSignaturesRoot();
    return true;
}

bool OfdSignatureBuilder::Fail(const QString &reason)
{
    // Always returns false, so callers can write return Fail(...).
    failure = reason;
    qCWarning(lcSign) << "[OfdSignatureBuilder::BuildSignature]" << reason;
    return false;
}

OfdSignFileEntryPtr OfdSignatureBuilder::FindEntryOfKind(OfdSignFileKind kind) const
{
    // First entry of that kind in list order; null when there is none.
    for (const OfdSignFileEntryPtr &entry : entries) {
        if (entry->Kind == kind)
            return entry;
    }
    return OfdSignFileEntryPtr();
}

QString OfdSignatureBuilder::GetSealId() const
{
    const QSharedPointer<SealPlacement> first = placements.value(0);
    return first && first->Seal ? first->Seal->Id : QString();
}

// A failed signing stops here: an empty value would be stored as a signature that cannot verify.
QByteArray OfdSignatureBuilder::RequestSignedValue(const QSharedPointer<SignRequest> &signRequest)
{
    QByteArray value;
    // The back-end gets a copy, so it cannot change this builder's request. Its code becomes text
    // through that back-end's ResultMessage.
    int code = signBackend->Sign(QSharedPointer<SignRequest>::create(*signRequest), value);
    if (code == OfdSignBase::ResultOk && value.isEmpty())
        code = OfdSignBase::ResultNoSignedValue;
    if (code == OfdSignBase::ResultOk)
        return value;
    Fail(signBackend->ResultMessage(code));
    return QByteArray();
}

QString OfdSignatureBuilder::EnsureSignaturesInRoot(const OfdSignFileEntryPtr &root)
{
    XmlNodePtr tree;
    // Returns the path of the list OFD.xml names. The result is empty when OFD.xml does not parse
    // or lacks DocBody or DocRoot.
    if (!ParseXmlInto(tree, root->Content) || !tree)
        return QString();
    tree->AssignNodeIdsFromRoot();
    const XmlNodePtr docBody = Find(tree, QStringLiteral("DocBody"));
    if (!docBody)
        return QString();
    // An existing Signatures text is returned as it stands, and OFD.xml is then left unchanged.
    if (const XmlNodePtr signatures = Find(tree, QStringLiteral("Signatures")))
        return signatures->GetText();
    const XmlNodePtr docRoot = Find(tree, QStringLiteral("DocRoot"));
    if (!docRoot)
        return QString();
    // The new list path is resolved against the DocRoot text by OfdPathHelper::Resolve.
    const QString path = OfdPathHelper::Resolve(docRoot->GetText(), QStringLiteral("Signs/Signatures.xml"));
    docBody->CreateChildWithText(QStringLiteral("Signatures"), OfdPathHelper::EnsureLeadingSlash(path));
    // OFD.xml's shared entry is rewritten in place, so every holder of the entry sees the added
    // element.
    root->Content = XmlBytes(tree);
    return path;
}

OfdSignFileEntryPtr OfdSignatureBuilder::NewSignaturesEntry(const QString &path) const
{
    const XmlNodePtr root = NewOfdRoot(QStringLiteral("Signatures"));
    // NextSignId reads the digits after the first character, so "s001" makes the first new ID s2.
    root->CreateChildWithText(QStringLiteral("MaxSignId"), QStringLiteral("s001"));
    auto entry = OfdSignFileEntryPtr::create();
    entry->Kind = OfdSignFileKind::SignaturesIndex;
    entry->Path = path;
    entry->Content = XmlBytes(root);
    return entry;
}

// Example: MaxSignId "s7" becomes "s8" and s8 is returned. Text shorter than two characters
// restarts at s1, and digits that do not parse count as 0, which also gives s1. Without a parsed
// list, s1 is returned and nothing is stored.
QString OfdSignatureBuilder::NextSignId()
{
    const QString first = QStringLiteral("s1");
    if (!signaturesRoot)
        return first;
    const XmlNodePtr counter = Find(signaturesRoot, QStringLiteral("MaxSignId"));
    if (!counter) {
        // A missing counter is added as the last child, starting at s1.
        signaturesRoot->CreateChildWithText(QStringLiteral("MaxSignId"), first);
        return first;
    }
    const QString text = counter->GetText();
    const QString next = text.size() < 2 ? first : QStringLiteral("s%1").arg(text.mid(1).toLongLong(nullptr, 10) + 1);
    counter->SetText(next);
    return next;
}

bool OfdSignatureBuilder::IsSignaturePathTaken(const XmlNodePtr &root, const QString &signaturesPath,
                                               const QString &candidate) const
{
    // Both sides get a leading slash before comparison, so "a/b" and "/a/b" count as the same
    // path.
    const QString slashed = OfdPathHelper::EnsureLeadingSlash(candidate);
    XmlNodeList listed;
    root->CollectChildrenByName(QStringLiteral("Signature"), listed);
    for (const XmlNodePtr &signature : qAsConst(listed)) {
        const QString path = OfdPathHelper::Resolve(signaturesPath, signature->GetAttribute(QStringLiteral("BaseLoc")));
        if (OfdPathHelper::EnsureLeadingSlash(path) == slashed)
            return true;
    }
    // Files left in the folder by a signature the part no longer lists would be written twice.
    const QString folder = OfdPathHelper::StripLeadingSlash(OfdPathHelper::DirName(candidate)) + QLatin1Char('/');
    for (const OfdSignFileEntryPtr &entry : entries) {
        if (OfdPathHelper::StripLeadingSlash(entry->Path).startsWith(folder))
            return true;
    }
    return false;
}

QString OfdSignatureBuilder::RegisterSignature(const OfdSignFileEntryPtr &signatures)
{
    XmlNodePtr root;
    if (!ParseXmlInto(root, signatures->Content) || !root)
        return QString();
    // Set before the search, so both stay set even when no folder is free.
    signaturesRoot = root;
    signaturesEntry = signatures;
    const int listed = root->GetChildrenByName(QStringLiteral("Signature")).size();
    // The search starts at the number of listed signatures. With 2 Signature children it tries
    // Sign_2, Sign_3 and so on up to Sign_1001.
    for (int k = listed; k < listed + SignFolderCandidates; ++k) {
        const QString candidate =
            OfdPathHelper::Resolve(signatures->Path, QStringLiteral("Sign_%1/Signature.xml").arg(k));
        if (IsSignaturePathTaken(root, signatures->Path, candidate))
            continue;
        // A counter the part lacks goes before the new Signature element.
        const QString id = NextSignId();
        const XmlNodePtr signature = root->CreateChild(QStringLiteral("Signature"));
        signature->SetAttribute(QStringLiteral("BaseLoc"), OfdPathHelper::EnsureLeadingSlash(candidate));
        signature->SetAttribute(QStringLiteral("Type"), QStringLiteral("Seal"));
        signature->SetAttribute(QStringLiteral("ID"), id);
        // Stored at once, so the entry holds the new element even if a later step of
        // BuildSignature fails.
        StoreSignaturesRoot();
        return candidate;
    }
    return QString();
}

bool OfdSignatureBuilder::WriteSignaturePart(const QString &path, QByteArray &bytes, QString &signedValuePath)
{
    // SignedInfo is written in this order: Provider, method, date-time, optional Seal, References,
    // StampAnnots. The bytes returned are both appended as the SignaturePart entry and hashed by
    // BuildSignature.
    const XmlNodePtr root = NewOfdRoot(QStringLiteral("Signature"));
    const XmlNodePtr signedInfo = root->CreateChild(QStringLiteral("SignedInfo"));
    const XmlNodePtr provider = signedInfo->CreateChild(QStringLiteral("Provider"));
    provider->SetAttribute(QStringLiteral("Company"), providerCompany);
    provider->SetAttribute(QStringLiteral("Version"), providerVersion);
    provider->SetAttribute(QStringLiteral("ProviderName"), providerName);
    signedInfo->CreateChild(QStringLiteral("SignatureMethod"))->SetText(request->SignMethod);
    signedInfo->CreateChild(QStringLiteral("SignatureDateTime"))->SetText(request->SignDateTime);
    // Seal.esl is added only when seal data was set. It is appended before References are built,
    // so its digest is included.
    if (!sealData.isEmpty()) {
        const QString sealPath = OfdPathHelper::Resolve(path, QStringLiteral("Seal.esl"));
        signedInfo->CreateChild(QStringLiteral("Seal"))
            ->CreateChildWithText(QStringLiteral("BaseLoc"), OfdPathHelper::EnsureLeadingSlash(sealPath));
        AddSealEntry(sealPath);
    }
    if (!AddReferences(signedInfo))
        return false;
    AddStampAnnots(signedInfo);
    signedValuePath = OfdPathHelper::Resolve(path, QStringLiteral("SignedValue.dat"));
    root->CreateChildWithText(QStringLiteral("SignedValue"), OfdPathHelper::EnsureLeadingSlash(signedValuePath));
    bytes = XmlBytes(root);
    AppendEntry(OfdSignFileKind::SignaturePart, path, bytes);
    return true;
}

// Every file but the signatures part, which the next signature changes, and empty entries.
bool OfdSignatureBuilder::AddReferences(const XmlNodePtr &signedInfo)
{
    const XmlNodePtr references = signedInfo->CreateChild(QStringLiteral("References"));
    references->SetAttribute(QStringLiteral("CheckMethod"), Sm3Oid);
    // Signature.xml and SignedValue.dat are appended only after this loop, so neither is
    // referenced. An empty digest stops the part.
    for (const OfdSignFileEntryPtr &entry : qAsConst(entries)) {
        if (entry->Kind == OfdSignFileKind::SignaturesIndex || entry->Content.isEmpty())
            continue;
        const QString digest = Sm3DigestBase64(entry->Content);
        if (digest.isEmpty())
            return false;
        const XmlNodePtr reference = references->CreateChild(QStringLiteral("Reference"));
        reference->SetAttribute(QStringLiteral("FileRef"), OfdPathHelper::EnsureLeadingSlash(entry->Path));
        reference->CreateChildWithText(QStringLiteral("CheckValue"), digest);
    }
    return true;
}

void OfdSignatureBuilder::AddSealEntry(const QString &path)
{
    AppendEntry(OfdSignFileKind::SealFile, path, sealData);
}

void OfdSignatureBuilder::AddStampAnnots(const XmlNodePtr &signedInfo)
{
    const OfdSignFileEntryList pages = GetSortedPages();
    for (const QSharedPointer<SealPlacement> &placement : qAsConst(placements)) {
        // Placements without a seal or config are skipped.
        if (!placement || !placement->Seal || !placement->Config)
            continue;
        const SealPlacementKind kind = placement->Config->Kind;
        if (IsRiding(kind)) {
            AddRidingStampAnnots(signedInfo, *placement, pages);
        } else if (kind == SealPlacementKind::SinglePage || kind == SealPlacementKind::AtText) {
            // PageNumber is 1-based: page 3 takes the third sorted page. A number outside 1 to the
            // page count adds no stamp, and kinds not named here add none.
            const int index = placement->Config->PageNumber - 1;
            if (index >= 0 && index < pages.size())
                AddStampAnnot(signedInfo, *placement, pages.at(index)->PageId);
        }
    }
}

void OfdSignatureBuilder::AddStampAnnot(const XmlNodePtr &signedInfo, const SealPlacement &placement, int pageId)
{
    const XmlNodePtr stamp = signedInfo->CreateChild(QStringLiteral("StampAnnot"));
    // Boundary puts the seal at the config's X and Y with the seal's own size. Each stamp draws
    // its ID from the shared signature counter.
    stamp->SetAttribute(QStringLiteral("PageRef"), QString::number(pageId));
    stamp->SetAttribute(QStringLiteral("ID"), NextSignId());
    stamp->SetAttribute(QStringLiteral("Boundary"),
                        RectText(float(placement.Config->X), float(placement.Config->Y),
                                 float(placement.Seal->Width), float(placement.Seal->Height)));
}

// Page i shows the i-th of n equal slices of the seal, flush with the edge the kind names; along
// that edge the seal keeps the offset from the page's centre line it has on the first page.
void OfdSignatureBuilder::AddRidingStampAnnots(const XmlNodePtr &signedInfo, const SealPlacement &placement,
                                               const OfdSignFileEntryList &pages)
{
    const int count = pages.size();
    if (count == 0)
        return;
    const float x = float(placement.Config->X);
    const float y = float(placement.Config->Y);
    const float width = float(placement.Seal->Width);
    const float height = float(placement.Seal->Height);
    // Only the width and height of each PhysicalBox are used.
    const QRectF firstBox = ParseRect(pages.first()->PhysicalBox);
    const float firstWidth = float(firstBox.width());
    const float firstHeight = float(firstBox.height());
    // Example: a seal 40 by 40 on 4 pages gives slices 10 wide or high. On page i = 2 with
    // RidingLeft, the boundary starts at x = -20 and the clip is "20 0 10 40", so the third slice
    // meets the left edge.
    const float sliceWidth = width / float(count);
    const float sliceHeight = height / float(count);
    for (int i = 0; i < count; ++i) {
        const QRectF box = ParseRect(pages.at(i)->PhysicalBox);
        const float pageWidth = float(box.width());
        const float pageHeight = float(box.height());
        // Example: X 100 on a first page 210 wide, moved to a page 297 wide, gives 100 - 105 +
        // 148.5 = 143.5.
        const float alongX = x - firstWidth / 2 + pageWidth / 2;
        const float alongY = y - firstHeight / 2 + pageHeight / 2;
        const float step = float(i);
        float boundaryX = 0;
        float boundaryY = 0;
        QString clip;
        switch (placement.Config->Kind) {
        case SealPlacementKind::RidingLeft:
            boundaryX = -step * sliceWidth;
            boundaryY = alongY;
            clip = RectText(step * sliceWidth, 0, sliceWidth, height);
            break;
        case SealPlacementKind::RidingTop:
            boundaryX = alongX;
            boundaryY = -step * sliceHeight;
            clip = RectText(0, step * sliceHeight, width, sliceHeight);
            break;
        case SealPlacementKind::RidingRight:
            // Example: seal width 40, 4 pages, page width 210. Page 0 gets boundary x = 200 and
            // clip "0 0 10 40", which shows the first slice at x 200 to 210.
            boundaryX = pageWidth - (step + 1) * sliceWidth;
            boundaryY = alongY;
            clip = RectText(step * sliceWidth, 0, sliceWidth, height);
            break;
        // Only RidingBottom reaches this case, because the caller passes riding kinds only.
        default:
            boundaryX = alongX;
            boundaryY = pageHeight - (step + 1) * sliceHeight;
            clip = RectText(0, step * sliceHeight, width, sliceHeight);
            break;
        }
        const XmlNodePtr stamp = signedInfo->CreateChild(QStringLiteral("StampAnnot"));
        stamp->SetAttribute(QStringLiteral("PageRef"), QString::number(pages.at(i)->PageId));
        stamp->SetAttribute(QStringLiteral("ID"), NextSignId());
        stamp->SetAttribute(QStringLiteral("Clip"), clip);
        stamp->SetAttribute(QStringLiteral("Boundary"), RectText(boundaryX, boundaryY, width, height));
    }
}

OfdSignFileEntryList OfdSignatureBuilder::GetSortedPages() const
{
    OfdSignFileEntryList pages;
    for (const OfdSignFileEntryPtr &entry : entries) {
        // Only pages of the chosen document are taken.
        if (entry->Kind == OfdSignFileKind::PageContent && entry->DocIndex == docIndex)
            pages.append(entry);
    }
    // The sort is stable, so pages with equal PageIndex keep the collector's order.
    std::stable_sort(pages.begin(), pages.end(), [](const OfdSignFileEntryPtr &a, const OfdSignFileEntryPtr &b) {
        return a->PageIndex < b->PageIndex;
    });
    return pages;
}

void OfdSignatureBuilder::AppendEntry(OfdSignFileKind kind, const QString &path, const QByteArray &content)
{
    // Always appends; an existing entry with the same path is not replaced.
    auto entry = OfdSignFileEntryPtr::create();
    entry->Kind = kind;
    entry->Path = path;
    entry->Content = content;
    entries.append(entry);
}

// The stamps take their IDs from the signature counter too, so the next signature starts above them.
void OfdSignatureBuilder::StoreSignaturesRoot()
{
    // Does nothing until RegisterSignature has parsed the list.
    if (signaturesRoot && signaturesEntry)
        signaturesEntry->Content = XmlBytes(signaturesRoot);
}
