/*
 * Parses one signature part and serves its fields, its seal and its signed value on demand.
 * PasrseXml resets every field and cached verdict, keeps the raw bytes and reads the SignedInfo
 * children and the SignedValue path. EnsureParsed parses from GetPath at most once, using a
 * double-checked atomic flag under parseMutex, and every getter calls it first. Seal data comes
 * from the Seal BaseLoc file or, when that is missing or empty, from the signed value. The signed
 * value is loaded once under signedValueMutex, and its check result is cached under checkMutex.
 * The check, seal and signed-value mutexes nest only in that order.
 */
#include "OfdXmlSignature.h"

#include "core/OfdValueReaders.h"
#include "core/OfdXmlVocabulary.h"
#include "model/OfdSignatureSeal.h"
#include "model/OfdSignedValue.h"
#include "model/ReferenceManage.h"
#include "model/ModelLog.h"
#include "model/SignatureProvider.h"
#include "model/StampAnnot.h"


namespace {

const QString SignedInfoName = QStringLiteral("SignedInfo");
const QString SignedValueName = QStringLiteral("SignedValue");
const QString StampAnnotName = QStringLiteral("StampAnnot");
const QString ProviderName = QStringLiteral("Provider");
const QString SignatureMethodName = QStringLiteral("SignatureMethod");
const QString SignatureDateTimeName = QStringLiteral("SignatureDateTime");
const QString ReferencesName = QStringLiteral("References");
const QString SealName = QStringLiteral("Seal");
const QString BaseLocName = QStringLiteral("BaseLoc");

} // namespace

OfdXmlSignature::OfdXmlSignature() = default;

OfdXmlSignature::~OfdXmlSignature() = default;

bool OfdXmlSignature::PasrseXml(const QByteArray &bytes)
{
    provider.reset();
    signatureMethod.clear();
    signatureDateTime.clear();
    _referenceManage.reset();
    stamps.clear();
    sealPathLoc.clear();
    signedValuePath.clear();
    {
        // Taken in the order check, seal, signed value. ParseSignDataInner nests check before
        // signed value, and EnsureSeal nests seal before signed value; any other order could
        // deadlock against them.
        std::lock_guard<std::mutex> checkLocker(checkMutex);
        std::lock_guard<std::mutex> sealLocker(sealMutex);
        std::lock_guard<std::mutex> valueLocker(signedValueMutex);
        seal.reset();
        _signedValue.reset();
        signedValueChecked = false;
        signedValueFailure = OfdSignedValue::FailureNone;
    }
    // Cached verdicts go back to unknown, so results from an earlier parse do not carry over.
    digestState.store(StateUnknown);
    signedValueState.store(StateUnknown);
    SetVerifyFailure(QString());
    // Stored before parsing because LoadSignedValue hands these exact bytes to the signed value.
    rawXml = bytes;
    if (!OfdXml::PasrseXml(bytes) || !ParsedRoot()) {
        qCWarning(lcModel, "OfdXmlSignature::PasrseXml: failed to parse signature XML");
        // The release store pairs with the acquire load in EnsureParsed: a thread that sees true
        // also sees the fields written before it.
        parsed.store(false, std::memory_order_release);
        return false;
    }
    for (const XmlNodePtr &child : ParsedRoot()->GetChildren()) {
        if (child->GetName() == SignedInfoName)
            ParseSignedInfo(child);
        else if (child->GetName() == SignedValueName)
            signedValuePath = ResolvePath(child->GetText());
    }
    parsed.store(true, std::memory_order_release);
    return true;
}

