/*
 * Checks a ZIP entry's bytes as they are streamed. A stored entry's bytes go straight into a
 * running CRC-32 and byte count. A deflated one is inflated, 64 KiB of output at a time, only to
 * hash and count that output, which is then overwritten. Feed is called in order any number of
 * times. The first failure (unknown method, inflater setup, corrupt data, too many bytes, bytes
 * past the stream's end) stays set. Matches is asked once everything is fed.
 */
#include "package/ZipStreamCheck.h"

#include <zlib.h>

namespace {
enum ZipMethod : int { StoredMethod = 0, DeflatedMethod = Z_DEFLATED };
// Negative window bits make zlib read raw deflate data with no zlib header or trailer, as ZIP
// entries hold it.
const int RawWindowBits = -MAX_WBITS;
const uInt InflateChunkBytes = 65536;
} // namespace

struct ZipStreamCheck::Inflater
{
    z_stream stream{};
    bool ready = false;
    Bytef out[InflateChunkBytes];

    Inflater() { ready = inflateInit2(&stream, RawWindowBits) == Z_OK; }
    ~Inflater()
    {
        if (ready)
            inflateEnd(&stream);
    }
};

ZipStreamCheck::ZipStreamCheck(int method, quint32 crc, quint64 uncompressedSize)
    : expectedCrc(crc)
    , expectedSize(uncompressedSize)
    , crc(quint32(crc32(0, nullptr, 0)))
{
    if (method == DeflatedMethod)
        inflater = std::make_unique<Inflater>();
    failed = (method != StoredMethod && method != DeflatedMethod) || (inflater && !inflater->ready);
}

ZipStreamCheck::~ZipStreamCheck() = default;

bool ZipStreamCheck::Feed(const char *data, qint64 count)
{
    if (failed || count <= 0)
        return !failed;
    if (!inflater) {
        crc = quint32(crc32_z(crc, reinterpret_cast<const Bytef *>(data), size_t(count)));
        size += quint64(count);
        failed = size > expectedSize;
        return !failed;
    }
    // Bytes after the end of the deflate stream mean a damaged entry.
    failed = ended;
    z_stream &stream = inflater->stream;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    stream.avail_in = uInt(count);
    // Runs until the input is used up and no output is left waiting in the inflater.
    do {
        stream.next_out = inflater->out;
        stream.avail_out = InflateChunkBytes;
        const int result = inflate(&stream, Z_NO_FLUSH);
        const uInt produced = InflateChunkBytes - stream.avail_out;
        crc = quint32(crc32_z(crc, inflater->out, produced));
        size += produced;
        ended = result == Z_STREAM_END;
        // Z_BUF_ERROR with no input left only means nothing more can happen until the next Feed;
        // it is not damage.
        const bool starved = result == Z_BUF_ERROR && stream.avail_in == 0;
        failed = (result != Z_OK && !ended && !starved) || size > expectedSize || (ended && stream.avail_in > 0);
        if (starved)
            break;
    } while (!failed && !ended && (stream.avail_in > 0 || stream.avail_out == 0));
    return !failed;
}

bool ZipStreamCheck::Matches() const
{
    // A stored entry has no end marker, so only its size and CRC decide; a deflated one must also
    // have reached its stream end.
    return !failed && (ended || !inflater) && size == expectedSize && crc == expectedCrc;
}
