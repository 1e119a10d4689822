#ifndef OFDXMLSIGNATURE_H
#define OFDXMLSIGNATURE_H

#include "model/DigestAlgorithm.h"
#include "model/OfdSignedValue.h"
#include "model/OfdXml.h"

#include <QEnableSharedFromThis>
#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QString>

#include <atomic>
#include <mutex>

class OfdSignatureSeal;
class ReferenceManage;
class SignatureCheck;
class SignatureProvider;
class StampAnnot;

using StampAnnotList = QList<QSharedPointer<StampAnnot>>;

// One signature part (the Signature.xml of a Signature entry). It reads the part on
// the first question asked of it and makes its seal and its signed value on first
// demand; any thread may ask, and several may verify it at once.
class OfdXmlSignature : public OfdXml, public QEnableSharedFromThis<OfdXmlSignature>
{
public:
    // Verdicts of the digest and signed-value checks.
    enum VerifyState : int { StateUnknown = 0, StateRunning = 1, StateFailed = 2, StatePassed = 3 };

    OfdXmlSignature();
    ~OfdXmlSignature() override;

    bool PasrseXml(const QByteArray &bytes) override;
    // Parses the part on first use; a failed read or parse is tried again next time.
    bool EnsureParsed();

    void SetIndex(int value) { index = value; }
    int GetIndex() const { return index; }
    void SetId(const QString &value) { id = value; }
    QString GetId() const { return id; }

    // What the parsed part says; empty or null when it does not parse.
    QString GetSignedValuePath();
    QString GetSealPath();
    QSharedPointer<SignatureProvider> GetProvider();
    QString GetSignatureMethod();
    QString GetSignatureDateTime();
    QSharedPointer<ReferenceManage> GetReferenceManage();
    // Appends the stamps on the page (all of them for a page ID of 0 or less).
    int GetStampAnnots(int pageId, StampAnnotList &stamps);
    bool HasStampOnPage(int pageId);

    // The seal's DER bytes: the seal file, else the seal inside the signed value.
    QByteArray GetSealData();
    void EnsureSeal();
    // Null when no seal data could be had.
    QSharedPointer<OfdSignatureSeal> GetSeal();
    // Reads the signed value once and checks it once against the seal shown (digest and
    // SM2 work: run it on the pool); answers the verdict.
    bool ParseSignDataInner();
    // Reads the signed value's fields once, checking nothing; false when it cannot be read.
    bool EnsureSignedValue();
    // Null when the signed value could not be read. Its fields only: the verdict is Verify's.
    QSharedPointer<OfdSignedValue> GetSignedValue();
    int GetSignedValueFormat();
    QString GetSealStandardName();

    // Both checks: the digests of the referenced files, each distinct file digested once
    // within the check's limits, then the signed value. A run the check stops answers
    // false and records no verdict. Without a check: the default limits, stopped only as
    // the program quits.
    bool Verify();
    bool Verify(const SignatureCheck &check);
    bool CheckDigests();
    bool CheckDigests(const SignatureCheck &check);
    int GetDigestState() const { return digestState.load(); }
    int GetSignedValueState() const { return signedValueState.load(); }
    // Why the last check failed, for the user; empty while nothing failed.
    QString GetVerifyFailure() const;
    // Which digest form the last passed digest check matched, where the CheckMethod
    // allows two (1.2.156.10197.1.401.2: plain SM3, or SM3 over the signer's Z_A and the
    // file); empty otherwise.
    QString GetDigestFormNote() const;

private:
    enum class DigestOutcome { Passed, Failed, Cancelled };
    // How the references' check values were made.
    enum class DigestForm { Plain, SignerPrefixed };
    // The digest the References name, the digests one run took (base64, by package path)
    // and the bytes they covered; where the method allows both forms, the signer's Z_A, the
    // files' digests in that form, and the form the first checked reference settled.
    struct DigestMemo
    {
        DigestAlgorithm algorithm;
        QHash<QString, QString> digests;
        qint64 bytes = 0;
        bool bothForms = false;
        QByteArray signerPrefix;
        QHash<QString, QString> prefixedDigests;
        int settledForm = -1;
    };

    DigestOutcome RunDigestCheck(const SignatureCheck &check);
    DigestOutcome CheckSm3(const SignatureCheck &check);
    DigestOutcome CheckReference(const XmlNodePtr &reference, const SignatureCheck &check, DigestMemo &memo);
    DigestOutcome DigestFile(const QString &path, const QString &fileRef, const SignatureCheck &check,
                             DigestMemo &memo);
    // Whether the check value matches the file's digest in a form the method allows; settles the form.
    bool MatchesCheckValue(const QString &path, const QString &checkValue, DigestMemo &memo);
    void ParseSignedInfo(const XmlNodePtr &signedInfo);
    void ParseSeal();
    QSharedPointer<OfdSignedValue> LoadSignedValue();
    QSharedPointer<OfdSignedValue> CurrentSignedValue() const;
    void SetVerifyFailure(const QString &text);
    // The user's text for a signed value that did not pass.
    QString SignedValueFailure();

    int index = -1;
    QString id;
    QByteArray rawXml;
    std::atomic<int> digestState{StateUnknown};
    std::atomic<int> signedValueState{StateUnknown};
    // The DigestForm the last passed digest check matched with two forms allowed; -1 for none.
    std::atomic<int> matchedDigestForm{-1};
    QString signedValuePath;
    QSharedPointer<SignatureProvider> provider;
    QString signatureMethod;
    QString signatureDateTime;
    QSharedPointer<ReferenceManage> _referenceManage;
    StampAnnotList stamps;
    QString sealPathLoc;
    std::atomic<bool> parsed{false};
    // Guards the first parse. Standard mutexes, so that thread checkers see them.
    std::mutex parseMutex;
    // Guard the making of the seal and of the signed value; a thread that holds the
    // seal's lock may take the signed value's, never the other way round.
    mutable std::mutex sealMutex;
    mutable std::mutex signedValueMutex;
    QSharedPointer<OfdSignatureSeal> seal;
    QSharedPointer<OfdSignedValue> _signedValue;
    // Guards the signed value's check, taken before the seal's and the signed value's locks.
    std::mutex checkMutex;
    bool signedValueChecked = false;
    OfdSignedValue::Failure signedValueFailure = OfdSignedValue::FailureNone;
    mutable std::mutex failureMutex;
    QString verifyFailure;
};

#endif // OFDXMLSIGNATURE_H
