#ifndef SIGNATURESAVECHECK_H
#define SIGNATURESAVECHECK_H

#include "model/OfdFileManageBase.h"

#include <QSet>
#include <QSharedPointer>
#include <QString>

class OfdFileManage;

// Which signatures of a document a save breaks, and how they leave the package cleanly.
// A signature breaks when a part it signs changes or goes, and a signature that signs the
// files of a broken one breaks with it. Every writer asks this before it writes. GUI thread.
class SignatureSaveCheck
{
public:
    explicit SignatureSaveCheck(const QSharedPointer<OfdFileManage> &document);

    // The document's changed parts as package paths; OFD.xml counts only when it changed
    // beyond the modification date a save stamps on it.
    static QSet<QString> ChangedPartPaths(OfdFileManage &document);

    OfdSignatureList GetSignatures() const { return signatures; }
    OfdSignatureList BrokenBy(const QSet<QString> &changedParts);
    // The signatures a new signature breaks: those that sign the signature list it extends.
    OfdSignatureList BrokenByNewSignature();
    // "新的签章将使文档中已有的 %1 个签章失效：" with a line per signature, then the question.
    static QString NewSignatureQuestion(const OfdSignatureList &broken);
    // True when a signature outside the dropped ones signs the part.
    bool IsSignedByKept(const QString &part, const OfdSignatureList &dropped);
    // Records the removal in the document's changed parts: the signatures' own files and their
    // entries in the signature list; the list and the DocBody's reference to it (in the OFD.xml
    // model, which the caller writes) when none is left. False when the list cannot be read.
    bool RecordRemoval(const OfdSignatureList &dropped);

    // "保存将移除文档中的 %1 个签章，是否继续？"
    static QString RemovalQuestion(int count);
    // The signatures of a package's first DocBody; 0 when it cannot be read.
    static int CountSignaturesInBytes(const QByteArray &packageBytes);

private:
    QSet<QString> SignedParts(const QSharedPointer<OfdXmlSignature> &signature) const;
    // Its Signature.xml, signed value and seal file.
    static QSet<QString> NamedFiles(const QSharedPointer<OfdXmlSignature> &signature);
    // Those and the rest of a folder of its own.
    QSet<QString> OwnFiles(const QSharedPointer<OfdXmlSignature> &signature) const;
    QString SignaturesListPath() const;

    QSharedPointer<OfdFileManage> document;
    OfdSignatureList signatures;
};

#endif // SIGNATURESAVECHECK_H
