#ifndef ZIPSTREAMCHECK_H
#define ZIPSTREAMCHECK_H

#include <QtGlobal>

#include <memory>

// Checks a ZIP entry's stored bytes while they are copied still compressed: they are inflated
// (or taken as they are when stored) only to count the size and CRC of what they hold, which
// must equal the entry's header, so a damaged entry never passes as a good one.
class ZipStreamCheck
{
public:
    ZipStreamCheck(int method, quint32 crc, quint64 uncompressedSize);
    ~ZipStreamCheck();
    ZipStreamCheck(const ZipStreamCheck &) = delete;
    ZipStreamCheck &operator=(const ZipStreamCheck &) = delete;

    // False once the bytes cannot be what the header says.
    bool Feed(const char *data, qint64 size);
    // Whether everything fed ended the stream with the header's size and CRC.
    bool Matches() const;

private:
    struct Inflater;
    std::unique_ptr<Inflater> inflater;
    const quint32 expectedCrc;
    const quint64 expectedSize;
    quint32 crc;
    quint64 size = 0;
    bool ended = false;
    bool failed = false;
};

#endif // ZIPSTREAMCHECK_H
