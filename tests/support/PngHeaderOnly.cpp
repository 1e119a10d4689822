/*
 * Builds a PNG file with the given width and height and no image data: the signature, an IHDR
 * chunk for 8-bit RGBA, an empty IDAT and an IEND. Each chunk is its big-endian data length, its
 * type and data, and a CRC-32 over the type and data.
 */
#include "support/PngHeaderOnly.h"

#include <QtEndian>

namespace {

quint32 Crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray Chunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray bytes(4, 0);
    qToBigEndian<quint32>(quint32(data.size()), bytes.data());
    const QByteArray body = type + data;
    QByteArray crc(4, 0);
    qToBigEndian<quint32>(Crc32(body), crc.data());
    return bytes + body + crc;
}

} // namespace

QByteArray PngHeaderOnly(quint32 width, quint32 height)
{
    QByteArray header(13, 0);
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 6; // RGBA
    // The empty IDAT holds no zlib stream, so only the header's width and height can be read from
    // the file.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", QByteArray())
           + Chunk("IEND", QByteArray());
}
