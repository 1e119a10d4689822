#ifndef IMAGEFIXTURE_H
#define IMAGEFIXTURE_H

#include "support/TestSourcePath.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <initializer_list>

// Image test data: a corpus JBIG2 file and JBIG2 streams built segment by segment.
namespace ImageFixture {

// A JBIG2 file (with file header) of a 100 x 100 QR code from the corpus.
inline QByteArray QrCodeJbig2()
{
    QFile file(TestSourcePath(QStringLiteral("model/data/images/qrcode_100.jb2")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The same segments as an embedded stream: without the 8-byte signature, the flags
// byte and the page count.
inline QByteArray WithoutFileHeader(const QByteArray &jbig2File)
{
    return jbig2File.mid(13);
}

// A PBM of 8 x 2 pixels, the top row black and the bottom row white.
inline QByteArray SmallPbm()
{
    return QByteArray("P4\n8 2\n\xff\x00", 9);
}

inline QByteArray BigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

inline QByteArray BigEndian16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// Bits written as '0' and '1' characters, padded with zeros to whole bytes.
inline QByteArray PackBits(const QByteArray &bits)
{
    QByteArray bytes((bits.size() + 7) / 8, '\0');
    for (int i = 0; i < bits.size(); ++i) {
        if (bits.at(i) == '1')
            bytes[i / 8] = char(uchar(bytes.at(i / 8)) | (0x80 >> (i % 8)));
    }
    return bytes;
}

// JBIG2 segment types used here.
enum Jbig2SegmentType : uchar {
    PatternDictionary = 16,
    ImmediateLosslessHalftoneRegion = 23,
    PageInformation = 48,
    EndOfPage = 49,
};

// One segment with a short header: page association and referred-to numbers in one byte each.
inline QByteArray Jbig2Segment(quint32 number, Jbig2SegmentType type, uchar page, const QByteArray &data,
                               std::initializer_list<uchar> referred = {})
{
    QByteArray segment = BigEndian32(number);
    segment += char(type);
    segment += char(referred.size() << 5);
    for (const uchar reference : referred)
        segment += char(reference);
    segment += char(page);
    return segment + BigEndian32(quint32(data.size())) + data;
}

// Width, height, unknown resolution, white default pixel, no striping.
inline QByteArray PageInformationData(quint32 width, quint32 height)
{
    return BigEndian32(width) + BigEndian32(height) + BigEndian32(0) + BigEndian32(0) + QByteArray(1, '\0')
           + BigEndian16(0);
}

// An embedded stream holding one page of the size and nothing on it.
inline QByteArray BlankPageStream(quint32 width, quint32 height)
{
    return Jbig2Segment(1, PageInformation, 1, PageInformationData(width, height))
           + Jbig2Segment(2, EndOfPage, 1, QByteArray());
}

// MMR end-of-block: two end-of-line codes.
inline QByteArray MmrEndOfBlock()
{
    return QByteArrayLiteral("000000000001000000000001");
}

// A globals stream: a pattern dictionary (segment 1, page 0) of two 8 x 8 patterns, white
// and black, coded as one 16 x 8 MMR bitmap. Row 0 in horizontal mode (white run 8, black
// run 8), rows 1 to 7 as the row above (two vertical-0 codes).
inline QByteArray PatternGlobals()
{
    const QByteArray bits = QByteArrayLiteral("001") + "10011" + "000101" + QByteArray("11").repeated(7)
                            + MmrEndOfBlock();
    const QByteArray dictionary = QByteArray("\x01\x08\x08", 3) + BigEndian32(1) + PackBits(bits);
    return Jbig2Segment(1, PatternDictionary, 0, dictionary);
}

// An embedded page stream of a 16 x 8 page whose left 8 x 8 is a halftone region of one
// grid cell drawing pattern 1 of segment 1, which the page stream does not hold itself:
// black on the left, white on the right once the globals are there.
inline QByteArray HalftonePageStream()
{
    const QByteArray region = BigEndian32(8) + BigEndian32(8) + BigEndian32(0) + BigEndian32(0) + QByteArray(1, '\0');
    // MMR flag; a 1 x 1 grid at the origin stepping 8 pixels; its one grey value, 1, in MMR.
    const QByteArray halftone = region + QByteArray(1, '\x01') + BigEndian32(1) + BigEndian32(1) + BigEndian32(0)
                                + BigEndian32(0) + BigEndian16(8 * 256) + BigEndian16(0)
                                + PackBits(QByteArrayLiteral("0101") + MmrEndOfBlock());
    return Jbig2Segment(2, PageInformation, 1, PageInformationData(16, 8))
           + Jbig2Segment(3, ImmediateLosslessHalftoneRegion, 1, halftone, {1})
           + Jbig2Segment(4, EndOfPage, 1, QByteArray());
}

} // namespace ImageFixture

#endif // IMAGEFIXTURE_H
