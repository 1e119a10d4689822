#ifndef OFDZIPWRITER_H
#define OFDZIPWRITER_H

#include "package/PackageEntry.h"

#include <QBuffer>
#include <QList>
#include <QSharedPointer>

#include <functional>
#include <memory>

class QIODevice;
class QuaZip;

// An in-memory ZIP archive built from queued package entries, in queue order, each deflated
// unless that would pass the reader's compression-ratio limit (then stored). Finish is called
// once; any failure gives empty bytes, never part of an archive.
class OfdZipWriter
{
public:
    OfdZipWriter();
    ~OfdZipWriter();
    OfdZipWriter(const OfdZipWriter &) = delete;
    OfdZipWriter &operator=(const OfdZipWriter &) = delete;

    // The name an entry is written under: without a leading "/", and with "." and ".."
    // segments ("/" or "\\" separated) resolved inside the package, never above its root.
    static QString EntryName(const QString &path);
    // Whether the name holds a ".." segment, which could climb out of the folder it is unpacked into.
    static bool Climbs(const QString &path);

    // Writes the entry's path as EntryName, in the shared record itself.
    void AddFile(const PackageEntryPtr &entry);
    void AddFiles(const PackageEntryList &entries);
    // Whether a queued entry holds exactly these bytes; paths are not compared.
    bool Contains(const QByteArray &data) const;
    bool WriteEntry(const PackageEntry &entry);
    // Writes the named entry of a source archive opened for unzipping at once, still compressed: its bytes,
    // method, CRC and sizes as stored. The bytes are inflated on the way only to check them, so
    // a damaged entry fails (false, with a log line) instead of reaching the new archive.
    bool CopyRawEntry(QuaZip &source, const QString &name);
    QByteArray Finish();

    // Lets tests fail the write of chosen entries: returning false fails that entry. An
    // empty function restores normal writing.
    using EntryWriteHook = std::function<bool(const PackageEntry &entry)>;
    static void SetEntryWriteHook(const EntryWriteHook &hook);

private:
    PackageEntryList entries;
    QBuffer buffer;
    std::unique_ptr<QuaZip> archive;
};

// Copies a readable device into a writable one in chunks; false on a short read or write.
bool CopyIoDevice(QIODevice *source, QIODevice *destination);

#endif // OFDZIPWRITER_H
