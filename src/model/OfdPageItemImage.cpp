#include "OfdPageItemImage.h"

#include "core/OfdXmlVocabulary.h"
#include "model/ImageDecoding.h"
#include "model/OfdFileManageBase.h"
#include "model/OfdTypeMultiMedia.h"

#include <QDebug>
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

QSharedPointer<QImage> OfdPageItemImage::DecodeMedia(const QSharedPointer<OfdTypeMultiMedia> &media,
                                                     const QByteArray &bytes) const
{
    // JBIG2 goes through jbig2dec here too, so preloading takes that work off the GUI thread.
    return media ? LoadImageBytes(bytes, media->Format) : QSharedPointer<QImage>();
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
    const QSharedPointer<OfdTypeMultiMedia> media = GetMultiMedia();
    QSharedPointer<QImage> image = DecodeMedia(media, ReadMediaData(media));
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
