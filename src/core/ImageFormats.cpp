/*
 * Maps image format names and leading data bytes to ImageFormatType through one name table and one
 * signature table. Every name passes through NormalizeImageFormatName before it is compared, so
 * aliases and differences of case land on a table's short name. The type-based queries look rows
 * up by enum value. Detection walks the signature list in order and returns the first match.
 */
#include "ImageFormats.h"

#include <QImageReader>

namespace {

// One row per known format; the short name is what ImageFormatFromName matches after normalising
// and what SupportedImageFormatNames lists.
struct FormatNames
{
    ImageFormatType type;
    const char *shortName;
    const char *longName;
};

// The row order sets the order of SupportedImageFormatNames; Unknown has no row, so NamesOf
// returns null for it.
const FormatNames Formats[] = {
    {ImageFormatType::Jpeg, "JPEG", "JPEG (Joint Photographic Experts Group)"},
    {ImageFormatType::Jpeg2000, "JPEG2000", "JPEG 2000 (Advanced JPEG compression)"},
    {ImageFormatType::Png, "PNG", "PNG (Portable Network Graphics)"},
    {ImageFormatType::Tiff, "TIFF", "TIFF (Tagged Image File Format)"},
    {ImageFormatType::Jbig2, "JB2", "JBIG2 (Joint Bi-level Image Experts Group 2)"},
    {ImageFormatType::Gif, "GIF", "GIF (Graphics Interchange Format)"},
    {ImageFormatType::Bmp, "BMP", "BMP (Windows Bitmap)"},
};

// Linear search; null for a type without a row, which the callers turn into the "Unknown" texts.
const FormatNames *NamesOf(ImageFormatType type)
{
    for (const FormatNames &names : Formats) {
        if (names.type == type)
            return &names;
    }
    return nullptr;
}

// A leading byte pattern, the least data length needed before it may match, and the format it
// gives.
struct Signature
{
    QByteArray prefix;
    int minimumSize;
    ImageFormatType type;
};

} // namespace

// Upper-cases and trims before mapping, so " jpg " becomes "JPG" and then "JPEG"; a name without
// an alias comes back only upper-cased and trimmed.
QString NormalizeImageFormatName(const QString &name)
{
    const QString normalized = name.toUpper().trimmed();
    if (normalized == QLatin1String("JPG"))
        return QStringLiteral("JPEG");
    if (normalized == QLatin1String("GBIG2") || normalized == QLatin1String("JBIG2"))
        return QStringLiteral("JB2");
    if (normalized == QLatin1String("TIF"))
        return QStringLiteral("TIFF");
    static const QStringList jpeg2000Aliases = {"JP2", "J2K", "JPX", "JPF"};
    if (jpeg2000Aliases.contains(normalized))
        return QStringLiteral("JPEG2000");
    return normalized;
}

// An empty or unrecognised name gives Unknown.
ImageFormatType ImageFormatFromName(const QString &name)
{
    const QString normalized = NormalizeImageFormatName(name);
    for (const FormatNames &names : Formats) {
        if (normalized == QLatin1String(names.shortName))
            return names.type;
    }
    return ImageFormatType::Unknown;
}

QString ImageFormatName(ImageFormatType type)
{
    const FormatNames *names = NamesOf(type);
    return names ? QString::fromLatin1(names->shortName) : QStringLiteral("Unknown");
}

QString ImageFormatLongName(ImageFormatType type)
{
    const FormatNames *names = NamesOf(type);
    return names ? QString::fromLatin1(names->longName) : QStringLiteral("Unknown format");
}

QString ImageFormatLongNameOf(const QString &name)
{
    return ImageFormatLongName(ImageFormatFromName(name));
}

// Five types answer true; Jpeg2000, Jbig2 and Unknown answer false, and Unknown is false in
// NeedsExtraImageDecoder too.
bool IsQtImageFormat(ImageFormatType type)
{
    switch (type) {
    case ImageFormatType::Jpeg:
    case ImageFormatType::Png:
    case ImageFormatType::Tiff:
    case ImageFormatType::Gif:
    case ImageFormatType::Bmp:
        return true;
    default:
        return false;
    }
}

bool IsQtImageFormatName(const QString &name)
{
    return IsQtImageFormat(ImageFormatFromName(name));
}

bool NeedsExtraImageDecoder(ImageFormatType type)
{
    return type == ImageFormatType::Jpeg2000 || type == ImageFormatType::Jbig2;
}

bool NeedsExtraImageDecoderName(const QString &name)
{
    return NeedsExtraImageDecoder(ImageFormatFromName(name));
}

// Data of three bytes or fewer is Unknown without a look at the table; otherwise the first
// signature in order whose prefix starts the data and whose minimumSize the data reaches wins.
ImageFormatType DetectImageFormat(const QByteArray &bytes)
{
    // Prefixes holding zero bytes are built with an explicit length, because the C-string
    // constructor would stop at the first zero byte.
    static const Signature signatures[] = {
        {QByteArray("BM"), 0, ImageFormatType::Bmp},
        {QByteArray("GIF8"), 0, ImageFormatType::Gif},
        {QByteArray("II*\0", 4), 0, ImageFormatType::Tiff},
        {QByteArray("MM\0*", 4), 0, ImageFormatType::Tiff},
        {QByteArray("\x89PNG"), 0, ImageFormatType::Png},
        {QByteArray("\xFF\xD8\xFF"), 0, ImageFormatType::Jpeg},
        {QByteArray("\0\0\0\x0CjP  ", 8), 12, ImageFormatType::Jpeg2000},
        {QByteArray("\x97JB2\r\n\x1A\n"), 0, ImageFormatType::Jbig2},
    };
    if (bytes.size() <= 3)
        return ImageFormatType::Unknown;
    for (const Signature &signature : signatures) {
        // A 10-byte buffer can only match entries whose minimumSize is at most 10, so the entry
        // needing 12 bytes is skipped even when its prefix matches.
        if (bytes.size() >= signature.minimumSize && bytes.startsWith(signature.prefix))
            return signature.type;
    }
    return ImageFormatType::Unknown;
}

QStringList SupportedImageFormatNames()
{
    QStringList names;
    for (const FormatNames &format : Formats)
        names << QString::fromLatin1(format.shortName);
    return names;
}

// Compares against every name Qt's image readers report, upper-cased, so "jpg" is found when that
// list holds "jpeg".
bool IsImageFormatReadable(const QString &name)
{
    const QString normalized = NormalizeImageFormatName(name);
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    for (const QByteArray &format : readable) {
        if (QString::fromLatin1(format).toUpper() == normalized)
            return true;
    }
    return false;
}
