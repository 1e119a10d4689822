/*
 * Verifies one signature in two stages: the digests of the files its References name, then its
 * signed value. RunDigestCheck makes sure the part is parsed and hands off to CheckSm3. CheckSm3
 * limits the reference count and picks the algorithm from CheckMethod, then walks each reference
 * through CheckReference. CheckReference digests each distinct resolved path once into a per-run
 * DigestMemo, and MatchesCheckValue compares that digest with the reference's check value.
 * Verdicts go into the atomic state fields. Failure texts go into verifyFailure, where the latest
 * text replaces the earlier one.
 */
#include "OfdXmlSignature.h"

#include "core/XmlSearchDepth.h"
#include "model/OfdSignedValue.h"
#include "model/ModelLog.h"
#include "model/SignatureCheck.h"
#include "model/Sm2.h"
#include "core/OfdContentCrypto.h"


namespace {

const QString ReferencesName = QStringLiteral("References");
const QString ReferenceName = QStringLiteral("Reference");
const QString FileRefName = QStringLiteral("FileRef");
const QString CheckValueName = QStringLiteral("CheckValue");
const QString CheckMethodName = QStringLiteral("CheckMethod");

// Used only to show the byte limit in MiB. Integer division truncates: a limit of 105,000,000
// bytes is shown as 100.
constexpr qint64 BytesPerMib = 1024 * 1024;
// Producers write references under this method as plain SM3 digests or as SM3 over the
// signer's Z_A and the file; both are read.
const QString Sm3EitherFormMethod = QStringLiteral("1.2.156.10197.1.401.2");

} // namespace

bool OfdXmlSignature::Verify()
{
    const SignatureCheck check;
    return Verify(check);
}

bool OfdXmlSignature::Verify(const SignatureCheck &check)
{
    const DigestOutcome digests = RunDigestCheck(check);
    // The check is tested again even when the digests passed, because it may have been stopped
    // afterwards. Returning here leaves signedValueState untouched, so no verdict is recorded.
    if (digests == DigestOutcome::Cancelled || check.IsCancelled())
        return false;
    // A digest failure also marks the signed value failed without checking it. The digest stage
    // has already recorded its failure text.
    if (digests == DigestOutcome::Failed) {
        signedValueState.store(StateFailed);
        return false;
    }
    // Only StateUnknown starts the signed-value check. Any other stored state is taken as it
    // stands, and only StatePassed answers true.
    int state = signedValueState.load();
    if (state == StateUnknown) {
        const bool valid = ParseSignDataInner();
        if (!valid)
            SetVerifyFailure(SignedValueFailure());
        // A concurrent run may have recorded its verdict first; that one stands.
        const int verdict = valid ? StatePassed : StateFailed;
        // When the exchange fails, compare_exchange_strong loads the value another run stored into
        // state, so this run returns that run's verdict.
        if (signedValueState.compare_exchange_strong(state, verdict))
            state = verdict;
    }
    return state == StatePassed;
}

bool OfdXmlSignature::CheckDigests()
{
    const SignatureCheck check;
    return CheckDigests(check);
}

bool OfdXmlSignature::CheckDigests(const SignatureCheck &check)
{
    // Unlike Verify, this never touches signedValueState.
    return RunDigestCheck(check) == DigestOutcome::Passed;
}

OfdXmlSignature::DigestOutcome OfdXmlSignature::RunDigestCheck(const SignatureCheck &check)
{
    // A part that cannot be read fails the digest stage at once and records it in digestState.
    if (!EnsureParsed()) {
        SetVerifyFailure(QStringLiteral("签名描述文件缺失或无法解析：%1").arg(GetPath()));
        digestState.store(StateFailed);
        return DigestOutcome::Failed;
    }
    // Reset first, so a run that fails or is stopped shows no note left over from an earlier pass.
    matchedDigestForm.store(-1);
    const DigestOutcome outcome = CheckSm3(check);
    // A stopped run leaves digestState at whatever verdict an earlier run stored.
    if (outcome != DigestOutcome::Cancelled)
        digestState.store(outcome == DigestOutcome::Passed ? StatePassed : StateFailed);
    return outcome;
}

