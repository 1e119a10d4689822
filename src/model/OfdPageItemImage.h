#ifndef OFDPAGEITEMIMAGE_H
#define OFDPAGEITEMIMAGE_H

#include "model/DecodedImageCache.h"
#include "model/OfdPageItem.h"

#include <QByteArray>
#include <QImage>

class OfdTypeMultiMedia;

// An "ImageObject": the multimedia resources of its picture, substitute and mask,
// and the picture decoded ahead of painting.
class OfdPageItemImage : public OfdPageItem
{
public:
    // Pictures above this many pixels are not decoded.
    static constexpr qint64 MaxImagePixels = 100 * 1000 * 1000;

    OfdPageItemImage();
    ~OfdPageItemImage() override;

    int GetType() const override { return TypeImage; }
    void ParseXml(const XmlNodePtr &element) override;
    // The reader stands on the "ImageObject" start element; reads through its end.
    void ParseStream(QXmlStreamReader &reader, const QSharedPointer<OfdFileManageBase> &document);

    QSharedPointer<OfdTypeMultiMedia> GetMultiMedia() const;
    QSharedPointer<OfdTypeMultiMedia> GetSubstitutionMedia() const;
    QSharedPointer<OfdTypeMultiMedia> GetMaskMedia() const;
    QByteArray ReadImageData() const;
    QByteArray ReadSubstitutionData() const;
    QByteArray ReadMaskData() const;

    // The picture as every painter of the object shows it, decoded for the painted size
    // (invalid: full size): the primary resource (its bytes read unless given), masked when
    // its ImageMask decodes, else the Substitution unmasked. A null image when neither decodes.
    ::DecodedImage DecodePicture(const QSize &paintedSize, const QByteArray &primaryBytes = QByteArray()) const;
    // Names every resource the picture is decoded from, as the document's picture cache keys it.
    QString PictureKey() const;
    // The Substitution and ImageMask pictures on their own; null, with a warning naming what
    // failed, when missing or undecodable.
    QSharedPointer<QImage> DecodeSubstitution() const;
    QSharedPointer<QImage> DecodeMask() const;

    // Decodes the picture once at full size through the document's picture cache and keeps
    // it; true when a picture is held. A picture whose ImageMask does not decode is not kept.
    bool LoadImage();
    // Hands the decoded picture, with the bytes and format it came from, out and forgets it;
    // decoding is not tried again. A null image when none is held.
    ::DecodedImage TakeDecodedPicture();

    int ResourceID = 0;
    int Substitution = 0;
    int ImageMask = 0;

private:
    QSharedPointer<OfdTypeMultiMedia> MediaOf(int id) const;
    QByteArray ReadMediaData(const QSharedPointer<OfdTypeMultiMedia> &media) const;
    bool DecodePrimary(const OfdTypeMultiMedia &media, const QByteArray &bytes, const QSize &paintedSize,
                       ::DecodedImage &picture) const;
    struct ResourceWarnings;
    static const ResourceWarnings substitutionWarnings;
    static const ResourceWarnings maskWarnings;
    QSharedPointer<QImage> DecodeNamed(const QSharedPointer<OfdTypeMultiMedia> &media, const QByteArray &bytes, int id,
                                       const ResourceWarnings &warnings) const;

    mutable QMutex decodeMutex;
    ::DecodedImage Decoded;
    bool DecodeAttempted = false;
};

#endif // OFDPAGEITEMIMAGE_H
