/*
 * Builds a ZIP archive in a QBuffer with QuaZip: entries are written directly (WriteEntry,
 * CopyRawEntry) or queued with AddFile and written by Finish after them, which then closes the
 * archive and returns the buffer's bytes. Each entry WriteEntry writes is deflated here as a raw
 * stream and handed to QuaZip in raw mode with its own CRC and size, or stored when deflating
 * would pass the reader's ratio limit. A process-wide hook, checked before every write, can fail
 * chosen entries.
 */
#include "package/OfdZipWriter.h"

#include "package/PackageLog.h"
#include "package/ZipStreamCheck.h"
#include "core/OfdFileReader.h"
#include "core/OfdPathHelper.h"

#include <QDateTime>
#include <QRegularExpression>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <zlib.h>

namespace {

const int CopyChunkBytes = 4096;
const int RawCopyChunkBytes = 65536;
const int StoredMethod = 0;
const int DeflateMethod = Z_DEFLATED;
// A negative window size makes zlib produce a raw deflate stream with no zlib header, the form a
// ZIP entry body holds.
const int DeflateWindowBits = -MAX_WBITS;
const int DeflateMemoryLevel = 8;

OfdZipWriter::EntryWriteHook &WriteHook()
{
    static OfdZipWriter::EntryWriteHook hook;
    return hook;
}

// Entries are mostly copied in archive order: the current and the next entry are tried before
// a search from the start, which would make a long package's copy quadratic.
bool SeekEntry(QuaZip &source, const QString &name)
{
    if (source.hasCurrentFile() && OfdFileReader::CurrentEntryName(source) == name)
        return true;
    // Example: after copying entry 4 the current entry is 4, so a request for entry 5 is met by
    // one goToNextFile instead of a scan.
    if (source.hasCurrentFile() && source.goToNextFile() && OfdFileReader::CurrentEntryName(source) == name)
        return true;
    return OfdFileReader::GoToEntry(source, name);
}

// The data as a raw deflate stream (the ZIP entry's body); null when zlib fails.
QByteArray Deflate(const QByteArray &data)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, DeflateMethod, DeflateWindowBits, DeflateMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    // deflateBound gives the largest possible output for this input, so one deflate call with
    // Z_FINISH must complete; anything but Z_STREAM_END is a failure.
    QByteArray packed(int(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(packed.data());
    stream.avail_out = uInt(packed.size());
    const int result = deflate(&stream, Z_FINISH);
    const qint64 written = qint64(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return QByteArray();
    packed.truncate(int(written));
    return packed;
}

// Our reader refuses an entry packed past this ratio as a likely ZIP bomb; such an entry
// (a plain BMP, a blank picture) is stored instead, so that what we write we can read.
bool ReaderAccepts(qint64 uncompressed, qint64 compressed)
{
    // Integer division, guarded by compressed > 0: 1000 bytes packed into 3 give ratio 333; a zero
    // compressed size is never accepted.
    return compressed > 0 && uncompressed / compressed <= OfdFileReader::MaxCompressionRatio;
}

} // namespace

// buffer is declared before archive, so the QuaZip is built on a live buffer and destroyed before
// it.
OfdZipWriter::OfdZipWriter()
    : archive(new QuaZip(&buffer))
{
    // The open result is not kept; WriteEntry's mode check refuses writes when the archive is not
    // open for writing, as after Finish closes it.
    archive->open(QuaZip::mdCreate);
}

OfdZipWriter::~OfdZipWriter() = default;

void OfdZipWriter::SetEntryWriteHook(const EntryWriteHook &hook)
{
    WriteHook() = hook;
}

QString OfdZipWriter::EntryName(const QString &path)
{
    // Example: "a\\..\\b" has its backslashes turned into "/" before normalizing; a name without
    // ".." only loses a leading "/".
    if (Climbs(path))
        return OfdPathHelper::Normalize(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
    return path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
}

bool OfdZipWriter::Climbs(const QString &path)
{
    // Matches ".." only as a whole segment: "../x", "a\\.." and ".." match, "a..b" and "..." do
    // not.
    static const QRegularExpression dotDot(QStringLiteral("(^|[/\\\\])\\.\\.([/\\\\]|$)"));
    return path.contains(dotDot);
}

void OfdZipWriter::AddFile(const PackageEntryPtr &entry)
{
    entry->Path = EntryName(entry->Path);
    entries.append(entry);
}

void OfdZipWriter::AddFiles(const PackageEntryList &list)
{
    for (const PackageEntryPtr &entry : list)
        AddFile(entry);
}

bool OfdZipWriter::Contains(const QByteArray &data) const
{
    for (const PackageEntryPtr &entry : entries) {
        if (entry->Data == data)
            return true;
    }
    return false;
}

bool OfdZipWriter::WriteEntry(const PackageEntry &entry)
{
    const QuaZip::Mode mode = archive->getMode();
    if (mode != QuaZip::mdCreate && mode != QuaZip::mdAppend && mode != QuaZip::mdAdd)
        return false;
    if (WriteHook() && !WriteHook()(entry))
        return false;
    const QByteArray packed = Deflate(entry.Data);
    if (packed.isNull())
        return false;
    const bool deflated = ReaderAccepts(entry.Data.size(), packed.size());
    const QByteArray &body = deflated ? packed : entry.Data;
    QuaZipNewInfo info(entry.Path);
    info.uncompressedSize = quint64(entry.Data.size());
    // The CRC is of the uncompressed data even when the body is deflated, since in raw mode QuaZip
    // writes the given CRC and sizes instead of computing them.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(entry.Data.constData()),
                            uInt(entry.Data.size()));
    QBuffer data;
    data.setData(body);
    data.open(QIODevice::ReadOnly);
    QuaZipFile file(archive.get());
    if (!file.open(QIODevice::WriteOnly, info, nullptr, quint32(crc), deflated ? DeflateMethod : StoredMethod,
                   deflated ? Z_DEFAULT_COMPRESSION : 0, true, DeflateWindowBits, DeflateMemoryLevel,
                   Z_DEFAULT_STRATEGY))
        return false;
    if (!CopyIoDevice(&data, &file) || file.getZipError() != ZIP_OK)
        return false;
    file.close();
    return file.getZipError() == ZIP_OK;
}

bool OfdZipWriter::CopyRawEntry(QuaZip &source, const QString &name)
{
    PackageEntry named;
    named.Path = name;
    if (WriteHook() && !WriteHook()(named))
        return false;
    QuaZipFileInfo64 stored;
    // Encrypted entries are refused, since their raw bytes could not be checked.
    if (!SeekEntry(source, name) || !source.getCurrentFileInfo(&stored) || stored.isEncrypted()) {
        qCWarning(lcPackage) << "[OfdZipWriter::CopyRawEntry] cannot find a readable entry" << name;
        return false;
    }
    QuaZipFile in(&source);
    int method = 0;
    int level = 0;
    if (!in.open(QIODevice::ReadOnly, &method, &level, true))
        return false;
    QuaZipNewInfo info(stored);
    // The source's extra fields may describe its own layout (ZIP64 sizes): the writer adds its own.
    info.extraLocal.clear();
    info.extraGlobal.clear();
    // Written under the same name as queued entries.
    info.name = EntryName(info.name);
    QuaZipFile out(archive.get());
    if (!out.open(QIODevice::WriteOnly, info, nullptr, stored.crc, method, level, true))
        return false;
    // Fed every raw chunk before it is written, so a chunk that fails the check breaks the loop.
    ZipStreamCheck check(method, stored.crc, stored.uncompressedSize);
    char chunk[RawCopyChunkBytes];
    qint64 copied = 0;
    for (qint64 read; (read = in.read(chunk, sizeof chunk)) > 0; copied += read) {
        if (!check.Feed(chunk, read) || out.write(chunk, read) < read)
            break;
    }
    in.close();
    // Three checks: the raw byte count equals the stored compressed size, ZipStreamCheck (given
    // the stored method, CRC and size) reports a match, and the reader saw no error.
    if (copied != qint64(stored.compressedSize) || !check.Matches() || in.getZipError() != UNZ_OK) {
        qCWarning(lcPackage) << "[OfdZipWriter::CopyRawEntry] damaged entry, not copied:" << name;
        return false;
    }
    out.close();
    return out.getZipError() == ZIP_OK;
}

QByteArray OfdZipWriter::Finish()
{
    // Queued entries follow whatever was written directly, in queue order; the first failure
    // abandons the whole archive.
    for (const PackageEntryPtr &entry : qAsConst(entries)) {
        if (!WriteEntry(*entry)) {
            qCWarning(lcPackage) << "[OfdZipWriter::Finish] cannot write entry" << entry->Path;
            return QByteArray();
        }
    }
    archive->close();
    if (archive->getZipError() != ZIP_OK) {
        qCWarning(lcPackage) << "[OfdZipWriter::Finish] cannot close the archive";
        return QByteArray();
    }
    return buffer.data();
}

bool CopyIoDevice(QIODevice *source, QIODevice *destination)
{
    char chunk[CopyChunkBytes];
    while (!source->atEnd()) {
        const qint64 read = source->read(chunk, sizeof chunk);
        if (read <= 0)
            return false;
        if (destination->write(chunk, read) < read)
            return false;
    }
    return true;
}