OfdXmlSignature::DigestOutcome OfdXmlSignature::CheckSm3(const SignatureCheck &check)
{
    const XmlNodePtr root = ParsedRoot();
    if (!root) {
        qCWarning(lcModel, "OfdXmlSignature::CheckSm3: _nodeHeader is null");
        SetVerifyFailure(QStringLiteral("签名描述文件无法解析：%1").arg(GetPath()));
        return DigestOutcome::Failed;
    }
    // References is searched at any depth below the root, not only among its direct children.
    const XmlNodePtr references = root->FindDescendant(ReferencesName, XmlSearchDepth::Any());
    if (!references) {
        qCWarning(lcModel, "OfdXmlSignature::CheckSm3: References node not found");
        SetVerifyFailure(QStringLiteral("签名描述中没有被签名文件的列表"));
        return DigestOutcome::Failed;
    }
    const XmlNodeList &children = references->GetChildren();
    // The limit counts every child, including ones CheckReference will later reject for their
    // name.
    if (children.size() > check.GetMaxReferences()) {
        qCWarning(lcModel) << "[OfdXmlSignature::CheckSm3] references above the limit:" << children.size();
        SetVerifyFailure(QStringLiteral("签名引用过多：共%1个被签名文件，超出上限%2个")
                             .arg(children.size())
                             .arg(check.GetMaxReferences()));
        return DigestOutcome::Failed;
    }
    const QString method = references->GetAttribute(CheckMethodName);
    DigestMemo memo{DigestAlgorithm::FromName(method), {}, 0};
    // Both forms are allowed only when the trimmed CheckMethod equals this method exactly.
    memo.bothForms = method.trimmed() == Sm3EitherFormMethod;
    if (!memo.algorithm.IsSupported()) {
        qCWarning(lcModel) << "[OfdXmlSignature::CheckSm3] unsupported CheckMethod" << memo.algorithm.GetName();
        SetVerifyFailure(QStringLiteral("不支持的摘要算法：%1").arg(memo.algorithm.GetName()));
        return DigestOutcome::Failed;
    }
    // The walk ends at the first reference that does not pass, so the recorded failure names that
    // reference. A References with no children passes, and leaves settledForm at -1 and the note
    // empty.
    for (const XmlNodePtr &reference : children) {
        if (check.IsCancelled())
            return DigestOutcome::Cancelled;
        const DigestOutcome outcome = CheckReference(reference, check, memo);
        if (outcome != DigestOutcome::Passed)
            return outcome;
    }
    if (memo.bothForms)
        matchedDigestForm.store(memo.settledForm);
    return DigestOutcome::Passed;
}

OfdXmlSignature::DigestOutcome OfdXmlSignature::CheckReference(const XmlNodePtr &reference,
                                                               const SignatureCheck &check, DigestMemo &memo)
{
    // Any child that is not a Reference fails the whole check.
    if (reference->GetName() != ReferenceName) {
        qCWarning(lcModel) << "[OfdXmlSignature::CheckReference] unexpected node name" << reference->GetName();
        SetVerifyFailure(QStringLiteral("被签名文件的列表中有无法识别的元素：%1").arg(reference->GetName()));
        return DigestOutcome::Failed;
    }
    const QString fileRef = reference->GetAttribute(FileRefName);
    if (fileRef.isEmpty()) {
        qCWarning(lcModel, "[OfdXmlSignature::CheckReference] FileRef attribute is empty");
        SetVerifyFailure(QStringLiteral("被签名文件的列表中有未给出路径的文件"));
        return DigestOutcome::Failed;
    }
    const XmlNodePtr checkValue = reference->GetChild(CheckValueName);
    if (!checkValue) {
        qCWarning(lcModel) << "[OfdXmlSignature::CheckReference] CheckValue node not found for" << fileRef;
        SetVerifyFailure(QStringLiteral("被签名文件没有摘要值：%1").arg(fileRef));
        return DigestOutcome::Failed;
    }
    // Digests are kept by resolved path, so two FileRefs that resolve to the same file are read
    // and digested once. Each is still compared with its own CheckValue.
    const QString path = ResolvePath(fileRef);
    if (!memo.digests.contains(path)) {
        const DigestOutcome taken = DigestFile(path, fileRef, check, memo);
        if (taken != DigestOutcome::Passed)
            return taken;
    }
    if (!MatchesCheckValue(path, checkValue->GetText(), memo)) {
        SetVerifyFailure(QStringLiteral("文件在签名后被修改：%1").arg(fileRef));
        return DigestOutcome::Failed;
    }
    return DigestOutcome::Passed;
}

