/*
 * Reads an image object's three resource IDs (primary picture, Substitution, ImageMask) from
 * either a DOM element or a streaming reader, resolves each ID to a multimedia resource of the
 * owning page, and decodes the picture. DecodePicture tries the primary resource first, masking it
 * when an ImageMask decodes, and falls back to the Substitution only when the primary fails.
 * LoadImage runs that decode once, at full size, through the document's picture cache keyed by
 * PictureKey, and keeps the result under decodeMutex until TakeDecodedPicture hands it out.
 * Without a document the cache is skipped and the picture is decoded directly.
 */
#include "OfdPageItemImage.h"

#include "core/OfdXmlVocabulary.h"
#include "core/ImageFormats.h"
#include "model/ImageDecoding.h"
#include "model/ModelLog.h"
#include "model/OfdFileManageBase.h"
#include "model/OfdTypeMultiMedia.h"

#include <QDebug>
#include <QMutexLocker>

namespace {

// Attribute names read by ParseXml; ParseStream matches the same names as literals.
const QString SubstitutionName = QStringLiteral("Substitution");
const QString ImageMaskName = QStringLiteral("ImageMask");

// The picture cache's name of a resource: a picture held in memory has no file yet, so its
// resource ID and size name it.
QString MediaFileOf(const QSharedPointer<OfdTypeMultiMedia> &media)
{
    // No resource gives an empty name, so a picture key still has both of its separators.
    if (!media)
        return QString();
    // For example, ID 7 held as 2048 bytes with no file is named "#7:2048"; a resource that has a
    // file name keeps that name even if it also holds bytes.
    if (media->MediaFile.isEmpty() && !media->MediaBytes.isEmpty())
        return QStringLiteral("#%1:%2").arg(media->ID).arg(media->MediaBytes.size());
    return media->MediaFile;
}

} // namespace

OfdPageItemImage::OfdPageItemImage() = default;

OfdPageItemImage::~OfdPageItemImage() = default;

void OfdPageItemImage::ParseXml(const XmlNodePtr &element)
{
    if (!element)
        return;
    OfdPageItem::ParseXml(element);
    // Absent IDs read as 0, which MediaOf treats as no resource.
    ResourceID = element->GetAttributeInt(OfdXmlVocabulary::ResourceID, 0);
    Substitution = element->GetAttributeInt(SubstitutionName, 0);
    ImageMask = element->GetAttributeInt(ImageMaskName, 0);
}

void OfdPageItemImage::ParseStream(QXmlStreamReader &reader, const QSharedPointer<OfdFileManageBase> &document)
{
    SetFileManage(document);
    Node = XmlNode::Create();
    // The enum order must match the name list given to ReadAttributeRuns below, since runs[k]
    // receives the attribute at position k of that list.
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
    // Every child goes to the common child reader; this class reads no child element itself.
    ReadStreamChildren(reader, [this](QXmlStreamReader &child) { ReadStreamChild(child, true); });
}

