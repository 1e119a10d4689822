#ifndef OFDXMLSIGNATUREMANAGE_H
#define OFDXMLSIGNATUREMANAGE_H

#include "model/OfdXml.h"

#include <QList>
#include <QPair>
#include <QSharedPointer>
#include <QString>

class OfdXmlSignature;
class SignatureCheck;

// The Signatures.xml of one document: its signatures in file order. Parsed once while
// the document opens and only read afterwards, so its queries may run on any thread.
class OfdXmlSignatureManage : public OfdXml
{
public:
    OfdXmlSignatureManage();
    ~OfdXmlSignatureManage() override;

    // Keeps the earlier list when the bytes do not parse.
    bool PasrseXml(const QByteArray &bytes) override;
    void AddSignature(const XmlNodePtr &element, int index);

    // The list becomes a copy of the signatures; returns their number.
    int GetSignatures(QList<QSharedPointer<OfdXmlSignature>> &list) const;
    // Appends the signatures with a stamp on the page; returns the list's size.
    int GetPageSignatures(int pageId, QList<QSharedPointer<OfdXmlSignature>> &list) const;
    // Sets the verdict text; true only when every signature has been verified.
    bool VerifyAll(QString &message) const;
    // Verifies every signature in order, skipping null entries: true and "验证成功！" when at
    // least one was verified and none failed; false with "验证失败！" and a line per
    // signature (its reason, or "通过"), or with "文件中没有签章信息！" when there was
    // nothing to verify. A run the check stops ends false with "验证已取消。".
    static QPair<bool, QString> VerifySignatures(const QList<QSharedPointer<OfdXmlSignature>> &signatures);
    static QPair<bool, QString> VerifySignatures(const QList<QSharedPointer<OfdXmlSignature>> &signatures,
                                                 const SignatureCheck &check);

private:
    QList<QSharedPointer<OfdXmlSignature>> signatures;
};

#endif // OFDXMLSIGNATUREMANAGE_H
