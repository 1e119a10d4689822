/*
 * Reads a document's signature list and answers questions about it. A successful parse rebuilds
 * the list from the root's Signature children, in document order. Each child becomes an
 * OfdXmlSignature that shares this part's document index and file manager, with its path resolved
 * from BaseLoc. Queries hand out the shared signature objects or filter them by page.
 * VerifySignatures runs each signature's Verify against one SignatureCheck and turns the results
 * into one message for the user.
 */
#include "OfdXmlSignatureManage.h"

#include "core/OfdXmlVocabulary.h"
#include "model/OfdXmlSignature.h"
#include "model/SignatureCheck.h"

#include <QStringList>

namespace {

const QString SignatureName = QStringLiteral("Signature");

} // namespace

OfdXmlSignatureManage::OfdXmlSignatureManage() = default;

OfdXmlSignatureManage::~OfdXmlSignatureManage() = default;

bool OfdXmlSignatureManage::PasrseXml(const QByteArray &bytes)
{
    if (!OfdXml::PasrseXml(bytes))
        return false;
    // The list is cleared only after the base parse succeeds, so parsing again replaces the
    // signatures and never appends to them.
    signatures.clear();
    // The index counts only Signature children, so other elements leave no gaps: children
    // Signature, X, Signature get indices 0 and 1.
    int index = 0;
    for (const XmlNodePtr &child : ParsedRoot()->GetChildren()) {
        if (child->GetName() == SignatureName)
            AddSignature(child, index++);
    }
    return true;
}

void OfdXmlSignatureManage::AddSignature(const XmlNodePtr &element, int index)
{
    // Each signature is only configured here; nothing in its part is read yet.
    const auto signature = QSharedPointer<OfdXmlSignature>::create();
    signature->SetDocIndex(GetDocIndex());
    signature->SetPath(ResolvePath(element->GetAttribute(OfdXmlVocabulary::BaseLoc)));
    signature->SetFileManage(GetFileManage());
    signature->SetIndex(index);
    signature->SetId(element->GetAttribute(OfdXmlVocabulary::ID));
    signatures.append(signature);
}

int OfdXmlSignatureManage::GetSignatures(QList<QSharedPointer<OfdXmlSignature>> &list) const
{
    // The list's shared pointers are copied, so callers hold the same signature objects as this
    // manager.
    list = signatures;
    return list.size();
}

// The list is not cleared first, so the returned size also counts any entries the caller passed
// in.
int OfdXmlSignatureManage::GetPageSignatures(int pageId, QList<QSharedPointer<OfdXmlSignature>> &list) const
{
    for (const QSharedPointer<OfdXmlSignature> &signature : signatures) {
        if (signature->HasStampOnPage(pageId))
            list.append(signature);
    }
    return list.size();
}

bool OfdXmlSignatureManage::VerifyAll(QString &message) const
{
    const QPair<bool, QString> verdict = VerifySignatures(signatures);
    message = verdict.second;
    return verdict.first;
}

QPair<bool, QString> OfdXmlSignatureManage::VerifySignatures(const QList<QSharedPointer<OfdXmlSignature>> &signatures)
{
    const SignatureCheck check;
    return VerifySignatures(signatures, check);
}

QPair<bool, QString> OfdXmlSignatureManage::VerifySignatures(const QList<QSharedPointer<OfdXmlSignature>> &signatures,
                                                             const SignatureCheck &check)
{
    QStringList lines;
    // The passed signatures whose digests could match in two forms, with the form matched.
    QStringList notes;
    bool allPassed = true;
    for (const QSharedPointer<OfdXmlSignature> &signature : signatures) {
        if (!signature)
            continue;
        const bool passed = signature->Verify(check);
        // Cancellation is checked after each Verify because a stopped run answers false with no
        // verdict, and that false must not be reported as a failure.
        if (check.IsCancelled())
            return {false, QStringLiteral("验证已取消。")};
        allPassed = allPassed && passed;
        // A note is kept only for passed signatures. A failed signature's line carries its
        // recorded failure text instead.
        const QString note = passed ? signature->GetDigestFormNote() : QString();
        const QString verdict = passed ? QStringLiteral("通过") : signature->GetVerifyFailure();
        // The index is zero-based, so the signature at index 0 is shown as the first.
        const QString line = QStringLiteral("第%1个签章：%2")
                                 .arg(QString::number(signature->GetIndex() + 1),
                                      note.isEmpty() ? verdict : QStringLiteral("%1（%2）").arg(verdict, note));
        lines.append(line);
        if (!note.isEmpty())
            notes.append(line);
    }
    // Lines stay empty both for an empty list and for a list of only null entries.
    if (lines.isEmpty())
        return {false, QStringLiteral("文件中没有签章信息！")};
    if (allPassed)
        return {true, (QStringList(QStringLiteral("验证成功！")) + notes).join(QLatin1Char('\n'))};
    return {false, QStringLiteral("验证失败！\n") + lines.join(QLatin1Char('\n'))};
}
