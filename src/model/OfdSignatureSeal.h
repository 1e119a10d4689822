#ifndef OFDSIGNATURESEAL_H
#define OFDSIGNATURESEAL_H

#include "model/Asn1Parser.h"

#include <QByteArray>
#include <QDateTime>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class Asn1Node;
class Asn1Object;
class SealPicture;

// The electronic seal of a signature (GM/T 0031-2014 or GB/T 38540-2020 layout): its
// identifiers, names, dates and picture, read by node id. The seal's own signature is
// not checked here. Parsed once by any thread, then only read.
class OfdSignatureSeal
{
public:
    enum Layout { LayoutNone = 0, LayoutGmt0031 = 1, LayoutGbt38540 = 2 };

    OfdSignatureSeal() = default;

    // True only when the picture is an OFD document or an image whose header reads within the
    // pixel budget of page images; a record whose picture failed still answers its texts.
    bool ParseSeal(const QByteArray &bytes);
    Layout GetLayout() const { return layout; }
    // Null when no picture record was made.
    QSharedPointer<SealPicture> GetPicture() const { return picture; }

    // Empty when the node is absent or has no typed value.
    QString GetEsId() const;
    QString GetVendorId() const;
    QString GetSealName() const;
    QString GetCreateDate() const;
    QString GetValidStart() const;
    QString GetValidEnd() const;
    // The type integer as decimal text.
    QString GetSealType() const;
    // The validity as times; invalid when unread.
    QDateTime GetCreateDateTime() const;
    QDateTime GetValidStartTime() const;
    QDateTime GetValidEndTime() const;

    // Whom the seal is for: the certificates it lists, whole or as digests.
    enum CertificateListKind { CertificatesListed = 1, DigestsListed = 2 };
    CertificateListKind GetCertificateListKind() const;
    // The list's entries: OCTET STRINGs of certificates, or (type, digest) pairs.
    QVector<QSharedPointer<Asn1Node>> GetCertificateEntries() const;
    // The seal maker's certificate and signature bits; empty when absent.
    QByteArray GetMakerCertificate() const;
    QByteArray GetMakerSignature() const;
    // The encoded seal information, which a GB/T 38540 maker's signature covers.
    QByteArray GetSealInfo() const;
    // SEQUENCE of the seal information, the maker's certificate and the algorithm, as
    // encoded, which a GM/T 0031 maker's signature covers; empty when one is absent.
    QByteArray GetSealInfoWithMaker() const;

    static constexpr double BitmapDpi = 600.0;


private:
    bool ParseSealImage();
    QSharedPointer<Asn1Object> GetTypedNode(const QString &nodeId) const;
    QString GetNodeText(const QString &nodeId) const;
    QString GetNodeInt(const QString &nodeId) const;
    QString GetDateText(int layout1Index) const;
    QDateTime GetDateTime(int layout1Index) const;
    QString MakerNode(int child) const;

    Layout layout = LayoutNone;
    QByteArray data;
    Asn1Parser parser;
    QSharedPointer<SealPicture> picture;
};

#endif // OFDSIGNATURESEAL_H
