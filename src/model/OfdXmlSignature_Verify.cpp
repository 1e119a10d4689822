#include "OfdXmlSignature.h"

#include "core/OfdContentCrypto.h"
#include "core/XmlSearchDepth.h"
#include "model/OfdSignedValue.h"
#include "model/ModelLog.h"


namespace {

const QString ReferencesName = QStringLiteral("References");
const QString ReferenceName = QStringLiteral("Reference");
const QString FileRefName = QStringLiteral("FileRef");
const QString CheckValueName = QStringLiteral("CheckValue");

} // namespace

bool OfdXmlSignature::Verify()
{
    if (!CheckDigests()) {
        signedValueState.store(StateFailed);
        return false;
    }
    int state = signedValueState.load();
    if (state == StateUnknown) {
        const bool valid = ParseSignDataInner();
        if (!valid)
            SetVerifyFailure(SignedValueFailure());
        // A concurrent run may have recorded its verdict first; that one stands.
        const int verdict = valid ? StatePassed : StateFailed;
        if (signedValueState.compare_exchange_strong(state, verdict))
            state = verdict;
    }
    return state == StatePassed;
}

bool OfdXmlSignature::CheckDigests()
{
    if (!EnsureParsed()) {
        SetVerifyFailure(QStringLiteral("签名描述文件缺失或无法解析：%1").arg(GetPath()));
        digestState.store(StateFailed);
        return false;
    }
    const bool passed = CheckSm3();
    digestState.store(passed ? StatePassed : StateFailed);
    return passed;
}

bool OfdXmlSignature::CheckSm3()
{
    const XmlNodePtr root = ParsedRoot();
    if (!root) {
        qCWarning(lcModel, "OfdXmlSignature::CheckSm3: _nodeHeader is null");
        SetVerifyFailure(QStringLiteral("签名描述文件无法解析：%1").arg(GetPath()));
        return false;
    }
    const XmlNodePtr references = root->FindDescendant(ReferencesName, XmlSearchDepth::Any());
    if (!references) {
        qCWarning(lcModel, "OfdXmlSignature::CheckSm3: References node not found");
        SetVerifyFailure(QStringLiteral("签名描述中没有被签名文件的列表"));
        return false;
    }
    for (const XmlNodePtr &reference : references->GetChildren()) {
        if (!CheckFileSm3(reference))
            return false;
    }
    return true;
}

bool OfdXmlSignature::CheckFileSm3(const XmlNodePtr &reference)
{
    if (reference->GetName() != ReferenceName) {
        qCWarning(lcModel) << "OfdXmlSignature::CheckFileSm3: unexpected node name" << reference->GetName();
        SetVerifyFailure(QStringLiteral("被签名文件的列表中有无法识别的元素：%1").arg(reference->GetName()));
        return false;
    }
    const QString fileRef = reference->GetAttribute(FileRefName);
    if (fileRef.isEmpty()) {
        qCWarning(lcModel, "OfdXmlSignature::CheckFileSm3: FileRef attribute is empty");
        SetVerifyFailure(QStringLiteral("被签名文件的列表中有未给出路径的文件"));
        return false;
    }
    const XmlNodePtr checkValue = reference->GetChild(CheckValueName);
    if (!checkValue) {
        qCWarning(lcModel) << "OfdXmlSignature::CheckFileSm3: CheckValue node not found for" << fileRef;
        SetVerifyFailure(QStringLiteral("被签名文件没有摘要值：%1").arg(fileRef));
        return false;
    }
    const QString path = ResolvePath(fileRef);
    const QByteArray bytes = ReadFile(path);
    if (bytes.isEmpty()) {
        qCWarning(lcModel) << "[CheckFileSm3] File not found or empty:" << path << "FileRef:" << fileRef;
        SetVerifyFailure(QStringLiteral("被签名的文件缺失或为空：%1").arg(fileRef));
        return false;
    }
    if (QString::fromLatin1(Sm3Digest(bytes).toBase64()) != checkValue->GetText()) {
        SetVerifyFailure(QStringLiteral("文件在签名后被修改：%1").arg(fileRef));
        return false;
    }
    return true;
}

QString OfdXmlSignature::SignedValueFailure()
{
    const QSharedPointer<OfdSignedValue> signedValue = CurrentSignedValue();
    if (signedValuePath.isEmpty())
        return QStringLiteral("签名描述中没有签名值文件");
    if (!signedValue)
        return QStringLiteral("签名值文件缺失或为空：%1").arg(signedValuePath);
    return signedValue->GetFailureText();
}

QString OfdXmlSignature::GetVerifyFailure() const
{
    std::lock_guard<std::mutex> locker(failureMutex);
    return verifyFailure;
}

void OfdXmlSignature::SetVerifyFailure(const QString &text)
{
    std::lock_guard<std::mutex> locker(failureMutex);
    verifyFailure = text;
}
