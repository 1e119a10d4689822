#ifndef OFDSIGNATUREWRITER_H
#define OFDSIGNATUREWRITER_H

#include "model/SealPlacement.h"
#include "sign/OfdSignFileEntry.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class OfdFileReader;
class OfdSignBase;

// Signs a document once per seal placed on its pages and hands back the bytes of the whole new
// package; it never writes to disk. Any failure leaves no package and a reason for the user,
// never a package with part of the signatures or an entry written empty. GUI thread.
class OfdSignatureWriter
{
public:
    // The back-end is made and initialised by the caller, not logged in: the password goes
    // with every request.
    void SetSignBackend(const QSharedPointer<OfdSignBase> &backend);
    void SetFileReader(const QSharedPointer<OfdFileReader> &reader);
    void SetPassword(const QString &password);
    // False, with GetFailure set and no package, when any signature or the package fails.
    bool SignPlacements(const QVector<QSharedPointer<SealPlacement>> &placements);
    // Empty until a signing run succeeded.
    QByteArray GetSignedPackage() const;
    QString GetFailure() const;

    // One group per seal (same Id and SealData), in the order of each seal's first placement.
    static QVector<SealPlacementList> GroupPlacements(const QVector<QSharedPointer<SealPlacement>> &placements);

    // The whole signing run for the page view: a fresh back-end from the configuration,
    // initialised, then the writer. Empty bytes with *error set on any failure.
    static QByteArray SignPackage(const QVector<QSharedPointer<SealPlacement>> &placements,
                                  const QSharedPointer<OfdFileReader> &reader, const QString &password,
                                  QString *error);

private:
    bool Fail(const QString &reason);
    bool SignGroups(const QVector<SealPlacementList> &groups, OfdSignFileEntryList &entries);
    static QByteArray ZipEntries(const OfdSignFileEntryList &entries);

    QSharedPointer<OfdSignBase> signBackend;
    QSharedPointer<OfdFileReader> fileReader;
    QByteArray signedPackage;
    QString password;
    QString failure;
};

// Whether every placement of the group has the placement's seal: the same Id and SealData.
bool GroupHasSameSeal(const SealPlacementList &group, const QSharedPointer<SealPlacement> &placement);

#endif // OFDSIGNATUREWRITER_H
