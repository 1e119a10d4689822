#ifndef IMAGEDECODING_H
#define IMAGEDECODING_H

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSharedPointer>
#include <QSize>
#include <QString>

#include <cstddef>

// Decoding of OFD image resources and the pixel operations that go with it. The
// decoders keep no state and may run on any thread (preloading decodes off the GUI
// thread); QImage only, never QPixmap.

// The format the bytes are in: the one recognised from their first bytes ("JB2" for a
// JBIG2 file header), else the normalised name (embedded JBIG2 streams have no header).
QString ResolveImageFormatName(const QString &formatName, const QByteArray &bytes);

// Decodes the first page of JBIG2 bytes in-process and returns it as a PBM image; empty
// for anything that is not a decodable page. Bytes without the JBIG2 file header are taken
// as an embedded stream; global segments come either within the bytes (page association 0)
// or as a separate globals stream. All the decoder's memory, for the globals and the page
// together, is bounded by Jbig2MemoryLimitBytes, and pages above
// OfdPageItemImage::MaxImagePixels are refused.
QByteArray DecodeJbig2(const QByteArray &bytes, const QByteArray &globals = QByteArray());
// Room for a page of MaxImagePixels (12.5 MB at a bit a pixel) with a region as large and the
// dictionaries of real documents; it also bounds the pixels a hostile stream makes the decoder
// work through before its page is found too large.
constexpr size_t Jbig2MemoryLimitBytes = size_t(32) * 1024 * 1024;

// True for formats whose decoder reduces the size natively while decoding (JPEG scales
// its blocks down), so a picture shown small costs a fraction of a full decode.
bool IsReducibleImageFormat(const QString &formatName);
// The size a reducible picture of fullSize pixels is decoded at when painted over
// paintedSize device pixels: the full size unless it is well above the painted size, in
// which case the painted size (never above the full size in either direction).
QSize ImageDecodeSize(const QSize &fullSize, const QSize &paintedSize);

// Which formats a valid painted size reduces: those whose decoder reduces natively (page
// images, kept at full size otherwise), or every one (seal pictures, drawn small and often:
// Qt reads a PNG scaled a row at a time, other formats whole and then scaled).
enum class ImageReduction { NativeFormats, AnyFormat };

// The bytes read as an image of the format (JBIG2 through DecodeJbig2, other formats
// through Qt with the format as hint when Qt knows it). Null for empty or undecodable
// bytes and for images above OfdPageItemImage::MaxImagePixels, whose size is read
// before any pixel is decoded. A valid painted size lets the formats of the reduction
// decode at ImageDecodeSize; fullSize, when given, receives the size the header declares.
QImage DecodeImageBytes(const QByteArray &bytes, const QString &formatName, const QSize &paintedSize = QSize(),
                        QSize *fullSize = nullptr, ImageReduction reduction = ImageReduction::NativeFormats);
// The size the header of the bytes declares, read without decoding a pixel: invalid for
// bytes Qt reads no header from and, with the log line of DecodeImageBytes, for a size
// above OfdPageItemImage::MaxImagePixels.
QSize ReadDeclaredImageSize(const QByteArray &bytes, const QString &formatName);
// DecodeImageBytes in QImage::Format_ARGB32_Premultiplied; null on failure.
QSharedPointer<QImage> LoadImageBytes(const QByteArray &bytes, const QString &formatName,
                                      const QSize &paintedSize = QSize(), QSize *fullSize = nullptr);

// Multiplies the alpha of the ARGB32 image by the mask (scaled to the image when the
// sizes differ) and premultiplies the colours; the caller reinterprets the result as
// premultiplied ARGB32. Nothing happens when either image is null.
void ApplyImageMask(QImage &image, const QImage &mask);

// White turns transparent and light tints lose the white they were blended with;
// the result is ARGB32.
QImage RemoveWhiteBackground(const QImage &source);
// PNG at default quality; empty when the image cannot be written (a null image).
QByteArray ImageToPngBytes(const QImage &image);

// Filters on an ARGB32 copy. Near-white means red, green and blue all above 250.
QImage SetImageAlpha(const QImage &source, int alpha);
QImage RecolorNonWhite(const QImage &source, const QColor &color);
QImage BinarizeImage(const QImage &source);
QImage DarkenNonWhite(const QImage &source);
QImage MakeColorTransparent(const QImage &source, const QColor &color);

#endif // IMAGEDECODING_H
