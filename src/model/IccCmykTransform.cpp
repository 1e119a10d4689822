#include "model/IccCmykTransform.h"

#include "model/JpegSegmentWalk.h"
#include "model/ModelLog.h"

#include <QDebug>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QPair>

#include <algorithm>

#include <lcms2.h>

namespace {

// The byte after 0xFF that names a marker.
enum JpegMarker : uchar {
    MarkerFrameFirst = 0xC0,
    MarkerHuffman = 0xC4,
    MarkerJpegExtension = 0xC8,
    MarkerArithmetic = 0xCC,
    MarkerFrameLast = 0xCF,
    MarkerScan = 0xDA,
    MarkerApp2 = 0xE2,
    MarkerApp14 = 0xEE,
};

const QByteArray IccSignature("ICC_PROFILE\0", 12);
const QByteArray AdobeSignature("Adobe");
// Signature, then the chunk's number from 1 and the number of chunks.
constexpr int IccChunkHeader = 14;
// Precision, height and width come before the number of components.
constexpr int FrameComponentsAt = 5;
constexpr int CmykComponents = 4;
// Documents carry one or two profiles; a bound keeps a stream of odd ones from piling up.
constexpr int MaxCachedTransforms = 8;

// QRgb in memory order.
constexpr cmsUInt32Number PixelFormat = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TYPE_BGRA_8 : TYPE_ARGB_8;

// What the segments before the first scan say about the colours.
struct JpegColourSegments
{
    int components = 0;
    bool adobe = false;
    int chunkCount = 0;
    QMap<int, QByteArray> chunks; // by their number
};

bool IsFrameMarker(uchar marker)
{
    return marker >= MarkerFrameFirst && marker <= MarkerFrameLast && marker != MarkerHuffman
        && marker != MarkerJpegExtension && marker != MarkerArithmetic;
}

void NoteSegment(uchar marker, const QByteArray &data, JpegColourSegments *found)
{
    if (IsFrameMarker(marker) && data.size() > FrameComponentsAt) {
        found->components = uchar(data.at(FrameComponentsAt));
    } else if (marker == MarkerApp14 && data.startsWith(AdobeSignature)) {
        found->adobe = true;
    } else if (marker == MarkerApp2 && data.size() > IccChunkHeader && data.startsWith(IccSignature)) {
        found->chunkCount = uchar(data.at(IccChunkHeader - 1));
        found->chunks.insert(uchar(data.at(IccChunkHeader - 2)), data.mid(IccChunkHeader));
    }
}

// False when the bytes do not begin as a JPEG does.
bool ReadColourSegments(const QByteArray &bytes, JpegColourSegments *found)
{
    return WalkJpegSegments(bytes, [&](uchar marker, int at, int end) {
        if (marker == MarkerScan)
            return JpegSegmentStep::Stop;
        NoteSegment(marker, QByteArray::fromRawData(bytes.constData() + at + 4, end - at - 4), found);
        return JpegSegmentStep::Next;
    });
}

// The chunks joined in order; empty when one is missing.
QByteArray JoinChunks(const JpegColourSegments &found)
{
    if (found.chunks.isEmpty() || found.chunks.size() != found.chunkCount || found.chunks.firstKey() != 1
        || found.chunks.lastKey() != found.chunkCount)
        return {};
    QByteArray profile;
    for (const QByteArray &chunk : found.chunks)
        profile += chunk;
    return profile;
}

} // namespace

IccCmykTransform::IccCmykTransform(void *transform) : handle(transform)
{
}

IccCmykTransform::~IccCmykTransform()
{
    cmsDeleteTransform(handle);
}

QSharedPointer<const IccCmykTransform> IccCmykTransform::ForJpeg(const QByteArray &jpeg)
{
    JpegColourSegments found;
    if (!ReadColourSegments(jpeg, &found) || found.components != CmykComponents || found.chunks.isEmpty())
        return {};
    const QByteArray profile = JoinChunks(found);
    if (profile.isEmpty()) {
        qCWarning(lcModel) << "[IccCmykTransform::ForJpeg] Embedded ICC profile incomplete:" << found.chunks.size()
                           << "of" << found.chunkCount << "chunks";
        return {};
    }
    return ForProfile(profile, found.adobe);
}

bool IccCmykTransform::CarriesCmykProfile(const QByteArray &jpeg)
{
    JpegColourSegments found;
    return ReadColourSegments(jpeg, &found) && found.components == CmykComponents && !found.chunks.isEmpty();
}

QSharedPointer<const IccCmykTransform> IccCmykTransform::ForProfile(const QByteArray &profile, bool inverted)
{
    // Never destroyed: pool threads may still convert while the process exits.
    static QMutex *const lock = new QMutex;
    static auto *const transforms = new QHash<QPair<QByteArray, bool>, QSharedPointer<const IccCmykTransform>>;
    const QPair<QByteArray, bool> key(profile, inverted);
    // Held while a transform is built, so that pictures of one profile build it once.
    QMutexLocker locker(lock);
    const auto found = transforms->constFind(key);
    if (found != transforms->constEnd())
        return *found;
    if (transforms->size() >= MaxCachedTransforms)
        transforms->clear();
    // A failure is kept too: it is logged once, not on every decode.
    const QSharedPointer<const IccCmykTransform> created = Create(profile, inverted);
    transforms->insert(key, created);
    return created;
}

QSharedPointer<const IccCmykTransform> IccCmykTransform::Create(const QByteArray &profile, bool inverted)
{
    cmsHPROFILE source = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    if (!source || cmsGetColorSpace(source) != cmsSigCmykData) {
        qCWarning(lcModel) << "[IccCmykTransform::Create] Not a CMYK ICC profile:" << profile.size() << "bytes";
        if (source)
            cmsCloseProfile(source);
        return {};
    }
    cmsHPROFILE target = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform =
        cmsCreateTransform(source, inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8, target, PixelFormat,
                           INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_BLACKPOINTCOMPENSATION);
    cmsCloseProfile(source);
    cmsCloseProfile(target);
    if (!transform) {
        qCWarning(lcModel) << "[IccCmykTransform::Create] No transform from the CMYK ICC profile";
        return {};
    }
    return QSharedPointer<const IccCmykTransform>(new IccCmykTransform(transform));
}

void IccCmykTransform::Convert(const uchar *cmyk, int width, QRgb *rgb) const
{
    if (width < 1)
        return;
    // The library writes the colours and leaves the alpha byte alone.
    std::fill(rgb, rgb + width, QRgb(0xFF000000u));
    cmsDoTransform(handle, cmyk, rgb, cmsUInt32Number(width));
}
