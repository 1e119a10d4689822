#ifndef ICCCMYKTRANSFORM_H
#define ICCCMYKTRANSFORM_H

#include <QByteArray>
#include <QRgb>
#include <QSharedPointer>

// CMYK samples turned into sRGB through the ICC profile a picture carries, by Little CMS,
// relative colorimetric with black point compensation as PDF engines convert pictures.
// Each profile's transform is built once for the process and shared: it is only read while
// converting, so rows of one picture convert side by side on pool threads.
class IccCmykTransform
{
public:
    // The transform for a JPEG of four components with an embedded profile (its ICC_PROFILE
    // chunks, in order); samples count as inverted, 255 for no ink, when an Adobe segment is
    // present, as the library reads them. Null for any other JPEG and for a profile that is
    // incomplete or not a CMYK profile Little CMS reads.
    static QSharedPointer<const IccCmykTransform> ForJpeg(const QByteArray &jpeg);
    // Whether the JPEG has four components and ICC profile chunks, read from its segments
    // alone: ForJpeg then has a profile to build from, unless it is incomplete or unreadable.
    static bool CarriesCmykProfile(const QByteArray &jpeg);
    // The transform of a profile for plain or inverted samples; null as above.
    static QSharedPointer<const IccCmykTransform> ForProfile(const QByteArray &profile, bool inverted);

    ~IccCmykTransform();
    IccCmykTransform(const IccCmykTransform &) = delete;
    IccCmykTransform &operator=(const IccCmykTransform &) = delete;

    // width pixels of four samples each into width opaque pixels.
    void Convert(const uchar *cmyk, int width, QRgb *rgb) const;

private:
    explicit IccCmykTransform(void *transform);
    static QSharedPointer<const IccCmykTransform> Create(const QByteArray &profile, bool inverted);

    void *const handle; // the library's transform
};

#endif // ICCCMYKTRANSFORM_H
