#ifndef OFDSIGNATURESEAL_H
#define OFDSIGNATURESEAL_H

#include "model/Asn1Parser.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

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

    static constexpr double BitmapDpi = 600.0;


private:
    bool ParseSealImage();
    QSharedPointer<Asn1Object> GetTypedNode(const QString &nodeId) const;
    QString GetNodeText(const QString &nodeId) const;
    QString GetNodeInt(const QString &nodeId) const;
    QString GetDateText(int layout1Index) const;

    Layout layout = LayoutNone;
    QByteArray data;
    Asn1Parser parser;
    QSharedPointer<SealPicture> picture;
};

#endif // OFDSIGNATURESEAL_H