void OfdXmlSignature::ParseSignedInfo(const XmlNodePtr &signedInfo)
{
    for (const XmlNodePtr &child : signedInfo->GetChildren()) {
        const QString &name = child->GetName();
        if (name == ProviderName) {
            // A repeated Provider element replaces the earlier one.
            provider = QSharedPointer<SignatureProvider>::create();
            provider->Company = child->GetAttribute(QStringLiteral("Company"));
            provider->Version = child->GetAttribute(QStringLiteral("Version"));
            provider->ProviderName = child->GetAttribute(QStringLiteral("ProviderName"));
        } else if (name == SignatureMethodName) {
            signatureMethod = child->GetText();
        } else if (name == SignatureDateTimeName) {
            signatureDateTime = child->GetText();
        } else if (name == ReferencesName) {
            _referenceManage = QSharedPointer<ReferenceManage>::create(this);
            _referenceManage->ParseXml(child);
        } else if (name == SealName) {
            const XmlNodePtr baseLoc = child->GetChild(BaseLocName);
            const QString location = baseLoc ? baseLoc->GetText().trimmed() : QString();
            // A missing or blank BaseLoc leaves sealPathLoc empty, and GetSealData then falls back
            // to the signed value.
            if (!location.isEmpty())
                sealPathLoc = ResolvePath(location);
        } else if (name == StampAnnotName) {
            const auto stamp = QSharedPointer<StampAnnot>::create();
            stamp->Boundary = child->GetAttribute(OfdXmlVocabulary::Boundary);
            stamp->PageRef = child->GetAttribute(OfdXmlVocabulary::PageRef);
            stamp->ID = child->GetAttribute(OfdXmlVocabulary::ID);
            stamp->Clip = child->GetAttribute(OfdXmlVocabulary::Clip);
            stamps.append(stamp);
        }
    }
}

bool OfdXmlSignature::EnsureParsed()
{
    if (parsed.load(std::memory_order_acquire))
        return true;
    std::lock_guard<std::mutex> locker(parseMutex);
    if (parsed.load(std::memory_order_acquire))
        return true;
    // Without a path nothing can be read, and every getter returns its empty value.
    if (GetPath().isEmpty())
        return false;
    const QByteArray bytes = ReadFile(GetPath());
    // An empty file counts as failure, and the flag stays false so the next call tries again.
    return !bytes.isEmpty() && PasrseXml(bytes);
}

QString OfdXmlSignature::GetSignedValuePath()
{
    return EnsureParsed() ? signedValuePath : QString();
}

QString OfdXmlSignature::GetSealPath()
{
    return EnsureParsed() ? sealPathLoc : QString();
}

QSharedPointer<SignatureProvider> OfdXmlSignature::GetProvider()
{
    return EnsureParsed() ? provider : nullptr;
}

QString OfdXmlSignature::GetSignatureMethod()
{
    return EnsureParsed() ? signatureMethod : QString();
}

QString OfdXmlSignature::GetSignatureDateTime()
{
    return EnsureParsed() ? signatureDateTime : QString();
}

QSharedPointer<ReferenceManage> OfdXmlSignature::GetReferenceManage()
{
    return EnsureParsed() ? _referenceManage : nullptr;
}

int OfdXmlSignature::GetStampAnnots(int pageId, StampAnnotList &list)
{
    if (!EnsureParsed())
        return 0;
    int appended = 0;
    for (const QSharedPointer<StampAnnot> &stamp : qAsConst(stamps)) {
        // A pageId of 0 or less takes every stamp. Otherwise PageRef must convert to the same
        // number; for pageId 5, PageRef "5" matches.
        if (pageId > 0 && TextToInt(stamp->PageRef) != pageId)
            continue;
        // The list is appended to, not cleared; the result counts only this call's additions.
        list.append(stamp);
        ++appended;
    }
    return appended;
}

bool OfdXmlSignature::HasStampOnPage(int pageId)
{
    StampAnnotList scratch;
    return GetStampAnnots(pageId, scratch) > 0;
}

QByteArray OfdXmlSignature::GetSealData()
{
    if (!EnsureParsed())
        return QByteArray();
    if (!sealPathLoc.isEmpty()) {
        const QByteArray bytes = ReadFile(sealPathLoc);
        // The seal file comes first; an empty or unreadable one falls through to the signed value.
        if (!bytes.isEmpty())
            return bytes;
        qCDebug(lcModel) << "OfdXmlSignature::GetSealData: sealPathLoc file is empty, fallback to SignedValue."
                        << "path:" << sealPathLoc;
    }
    if (const QSharedPointer<OfdSignedValue> signedValue = LoadSignedValue())
        return signedValue->GetSealData();
    qCWarning(lcModel, "OfdXmlSignature::GetSealData: _signedValue is null, signature data parsing failed");
    return QByteArray();
}

