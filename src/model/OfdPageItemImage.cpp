#include "OfdPageItemImage.h"

#include "core/ImageFormats.h"
#include "core/OfdXmlVocabulary.h"
#include "model/OfdFileManageBase.h"
#include "model/OfdTypeMultiMedia.h"
#include "render/ImageDecoding.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>
#include <QMutexLocker>

namespace {

const QString SubstitutionName = QStringLiteral("Substitution");
const QString ImageMaskName = QStringLiteral("ImageMask");

} // namespace

OfdPageItemImage::OfdPageItemImage() = default;

OfdPageItemImage::~OfdPageItemImage() = default;

void OfdPageItemImage::ParseXml(const XmlNodePtr &element)
{
    if (!element)
        return;
    OfdPageItem::ParseXml(element);
    ResourceID = element->GetAttributeInt(OfdXmlVocabulary::ResourceID, 0);
    Substitution = element->GetAttributeInt(SubstitutionName, 0);
    ImageMask = element->GetAttributeInt(ImageMaskName, 0);
}

void OfdPageItemImage::ParseStream(QXmlStreamReader &reader, const QSharedPointer<OfdFileManageBase> &document)
{
    SetFileManage(document);
    Node = XmlNode::Create();
    enum { Id, Boundary, DrawParamRun, Visible, Ctm, ResourceRun, SubstitutionRun, MaskRun, AlphaRun, RunCount };
    AttributeRun runs[RunCount];
    const QXmlStreamAttributes attributes = reader.attributes();
    ReadAttributeRuns(attributes,
                      {u"ID", u"Boundary", u"DrawParam", u"Visible", u"CTM", u"ResourceID", u"Substitution",
                       u"ImageMask", u"Alpha"},
                      runs);
    ReadCommonRuns(runs[Id], runs[Boundary], runs[DrawParamRun], runs[Visible], runs[Ctm]);
    Alpha = AlphaFromRun(runs[AlphaRun]);
    ResourceID = ParseIntChars(runs[ResourceRun].count, runs[ResourceRun].chars);
    Substitution = ParseIntChars(runs[SubstitutionRun].count, runs[SubstitutionRun].chars);
    ImageMask = ParseIntChars(runs[MaskRun].count, runs[MaskRun].chars);
    ReadStreamChildren(reader, [this](QXmlStreamReader &child) { ReadStreamChild(child, true); });
}

QSharedPointer<OfdTypeMultiMedia> OfdPageItemImage::MediaOf(int id) const
{
    const QSharedPointer<OfdFileManageBase> document = GetFileManage();
    if (id <= 0 || !document)
        return {};
    return document->GetMultiMedia(id, GetOwnerPageId());
}

QSharedPointer<OfdTypeMultiMedia> OfdPageItemImage::GetMultiMedia() const
{
    return MediaOf(ResourceID);
}

QSharedPointer<OfdTypeMultiMedia> OfdPageItemImage::GetSubstitutionMedia() const
{
    return MediaOf(Substitution);
}

QSharedPointer<OfdTypeMultiMedia> OfdPageItemImage::GetMaskMedia() const
{
    return MediaOf(ImageMask);
}

QByteArray OfdPageItemImage::ReadMediaData(const QSharedPointer<OfdTypeMultiMedia> &media) const
{
    const QSharedPointer<OfdFileManageBase> document = GetFileManage();
    if (!media || !document)
        return {};
    return document->ReadFile(media->MediaFile);
}

QByteArray OfdPageItemImage::ReadImageData() const
{
    return ReadMediaData(GetMultiMedia());
}

QByteArray OfdPageItemImage::ReadSubstitutionData() const
{
    return ReadMediaData(GetSubstitutionMedia());
}

QByteArray OfdPageItemImage::ReadMaskData() const
{
    return ReadMediaData(GetMaskMedia());
}

bool OfdPageItemImage::IsDecodableImageFormat(const QString &formatName)
{
    return !NeedsExtraImageDecoderName(formatName);
}

QSharedPointer<QImage> OfdPageItemImage::DecodeImageData(const QByteArray &bytes, const QString &formatName)
{
    if (bytes.isEmpty() || !IsDecodableImageFormat(formatName))
        return {};
    const QString normalized = NormalizeImageFormatName(formatName);
    const QByteArray hint = IsImageFormatReadable(normalized) ? normalized.toLatin1() : QByteArray();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, hint);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > MaxImagePixels) {
        qWarning() << "[OfdPageItemImage::DecodeImageData] Image too large, not decoded:" << size.width()
                   << "x" << size.height();
        return {};
    }
    const auto image = QSharedPointer<QImage>::create();
    if (!reader.read(image.data()))
        return {};
    return image;
}

QSharedPointer<QImage> OfdPageItemImage::DecodeMedia(const QSharedPointer<OfdTypeMultiMedia> &media,
                                                     const QByteArray &bytes) const
{
    if (!media || bytes.isEmpty() || !IsDecodableImageFormat(media->Format))
        return {};
    return DecodeImageData(bytes, media->Format);
}

bool OfdPageItemImage::LoadImage()
{
    QMutexLocker locker(&decodeMutex);
    if (DecodeAttempted)
        return !DecodedImage.isNull();
    DecodeAttempted = true;
    SubstitutionUsed = false;
    return DecodeLocked();
}

bool OfdPageItemImage::DecodeLocked()
{
    QSharedPointer<QImage> image;
    const QSharedPointer<OfdTypeMultiMedia> media = GetMultiMedia();
    const QByteArray bytes = ReadMediaData(media);
    if (media && !bytes.isEmpty()) {
        // Pictures for the extra decoders are left to the image item, substitute included.
        if (!IsDecodableImageFormat(media->Format))
            return false;
        image = DecodeImageData(bytes, media->Format);
    }
    if (!image && Substitution > 0) {
        const QSharedPointer<OfdTypeMultiMedia> substitute = GetSubstitutionMedia();
        image = DecodeMedia(substitute, ReadMediaData(substitute));
        SubstitutionUsed = !image.isNull();
    }
    if (!image)
        return false;
    if (ImageMask > 0) {
        const QSharedPointer<OfdTypeMultiMedia> maskMedia = GetMaskMedia();
        const QSharedPointer<QImage> mask = DecodeMedia(maskMedia, ReadMediaData(maskMedia));
        if (!mask) {
            SubstitutionUsed = false;
            return false;
        }
        QImage masked = image->convertToFormat(QImage::Format_ARGB32);
        ApplyImageMask(masked, *mask);
        masked.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
        *image = masked;
    }
    if (image->format() != QImage::Format_ARGB32_Premultiplied)
        *image = image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    DecodedImage = image;
    return true;
}

QSharedPointer<QImage> OfdPageItemImage::TakeDecodedImage(bool *substitutionUsed)
{
    QMutexLocker locker(&decodeMutex);
    if (substitutionUsed)
        *substitutionUsed = SubstitutionUsed;
    SubstitutionUsed = false;
    QSharedPointer<QImage> image;
    image.swap(DecodedImage);
    return image;
}