OfdXmlSignature::DigestOutcome OfdXmlSignature::DigestFile(const QString &path, const QString &fileRef,
                                                           const SignatureCheck &check, DigestMemo &memo)
{
    const QByteArray bytes = ReadFile(path);
    // An empty file is treated the same as a missing one.
    if (bytes.isEmpty()) {
        qCWarning(lcModel) << "[OfdXmlSignature::DigestFile] File not found or empty:" << path << "FileRef:" << fileRef;
        SetVerifyFailure(QStringLiteral("被签名的文件缺失或为空：%1").arg(fileRef));
        return DigestOutcome::Failed;
    }
    // The total is counted across all distinct files of this run and is checked before hashing.
    // With a 10 MiB limit, files of 6 and then 5 MiB fail on the second file without digesting it.
    memo.bytes += bytes.size();
    if (memo.bytes > check.GetMaxDigestBytes()) {
        qCWarning(lcModel) << "[OfdXmlSignature::DigestFile] signed files above the digest limit at" << path;
        SetVerifyFailure(QStringLiteral("签名引用的文件总量过大：超出上限%1 MiB").arg(check.GetMaxDigestBytes() / BytesPerMib));
        return DigestOutcome::Failed;
    }
    const QByteArray digest = memo.algorithm.Digest(bytes, [&check] { return check.IsCancelled(); });
    // Digest polls the check while it works. An empty digest with the check stopped means the run
    // was stopped, not that the file failed.
    if (digest.isEmpty() && check.IsCancelled())
        return DigestOutcome::Cancelled;
    // Stored as base64, so it can be compared directly as text with the CheckValue element's text.
    memo.digests.insert(path, QString::fromLatin1(digest.toBase64()));
    return DigestOutcome::Passed;
}

bool OfdXmlSignature::MatchesCheckValue(const QString &path, const QString &checkValue, DigestMemo &memo)
{
    const int plain = int(DigestForm::Plain);
    const int prefixed = int(DigestForm::SignerPrefixed);
    // The plain form is tried first unless an earlier reference settled the prefixed form. Once a
    // form is settled, every later reference must match that same form.
    if (memo.settledForm != prefixed && memo.digests.value(path) == checkValue) {
        memo.settledForm = plain;
        return true;
    }
    // For example, if the first reference matched plain, a later one that would match only the Z_A
    // form fails here.
    if (!memo.bothForms || memo.settledForm == plain)
        return false;
    // The signer prefix is derived once per run from the signed value's public key. Without it,
    // the reference is reported as modified.
    if (memo.signerPrefix.isEmpty()) {
        const QSharedPointer<OfdSignedValue> signedValue = GetSignedValue();
        memo.signerPrefix = signedValue ? ofd::Sm2::SignerIdentityDigest(signedValue->GetSignerPublicKey()) : QByteArray();
        if (memo.signerPrefix.isEmpty()) {
            qCWarning(lcModel) << "[OfdXmlSignature::MatchesCheckValue] no signer key for the Z_A form of" << path;
            return false;
        }
    }
    if (!memo.prefixedDigests.contains(path)) {
        // The file was read once already, within the limits; it is read again only for this form.
        memo.prefixedDigests.insert(path, QString::fromLatin1(Sm3Digest(memo.signerPrefix + ReadFile(path)).toBase64()));
    }
    if (memo.prefixedDigests.value(path) != checkValue)
        return false;
    memo.settledForm = prefixed;
    return true;
}

QString OfdXmlSignature::GetDigestFormNote() const
{
    // Any value other than the two forms, including -1, gives no note.
    switch (matchedDigestForm.load()) {
    case int(DigestForm::Plain):
        return QStringLiteral("引用摘要按SM3核对");
    case int(DigestForm::SignerPrefixed):
        return QStringLiteral("引用摘要按含签章人Z值的SM3核对");
    default:
        return {};
    }
}

QString OfdXmlSignature::SignedValueFailure()
{
    // The order sets the message: no signed-value path comes first, then an unreadable signed
    // value, then the failure the check recorded.
    const QSharedPointer<OfdSignedValue> signedValue = CurrentSignedValue();
    if (signedValuePath.isEmpty())
        return QStringLiteral("签名描述中没有签名值文件");
    if (!signedValue)
        return QStringLiteral("签名值文件缺失或为空：%1").arg(signedValuePath);
    // The lock is taken because signedValueFailure is written by the signed-value check under
    // checkMutex.
    std::lock_guard<std::mutex> locker(checkMutex);
    return OfdSignedValue::FailureText(signedValueFailure);
}

QString OfdXmlSignature::GetVerifyFailure() const
{
    std::lock_guard<std::mutex> locker(failureMutex);
    return verifyFailure;
}

void OfdXmlSignature::SetVerifyFailure(const QString &text)
{
    // Nothing here clears the text. It keeps the most recent failure until another one replaces
    // it.
    std::lock_guard<std::mutex> locker(failureMutex);
    verifyFailure = text;
}
