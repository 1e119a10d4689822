#ifndef OFDPAGEITEMIMAGE_H
#define OFDPAGEITEMIMAGE_H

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

    // Decodes the picture once, with its mask applied; true when a picture is held.
    bool LoadImage();
    // Hands the decoded picture out and forgets it; decoding is not tried again.
    QSharedPointer<QImage> TakeDecodedImage(bool *substitutionUsed = nullptr);

    int ResourceID = 0;
    int Substitution = 0;
    int ImageMask = 0;

private:
    QSharedPointer<OfdTypeMultiMedia> MediaOf(int id) const;
    QByteArray ReadMediaData(const QSharedPointer<OfdTypeMultiMedia> &media) const;
    // The picture of the resource, or empty.
    QSharedPointer<QImage> DecodeMedia(const QSharedPointer<OfdTypeMultiMedia> &media, const QByteArray &bytes) const;
    bool DecodeLocked();

    mutable QMutex decodeMutex;
    QSharedPointer<QImage> DecodedImage;
    bool SubstitutionUsed = false;
    bool DecodeAttempted = false;
};

#endif // OFDPAGEITEMIMAGE_H