QSharedPointer<OfdTypeMultiMedia> OfdPageItemImage::MediaOf(int id) const
{
    const QSharedPointer<OfdFileManageBase> document = GetFileManage();
    // IDs of 0 or below mean no resource, and the owner page ID goes with every lookup.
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
    // A picture added since the document was opened is in memory until a save writes it.
    if (!media->MediaBytes.isEmpty())
        return media->MediaBytes;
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

// Log prefixes for DecodeNamed's three failure points, in the order it checks them: no resource
// for the ID, empty bytes, decode failure.
struct OfdPageItemImage::ResourceWarnings
{
    const char *noMedia;
    const char *noData;
    const char *failed;
};

const OfdPageItemImage::ResourceWarnings OfdPageItemImage::substitutionWarnings{
    "Substitution media info not found, ID:", "Substitution image data empty, File:",
    "Failed to load substitution image:"};
const OfdPageItemImage::ResourceWarnings OfdPageItemImage::maskWarnings{
    "Image mask media info not found, ID:", "Image mask data empty, File:", "Failed to load image mask:"};

QString OfdPageItemImage::PictureKey() const
{
    // The order is primary|mask|substitution, so "img.png" with no mask or substitute keys as
    // "img.png||", and items sharing all three resources share one cache entry.
    return MediaFileOf(GetMultiMedia()) + QLatin1Char('|') + MediaFileOf(GetMaskMedia()) + QLatin1Char('|')
        + MediaFileOf(GetSubstitutionMedia());
}

::DecodedImage OfdPageItemImage::DecodePicture(const QSize &paintedSize, const QByteArray &primaryBytes) const
{
    ::DecodedImage picture;
    const QSharedPointer<OfdTypeMultiMedia> media = GetMultiMedia();
    // With no primary resource nothing is read and given bytes are ignored; given bytes spare a
    // second read when the caller already holds them.
    const QByteArray bytes = !media ? QByteArray() : !primaryBytes.isEmpty() ? primaryBytes : ReadImageData();
    // Non-empty bytes only come about when media exists, which is what lets *media be dereferenced
    // here.
    if (!bytes.isEmpty() && DecodePrimary(*media, bytes, paintedSize, picture))
        return picture;
    // The Substitution is tried only when the primary resource is absent, empty or fails to
    // decode.
    if (Substitution <= 0)
        return {};
    const QSharedPointer<OfdTypeMultiMedia> substituteMedia = GetSubstitutionMedia();
    // A failed DecodePrimary may already have written data, format and fullSize, so the picture is
    // reset before the substitute fills it.
    picture = ::DecodedImage();
    picture.data = substituteMedia ? ReadSubstitutionData() : QByteArray();
    // The substitute is decoded at its own full size, not for paintedSize, and is never masked.
    const QSharedPointer<QImage> substitute =
        DecodeNamed(substituteMedia, picture.data, Substitution, substitutionWarnings);
    if (!substitute)
        return {};
    picture.image = *substitute;
    // substituteMedia is non-null here, because DecodeNamed returns null without it.
    picture.format = ResolveImageFormatName(substituteMedia->Format, picture.data);
    picture.fullSize = substitute->size();
    picture.substitution = true;
    return picture;
}

bool OfdPageItemImage::DecodePrimary(const OfdTypeMultiMedia &media, const QByteArray &bytes, const QSize &paintedSize,
                                     ::DecodedImage &picture) const
{
    // The declared Format is resolved against the bytes; JBIG2 is first turned into data loaded as
    // PBM, and data and format record what was actually loaded.
    const QString format = ResolveImageFormatName(media.Format, bytes);
    const ImageFormatType type = ImageFormatFromName(format);
    const bool jbig2 = type == ImageFormatType::Jbig2;
    picture.data = jbig2 ? DecodeJbig2(bytes) : bytes;
    picture.format = jbig2 ? QStringLiteral("PBM") : format;
    // The loader decodes for paintedSize and reports the resource's own dimensions through
    // fullSize.
    const QSharedPointer<QImage> decoded = LoadImageBytes(picture.data, picture.format, paintedSize, &picture.fullSize);
    if (!decoded) {
        // Asked only on failure: the question loads every image plugin Qt has.
        if (IsQtImageFormat(type) && !IsImageFormatReadable(format))
            qCWarning(lcModel) << "Format" << format << "may not be supported by Qt image plugins";
        qCWarning(lcModel) << "Failed to load primary image:"
                           << "Format:" << media.Format << "Normalized:" << format << "File:" << media.MediaFile
                           << "Size:" << bytes.size() << "bytes";
        return false;
    }
    picture.image = *decoded;
    if (ImageMask < 1)
        return true;
    const QSharedPointer<QImage> mask = DecodeMask();
    if (!mask) {
        picture.maskFailed = true;
        return true;
    }
    // The mask is applied to straight ARGB32 pixels; the result is then only relabelled
    // premultiplied, its pixel values kept as ApplyImageMask left them.
    QImage masked = picture.image.convertToFormat(QImage::Format_ARGB32);
    ApplyImageMask(masked, *mask);
    masked.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    picture.image = masked;
    return true;
}

QSharedPointer<QImage> OfdPageItemImage::DecodeSubstitution() const
{
    if (Substitution <= 0)
        return {};
    const QSharedPointer<OfdTypeMultiMedia> media = GetSubstitutionMedia();
    return DecodeNamed(media, media ? ReadSubstitutionData() : QByteArray(), Substitution, substitutionWarnings);
}

QSharedPointer<QImage> OfdPageItemImage::DecodeMask() const
{
    // ImageMask < 1 is the same test as Substitution <= 0: IDs of 0 or below mean none.
    if (ImageMask < 1)
        return {};
    const QSharedPointer<OfdTypeMultiMedia> media = GetMaskMedia();
    return DecodeNamed(media, media ? ReadMaskData() : QByteArray(), ImageMask, maskWarnings);
}

QSharedPointer<QImage> OfdPageItemImage::DecodeNamed(const QSharedPointer<OfdTypeMultiMedia> &media,
                                                     const QByteArray &bytes, int id,
                                                     const ResourceWarnings &warnings) const
{
    if (!media) {
        qCWarning(lcModel) << warnings.noMedia << id;
        return {};
    }
    if (bytes.isEmpty()) {
        qCWarning(lcModel) << warnings.noData << media->MediaFile;
        return {};
    }
    // Decoded at full size using the declared Format alone, without resolving it against the bytes
    // as the primary path does.
    const QSharedPointer<QImage> decoded = LoadImageBytes(bytes, media->Format);
    if (!decoded)
        qCWarning(lcModel) << warnings.failed << "Format:" << media->Format << "File:" << media->MediaFile;
    return decoded;
}

// Through the document's cache: the image items of the page find the same picture there.
bool OfdPageItemImage::LoadImage()
{
    // decodeMutex serialises LoadImage against TakeDecodedPicture.
    QMutexLocker locker(&decodeMutex);
    // Decoding is tried once per item; later calls, even after a failure or a take, only report
    // whether a picture is still held.
    if (DecodeAttempted)
        return !Decoded.image.isNull();
    DecodeAttempted = true;
    const QSharedPointer<OfdFileManageBase> document = GetFileManage();
    // QSize() asks for full size, so every item with the same PictureKey can reuse one cached
    // picture whatever size it is painted at.
    const auto decode = [this](const QSize &size) { return DecodePicture(size); };
    ::DecodedImage picture = document ? document->GetImageCache().Obtain(PictureKey(), QSize(), decode) : decode(QSize());
    // A picture whose mask did not decode is left to the image item, which decodes it itself.
    if (picture.image.isNull() || picture.maskFailed)
        return false;
    // Kept only on full success; otherwise Decoded stays empty and later calls return false.
    Decoded = picture;
    return true;
}

::DecodedImage OfdPageItemImage::TakeDecodedPicture()
{
    QMutexLocker locker(&decodeMutex);
    ::DecodedImage picture;
    // The swap leaves Decoded default-constructed with a null image, and DecodeAttempted stays
    // true, so LoadImage never decodes again.
    std::swap(picture, Decoded);
    return picture;
}
