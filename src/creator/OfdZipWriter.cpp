/*
 * Collects package entries in memory and, on Finish, writes them into a zip archive held in an
 * in-memory buffer. The constructor opens the archive for creation. AddFile only queues entries,
 * and Finish deflates them in the order they were added, closes the archive and returns its bytes.
 * A hook shared by every writer can refuse any entry, which fails the whole Finish.
 */
#include "creator/OfdZipWriter.h"

#include "creator/CreatorLog.h"

#include <QDateTime>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <zlib.h>

namespace {

const int CopyChunkBytes = 4096;
const int DeflateMethod = Z_DEFLATED;
// Negative window bits make zlib produce raw deflate data without its own header, which is the
// form a zip entry stores.
const int DeflateWindowBits = -MAX_WBITS;
const int DeflateMemoryLevel = 8;

// A function-local static, so one hook serves every writer and is constructed on first use.
OfdZipWriter::EntryWriteHook &WriteHook()
{
    static OfdZipWriter::EntryWriteHook hook;
    return hook;
}

} // namespace

OfdZipWriter::OfdZipWriter()
    : archive(new QuaZip(&buffer))
{
    archive->open(QuaZip::mdCreate);
}

OfdZipWriter::~OfdZipWriter() = default;

void OfdZipWriter::SetEntryWriteHook(const EntryWriteHook &hook)
{
    WriteHook() = hook;
}

void OfdZipWriter::AddFile(const PackageEntryPtr &entry)
{
    // Zip entry names are relative, so a leading slash is dropped.
    if (entry->Path.startsWith(QLatin1Char('/')))
        entry->Path.remove(0, 1);
    entries.append(entry);
}

void OfdZipWriter::AddFiles(const PackageEntryList &list)
{
    for (const PackageEntryPtr &entry : list)
        AddFile(entry);
}

// Compares by content only, not by path.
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
    // A hook returning false fails this entry before anything is written for it.
    if (WriteHook() && !WriteHook()(entry))
        return false;
    QBuffer data;
    data.setData(entry.Data);
    data.open(QIODevice::ReadOnly);
    QuaZipFile file(archive.get());
    const QuaZipNewInfo info(entry.Path);
    if (!file.open(QIODevice::WriteOnly, info, nullptr, 0, DeflateMethod, Z_DEFAULT_COMPRESSION, false,
                   DeflateWindowBits, DeflateMemoryLevel, Z_DEFAULT_STRATEGY))
        return false;
    // A failed copy returns before close, so the entry is not completed.
    if (!CopyIoDevice(&data, &file) || file.getZipError() != ZIP_OK)
        return false;
    file.close();
    return file.getZipError() == ZIP_OK;
}

// The first entry that fails ends the call with an empty array. The archive is closed before the
// buffer is read, because closing writes the zip's central directory.
QByteArray OfdZipWriter::Finish()
{
    for (const PackageEntryPtr &entry : qAsConst(entries)) {
        if (!WriteEntry(*entry)) {
            qCWarning(lcCreator) << "[OfdZipWriter::Finish] cannot write entry" << entry->Path;
            return QByteArray();
        }
    }
    archive->close();
    if (archive->getZipError() != ZIP_OK) {
        qCWarning(lcCreator) << "[OfdZipWriter::Finish] cannot close the archive";
        return QByteArray();
    }
    return buffer.data();
}

// Copies in chunks of 4096 bytes. A read of zero or less before the end, or a short write, counts
// as failure.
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
