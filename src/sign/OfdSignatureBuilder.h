#ifndef OFDSIGNATUREBUILDER_H
#define OFDSIGNATUREBUILDER_H

#include "core/XmlNode.h"
#include "model/SealPlacement.h"
#include "sign/OfdSignFileEntry.h"
#include "sign/SignRequest.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class OfdFileReader;
class OfdSignBase;

// One signature under construction: for one group of placements of the same seal it updates
// the shared entry list (OFD.xml, the signatures part) and appends the seal file,
// Signature.xml and the signed value the back-end makes over the SM3 digest of that
// Signature.xml. Made, run and dropped for one group.
class OfdSignatureBuilder
{
public:
    OfdSignatureBuilder();

    // The list is copied; its entries stay shared with the caller.
    void SetEntries(const OfdSignFileEntryList &list);
    void SetPassword(const QString &value);
    void SetSealData(const QByteArray &data);
    void SetSignBackend(const QSharedPointer<OfdSignBase> &backend);
    void SetPlacements(const QVector<QSharedPointer<SealPlacement>> &group);
    // Read only when the entry list is empty.
    void SetFileReader(const QSharedPointer<OfdFileReader> &reader);
    OfdSignFileEntryList GetEntries() const;

    // False, with the reason in GetFailure, when no complete signature could be made; the
    // entries may then be half changed and must not be written.
    bool BuildSignature();
    // A text for the user; empty after success.
    QString GetFailure() const;

    OfdSignFileEntryPtr FindEntryOfKind(OfdSignFileKind kind) const;
    QString GetSealId() const;
    // The back-end's signed value; empty on any failure, the reason then in GetFailure.
    QByteArray RequestSignedValue(const QSharedPointer<SignRequest> &request);

    // The signatures part path that OFD.xml names, adding it to the first DocBody when it names
    // none; empty when OFD.xml has no DocBody or DocRoot.
    QString EnsureSignaturesInRoot(const OfdSignFileEntryPtr &root);
    OfdSignFileEntryPtr NewSignaturesEntry(const QString &path) const;
    // Advances the counter of the signatures root; every signature and stamp ID comes from it.
    QString NextSignId();
    // Listed in the signatures part, or already holding files in the package.
    bool IsSignaturePathTaken(const XmlNodePtr &signaturesRoot, const QString &signaturesPath,
                              const QString &candidate) const;
    // Adds a Signature element for a free Sign_N folder; returns its Signature.xml path, or empty.
    QString RegisterSignature(const OfdSignFileEntryPtr &signatures);
    // Appends the seal file (with seal data) and the Signature.xml entries; false when a digest fails.
    bool WriteSignaturePart(const QString &path, QByteArray &bytes, QString &signedValuePath);
    void AddSealEntry(const QString &path);
    void AddStampAnnots(const XmlNodePtr &signedInfo);
    void AddStampAnnot(const XmlNodePtr &signedInfo, const SealPlacement &placement, int pageId);
    void AddRidingStampAnnots(const XmlNodePtr &signedInfo, const SealPlacement &placement,
                              const OfdSignFileEntryList &pages);
    // The signed document's page entries by page index.
    OfdSignFileEntryList GetSortedPages() const;

private:
    bool Fail(const QString &reason);
    void AppendEntry(OfdSignFileKind kind, const QString &path, const QByteArray &content);
    bool AddReferences(const XmlNodePtr &signedInfo);
    void StoreSignaturesRoot();

    QSharedPointer<OfdSignBase> signBackend;
    QByteArray sealData;
    QSharedPointer<OfdFileReader> fileReader;
    QVector<QSharedPointer<SealPlacement>> placements;
    OfdSignFileEntryList entries;
    XmlNodePtr signaturesRoot;
    // The entry the signatures root was read from, written again once the stamps took their IDs.
    OfdSignFileEntryPtr signaturesEntry;
    QSharedPointer<SignRequest> request;
    QString providerCompany = QStringLiteral("company");
    QString providerVersion = QStringLiteral("2.0");
    QString providerName = QStringLiteral("providerName");
    QString password;
    // The document whose signatures part is extended; its pages carry the stamps.
    int docIndex = 0;
    QString failure;
};

#endif // OFDSIGNATUREBUILDER_H
