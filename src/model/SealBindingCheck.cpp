/*
 * Decides whether a seal is bound to its signer. Check runs three tests in order and returns the
 * failure of the first that does not pass, or FailureNone. The signer's certificate is matched
 * against the seal's entries, as digests or as certificates depending on the seal's list kind. The
 * maker's SM2 signature is verified over the seal information, and the signing time is compared
 * with the seal's validity period. Each failing test logs a warning.
 */
#include "model/SealBindingCheck.h"

#include "model/Asn1Node.h"
#include "model/Asn1Object.h"
#include "model/DigestAlgorithm.h"
#include "model/ModelLog.h"
#include "model/OfdSignatureSeal.h"
#include "model/Sm2.h"
#include "model/X509Certificate.h"

namespace {

// The universal tag number of an ASN.1 OCTET STRING.
constexpr int OctetStringTag = 4;

// A digest entry: the digest's name, then the digest of the certificate.
bool DigestEntryMatches(const QSharedPointer<Asn1Node> &entry, const QByteArray &certificate)
{
    const QVector<QSharedPointer<Asn1Node>> &parts = entry->GetChildren();
    // An entry with fewer than two parts, or one naming a digest that is not supported, matches
    // nothing.
    if (parts.size() < 2)
        return false;
    const DigestAlgorithm digest = DigestAlgorithm::FromName(QString::fromLatin1(parts.at(0)->GetContent()));
    return digest.IsSupported() && digest.Digest(certificate) == parts.at(1)->GetContent();
}

// A listed certificate, as an OCTET STRING or written in place.
bool CertificateEntryMatches(const QSharedPointer<Asn1Node> &entry, const QByteArray &certificate)
{
    // An OCTET STRING is compared by its content and any other node by its whole encoding, each
    // against the signer's encoded certificate.
    if (entry->GetTagClass() == Asn1Object::ClassUniversal && entry->GetTagNumber() == OctetStringTag)
        return entry->GetContent() == certificate;
    return entry->GetEncoded() == certificate;
}

} // namespace

OfdSignedValue::Failure SealBindingCheck::Check(const OfdSignatureSeal &seal, const X509Certificate &signer,
                                                const QDateTime &signTime)
{
    if (!ListsSigner(seal, signer))
        return OfdSignedValue::FailureSignerNotInSeal;
    if (!MakerSignatureHolds(seal))
        return OfdSignedValue::FailureSealMakerSignature;
    if (!SignedWhileValid(seal, signTime))
        return OfdSignedValue::FailureSignedOutsideSealValidity;
    return OfdSignedValue::FailureNone;
}

bool SealBindingCheck::ListsSigner(const OfdSignatureSeal &seal, const X509Certificate &signer)
{
    // An empty entry list matches nothing, so the test fails.
    const bool digests = seal.GetCertificateListKind() == OfdSignatureSeal::DigestsListed;
    for (const QSharedPointer<Asn1Node> &entry : seal.GetCertificateEntries()) {
        if (digests ? DigestEntryMatches(entry, signer.GetEncoded()) : CertificateEntryMatches(entry, signer.GetEncoded()))
            return true;
    }
    qCWarning(lcModel) << "[SealBindingCheck::ListsSigner] the seal does not list the signer" << signer.GetSubjectName();
    return false;
}

bool SealBindingCheck::MakerSignatureHolds(const OfdSignatureSeal &seal)
{
    X509Certificate maker;
    if (!maker.Parse(seal.GetMakerCertificate())) {
        qCWarning(lcModel, "[SealBindingCheck::MakerSignatureHolds] the seal maker's certificate cannot be read");
        return false;
    }
    // The adjusted value is tried first against the seal information the layout calls for, then
    // against the other form when that is not empty; either one verifying is enough.
    const QByteArray rs = OfdSignedValue::AdjustSignValue(seal.GetMakerSignature());
    // GB/T 38540 makers sign the seal information, GM/T 0031 makers that with their
    // certificate and algorithm; either way the maker vouches for the seal information.
    const bool v1 = seal.GetLayout() == OfdSignatureSeal::LayoutGmt0031;
    const QByteArray standard = v1 ? seal.GetSealInfoWithMaker() : seal.GetSealInfo();
    const QByteArray other = v1 ? seal.GetSealInfo() : seal.GetSealInfoWithMaker();
    if (OfdSignedValue::VerifySm2Signature(standard, rs, maker.GetPublicKey())
        || (!other.isEmpty() && OfdSignedValue::VerifySm2Signature(other, rs, maker.GetPublicKey())))
        return true;
    qCWarning(lcModel, "[SealBindingCheck::MakerSignatureHolds] the seal maker's signature does not hold");
    return false;
}

bool SealBindingCheck::SignedWhileValid(const OfdSignatureSeal &seal, const QDateTime &signTime)
{
    const QDateTime start = seal.GetValidStartTime();
    const QDateTime end = seal.GetValidEndTime();
    // Both bounds are inclusive, and an invalid signing time or bound fails: signing exactly at
    // the end time passes, a second later fails.
    if (signTime.isValid() && start.isValid() && end.isValid() && start <= signTime && signTime <= end)
        return true;
    qCWarning(lcModel) << "[SealBindingCheck::SignedWhileValid] signed at" << signTime << "seal valid from" << start
                       << "to" << end;
    return false;
}