// Called with the seal's lock held.
void OfdXmlSignature::ParseSeal()
{
    const QByteArray data = GetSealData();
    if (data.isEmpty()) {
        qCWarning(lcModel, "[OfdXmlSignature::ParseSeal] sealData is empty, cannot parse seal");
        // The seal stays null, so the next GetSeal tries to parse again.
        return;
    }
    const auto parsedSeal = QSharedPointer<OfdSignatureSeal>::create();
    parsedSeal->ParseSeal(data);
    seal = parsedSeal;
}

void OfdXmlSignature::EnsureSeal()
{
    if (!EnsureParsed())
        return;
    std::lock_guard<std::mutex> locker(sealMutex);
    if (!seal)
        ParseSeal();
}

QSharedPointer<OfdSignatureSeal> OfdXmlSignature::GetSeal()
{
    EnsureSeal();
    // Locked again for the read, because another thread may be setting seal at the same time.
    std::lock_guard<std::mutex> locker(sealMutex);
    return seal;
}

QSharedPointer<OfdSignedValue> OfdXmlSignature::LoadSignedValue()
{
    std::lock_guard<std::mutex> locker(signedValueMutex);
    // Returns the loaded value or, when the part names no SignedValue, null; no file is read in
    // either case.
    if (_signedValue || signedValuePath.isEmpty())
        return _signedValue;
    const QByteArray bytes = ReadFile(signedValuePath);
    if (bytes.isEmpty()) {
        qCWarning(lcModel) << "OfdXmlSignature::ParseSignDataInner: signed value data is empty, path =" << signedValuePath;
        // Failure is not cached, so a later call reads the file again.
        return nullptr;
    }
    const auto signedValue = QSharedPointer<OfdSignedValue>::create();
    // The signed XML is set before ReadData.
    signedValue->SetSignedXml(rawXml);
    signedValue->ReadData(bytes);
    _signedValue = signedValue;
    return signedValue;
}

bool OfdXmlSignature::ParseSignDataInner()
{
    const QSharedPointer<OfdSignedValue> signedValue = LoadSignedValue();
    if (!signedValue)
        return false;
    std::lock_guard<std::mutex> locker(checkMutex);
    // The check runs once per parse; later calls reuse signedValueFailure until PasrseXml resets
    // it.
    if (!signedValueChecked) {
        // The seal the user sees must be the signer's, wherever it is kept.
        signedValueFailure = signedValue->Check(GetSealData());
        signedValueChecked = true;
    }
    return signedValueFailure == OfdSignedValue::FailureNone;
}

bool OfdXmlSignature::EnsureSignedValue()
{
    return EnsureParsed() && LoadSignedValue();
}

QSharedPointer<OfdSignedValue> OfdXmlSignature::GetSignedValue()
{
    // The value is read again under its mutex after EnsureSignedValue has loaded it.
    return EnsureSignedValue() ? CurrentSignedValue() : nullptr;
}

QSharedPointer<OfdSignedValue> OfdXmlSignature::CurrentSignedValue() const
{
    std::lock_guard<std::mutex> locker(signedValueMutex);
    return _signedValue;
}

int OfdXmlSignature::GetSignedValueFormat()
{
    const QSharedPointer<OfdSignedValue> signedValue = GetSignedValue();
    return signedValue ? signedValue->GetFormat() : 0;
}

QString OfdXmlSignature::GetSealStandardName()
{
    // When no signed value loads, the format is 0 and the switch gives the default text.
    switch (GetSignedValueFormat()) {
    case 1:
        return QStringLiteral("GM/T 0031-2014");
    case 3:
        return QStringLiteral("GB/T 38540-2020");
    default:
        return QStringLiteral("未知的签章标准");
    }
}
