#include "core/OfdFileReader.h"

#include "core/CoreLog.h"
#include "core/OfdPackageNames.h"
#include "core/OfdPathHelper.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <libdeflate.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/unzip.h>

#include <memory>

namespace {

// A ZIP's first bytes are a local header or, for an empty archive, the directory's end.
OfdFileReader::OpenFailure FailureOfUnopenedArchive(QIODevice *source)
{
    if (source->size() == 0)
        return OfdFileReader::OpenFailure::Empty;
    // The archive may have closed the device when it gave up.
    if ((!source->isOpen() && !source->open(QIODevice::ReadOnly)) || !source->seek(0))
        return OfdFileReader::OpenFailure::Unreadable;
    const QByteArray head = source->read(4);
    const bool zip = head == QByteArray("PK\x03\x04", 4) || head == QByteArray("PK\x05\x06", 4);
    return zip ? OfdFileReader::OpenFailure::DamagedZip : OfdFileReader::OpenFailure::NotZip;
}

bool IsCacheable(const QByteArray &bytes)
{
    return !bytes.isEmpty() && bytes.size() <= OfdFileReader::MaxCachedBytes;
}

// ZIP record layout: signatures and the offsets of the fields read here.
enum ZipLayout : int {
    EndRecordBytes = 22,
    MaxCommentBytes = 65535,
    EndEntryCountAt = 10,
    EndDirectoryBytesAt = 12,
    EndDirectoryOffsetAt = 16,
    EndCommentBytesAt = 20,
    Zip64LocatorBytes = 20,
    EntryHeaderBytes = 46,
    EntryNameBytesAt = 28,
    EntryExtraBytesAt = 30,
    EntryCommentBytesAt = 32,
};
constexpr quint32 EndSignature = 0x06054b50;
constexpr quint32 Zip64LocatorSignature = 0x07064b50;
constexpr quint32 EntrySignature = 0x02014b50;

quint32 ReadLittle(const QByteArray &bytes, int at, int width)
{
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | uchar(bytes.at(at + i));
    return value;
}

constexpr quint16 DeflatedMethod = 8;
// From this many bytes on, the archive's own name calls cut an entry's name.
constexpr int LongEntryNameBytes = QuaZip::MAX_FILE_NAME_LENGTH - 1;

// Sizes known and within reach: the whole stream is inflated in one call.
bool IsPlainDeflated(const QuaZipFileInfo64 &info)
{
    return info.method == DeflatedMethod && !info.isEncrypted() && info.compressedSize > 0
           && info.compressedSize <= quint64(OfdFileReader::MaxEntryBytes);
}

// Exactly the declared size with the declared checksum, or nothing.
QByteArray InflateWhole(const QByteArray &packed, qint64 declared, quint32 crc)
{
    const std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> inflater(
        libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
    QByteArray bytes(int(declared), Qt::Uninitialized);
    if (!inflater
        || libdeflate_deflate_decompress(inflater.get(), packed.constData(), size_t(packed.size()), bytes.data(),
                                         size_t(bytes.size()), nullptr)
               != LIBDEFLATE_SUCCESS
        || libdeflate_crc32(0, bytes.constData(), size_t(bytes.size())) != crc)
        return QByteArray();
    return bytes;
}

bool IsPlainName(const char *name, int length)
{
    for (int i = 0; i < length; ++i) {
        if (uchar(name[i]) == 0 || uchar(name[i]) >= 0x80)
            return false;
    }
    return true;
}

// Position of the end record in the tail of the package, or -1.
int FindEndRecord(const QByteArray &tail)
{
    for (int at = tail.size() - EndRecordBytes; at >= 0; --at) {
        if (ReadLittle(tail, at, 4) == EndSignature)
            return at;
    }
    return -1;
}

// The entry names read from the central directory in one pass, with where the archive finds
// each (the first of a repeated name). False for anything but a plain directory (ZIP64, names
// outside ASCII, damage): the caller then lists through the archive, which decodes names its
// own way.
template <typename Place>
bool ReadDirectoryNames(QIODevice *source, QStringList *names, QHash<QString, Place> *positions)
{
    const qint64 size = source ? source->size() : 0;
    if (size < EndRecordBytes)
        return false;
    const qint64 tailStart = qMax<qint64>(0, size - EndRecordBytes - MaxCommentBytes);
    if (!source->seek(tailStart))
        return false;
    const QByteArray tail = source->read(size - tailStart);
    const int end = tail.size() == size - tailStart ? FindEndRecord(tail) : -1;
    // A signature inside the comment, or a ZIP64 package, is left to the archive.
    if (end < 0 || end + EndRecordBytes + int(ReadLittle(tail, end + EndCommentBytesAt, 2)) != tail.size()
        || (end >= Zip64LocatorBytes && ReadLittle(tail, end - Zip64LocatorBytes, 4) == Zip64LocatorSignature))
        return false;
    const quint32 entryCount = ReadLittle(tail, end + EndEntryCountAt, 2);
    const qint64 directoryBytes = ReadLittle(tail, end + EndDirectoryBytesAt, 4);
    // Counted back from the end record, as the archive does, so data before the package is allowed.
    const qint64 directoryStart = tailStart + end - directoryBytes;
    // The archive counts an entry's place from the offset the end record states.
    const quint64 statedStart = ReadLittle(tail, end + EndDirectoryOffsetAt, 4);
    if (directoryStart < 0 || !source->seek(directoryStart))
        return false;
    const QByteArray directory = source->read(directoryBytes);
    if (directory.size() != directoryBytes)
        return false;
    QStringList found;
    found.reserve(int(entryCount));
    QHash<QString, Place> places;
    places.reserve(int(entryCount));
    int at = 0;
    for (quint32 index = 0; index < entryCount; ++index) {
        if (at + EntryHeaderBytes > directory.size() || ReadLittle(directory, at, 4) != EntrySignature)
            return false;
        const int nameBytes = int(ReadLittle(directory, at + EntryNameBytesAt, 2));
        const int nameAt = at + EntryHeaderBytes;
        if (nameAt + nameBytes > directory.size() || !IsPlainName(directory.constData() + nameAt, nameBytes))
            return false;
        found.append(QString::fromLatin1(directory.constData() + nameAt, nameBytes));
        if (!places.contains(found.last()))
            places.insert(found.last(), {statedStart + quint64(at), index, true});
        at = nameAt + nameBytes + int(ReadLittle(directory, at + EntryExtraBytesAt, 2))
             + int(ReadLittle(directory, at + EntryCommentBytesAt, 2));
    }
    *names = found;
    *positions = places;
    return true;
}

} // namespace

OfdFileReader::OfdFileReader() = default;

OfdFileReader::~OfdFileReader() = default;

bool OfdFileReader::Open(const QString &filePath)
{
    path = filePath;
    const qint64 size = QFileInfo(filePath).size();
    if (size > MaxPackageBytes) {
        qCWarning(lcCore) << "[OfdFileReader] SECURITY: OFD file too large, rejected:" << size << "bytes (limit"
                   << MaxPackageBytes << ")";
        openFailure = OpenFailure::TooLarge;
        return false;
    }
    Reset();
    auto file = std::make_unique<QFile>();
    openFailure = OpenRegularFile(file.get(), filePath);
    if (openFailure != OpenFailure::None)
        return false;
    device = std::move(file);
    return OpenDevice(device.get());
}

bool OfdFileReader::Open(const QByteArray &bytes)
{
    Reset();
    packageBytes = bytes;
    buffer = std::make_unique<QBuffer>(&packageBytes);
    return OpenDevice(buffer.get());
}

OfdFileReader::OpenFailure OfdFileReader::GetOpenFailure() const
{
    return openFailure;
}

QString OfdFileReader::OpenFailureReason(OpenFailure failure)
{
    switch (failure) {
    case OpenFailure::Empty:
        return QStringLiteral("文件是空的");
    case OpenFailure::TooLarge:
        return QStringLiteral("文件超过 512 MB，无法打开");
    case OpenFailure::NotZip:
        return QStringLiteral("不是OFD文件（不是ZIP文件包）");
    case OpenFailure::DamagedZip:
        return QStringLiteral("文件包已损坏或不完整");
    case OpenFailure::NotRegularFile:
        return QStringLiteral("不是普通文件（可能是管道或设备），无法打开");
    case OpenFailure::Unreadable:
    case OpenFailure::None:
        break;
    }
    return QStringLiteral("无法读取文件（没有读取权限或文件被占用）");
}

bool OfdFileReader::HasRootPart() const
{
    for (const QString &name : entries) {
        const QStringRef bare = name.startsWith(QLatin1Char('/')) ? name.midRef(1) : name.midRef(0);
        if (bare.compare(OfdPackageNames::RootPart, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void OfdFileReader::Reset()
{
    openFailure = OpenFailure::None;
    archive.reset();
    device.reset();
    buffer.reset();
    packageBytes.clear();
}

bool OfdFileReader::OpenDevice(QIODevice *source)
{
    archive = std::make_unique<QuaZip>(source);
    // The device stays open when the archive gives up: a handle opened by descriptor has no name to reopen.
    archive->setAutoClose(false);
    if (!archive->open(QuaZip::mdUnzip)) {
        archive.reset();
        openFailure = FailureOfUnopenedArchive(source);
        return false;
    }
    ListEntries();
    return true;
}

void OfdFileReader::ListEntries()
{
    entries.clear();
    archiveNames.clear();
    encryptIni = false;
    // One read of the directory instead of one archive step per entry: long documents open at once.
    if (!ReadDirectoryNames(buffer ? static_cast<QIODevice *>(buffer.get()) : device.get(), &entries,
                            &archiveNames)) {
        entries.clear();
        archiveNames.clear();
        for (bool more = archive->goToFirstFile(); more; more = archive->goToNextFile()) {
            entries.append(CurrentEntryName(*archive));
            archiveNames.insert(entries.last(), EntryPlace());
        }
    }
    rejectedEntries.clear();
    for (const QString &name : qAsConst(entries)) {
        if (name.endsWith(OfdPackageNames::EncryptMarker, Qt::CaseInsensitive))
            encryptIni = true;
    }
}

void OfdFileReader::SetPath(const QString &filePath)
{
    path = filePath;
}

QString OfdFileReader::GetPath() const
{
    return path;
}

QString OfdFileReader::OpenedFilePath()
{
    QReadLocker readLock(&lock);
    const auto *file = dynamic_cast<QFile *>(device.get());
    if (!file || !file->isOpen())
        return path;
    return QStringLiteral("/proc/self/fd/%1").arg(file->handle());
}

bool OfdFileReader::PathHoldsOpenedFile()
{
    QReadLocker readLock(&lock);
    const auto *file = dynamic_cast<QFile *>(device.get());
    if (!file || !file->isOpen())
        return true;
    struct stat opened {};
    struct stat atPath {};
    if (::fstat(file->handle(), &opened) != 0)
        return true;
    return ::stat(QFile::encodeName(path).constData(), &atPath) == 0 && atPath.st_dev == opened.st_dev
           && atPath.st_ino == opened.st_ino;
}

int OfdFileReader::EntryCount() const
{
    return entries.size();
}

QString OfdFileReader::EntryName(int index) const
{
    return entries.value(index);
}

QStringList OfdFileReader::GetEntryNames() const
{
    return entries;
}

bool OfdFileReader::IsStoredEntry(const QString &name)
{
    QReadLocker readLock(&lock);
    return archiveNames.contains(name) && !overlay.contains(OfdPathHelper::StripLeadingSlash(name));
}

bool OfdFileReader::hasEncryptIni() const
{
    return encryptIni;
}

QByteArray OfdFileReader::GetFileContent(const QString &name)
{
    const QString key = OfdPathHelper::StripLeadingSlash(name);
    QByteArray known;
    {
        QReadLocker readLock(&lock);
        if (FindCachedOrChanged(key, &known))
            return known;
    }
    QWriteLocker writeLock(&lock);
    // Another thread may have read the part while no lock was held.
    if (FindCachedOrChanged(key, &known))
        return known;
    QString cacheKey;
    const QByteArray bytes = ReadEntryResolved(name, &cacheKey);
    if (IsCacheable(bytes))
        cache.Insert(cacheKey, bytes);
    return bytes;
}

bool OfdFileReader::IsRefusedEntry(const QString &name)
{
    QReadLocker readLock(&lock);
    return rejectedEntries.contains(name);
}

qint64 OfdFileReader::CachedBytes() const
{
    return cache.HeldBytes();
}

void OfdFileReader::DropCachedPart(const QString &name)
{
    cache.Remove(OfdPathHelper::StripLeadingSlash(name));
}

// Called with the lock held, for reading at least. A changed part counts even when empty.
bool OfdFileReader::FindCachedOrChanged(const QString &key, QByteArray *bytes)
{
    const auto changed = overlay.constFind(key);
    *bytes = changed != overlay.constEnd() ? changed.value() : cache.Find(key);
    return changed != overlay.constEnd() || !bytes->isNull();
}

QByteArray OfdFileReader::ReadEntryResolved(const QString &name, QString *cacheKey)
{
    const QString key = OfdPathHelper::StripLeadingSlash(name);
    *cacheKey = key;
    QByteArray bytes = GetFileContentInner(name);
    if (bytes.isEmpty())
        bytes = GetFileContentInner(OfdPathHelper::IsAbsolute(name) ? key : OfdPathHelper::EnsureLeadingSlash(name));
    if (!bytes.isEmpty())
        return bytes;
    for (const QString &entry : CaseVariants(key)) {
        qCDebug(lcCore) << "[OfdFileReader] Path case mismatch - requested:" << name << "actual:" << entry;
        // The entry's own key may hold a changed part, which wins over the stored bytes.
        *cacheKey = OfdPathHelper::StripLeadingSlash(entry);
        QByteArray known;
        if (FindCachedOrChanged(*cacheKey, &known))
            return known;
        bytes = GetFileContentInner(entry);
        if (!bytes.isEmpty())
            return bytes;
    }
    return QByteArray();
}

QStringList OfdFileReader::CaseVariants(const QString &key) const
{
    QStringList variants;
    for (const QString &entry : entries) {
        const QString entryKey = OfdPathHelper::StripLeadingSlash(entry);
        if (entryKey == key || entryKey.compare(key, Qt::CaseInsensitive) != 0)
            continue;
        if (!OfdPathHelper::IsSafePath(entryKey)) {
            qCWarning(lcCore) << "[OfdFileReader] SECURITY: Unsafe path in ZIP rejected:" << entry;
            continue;
        }
        variants.append(entry);
    }
    return variants;
}

QByteArray OfdFileReader::GetFileContentInner(const QString &name)
{
    // A name missing from the listing is never looked for in the archive, which would walk every entry.
    if (name.isEmpty() || !archive || !archiveNames.contains(name))
        return QByteArray();
    if (rejectedEntries.contains(name)) {
        qCDebug(lcCore) << "[OfdFileReader] ZIP entry rejected before, not read again:" << name;
        return QByteArray();
    }
    if (!GoToListedEntry(name))
        return QByteArray();
    QuaZipFileInfo64 info;
    const bool known = archive->getCurrentFileInfo(&info);
    const qint64 declared = known ? qint64(info.uncompressedSize) : -1;
    const qint64 compressed = known ? qint64(info.compressedSize) : 0;
    if (known && !EntryWithinLimits(name, declared, compressed))
        return RejectEntry(name);
    if (known && IsPlainDeflated(info))
        return ReadDeflated(name, info);
    QuaZipFile entry(archive.get());
    if (!entry.open(QIODevice::ReadOnly)) {
        qCWarning(lcCore) << "OfdFileReader::GetFileContentInner: failed to open zip entry:" << name;
        return RejectEntry(name);
    }
    QByteArray bytes;
    // One byte past the declared size shows a longer entry without growing the buffer.
    bytes.reserve(int(qBound<qint64>(0, declared, MaxEntryBytes) + 1));
    // The declared size may be missing or wrong, so the read itself is capped too.
    const bool readOk = ReadAtMost(&entry, MaxEntryBytes, &bytes);
    entry.close();
    // Cached parts hold no more than their bytes.
    if (bytes.capacity() > bytes.size() + 1)
        bytes.squeeze();
    if (!EntryWithinLimits(name, bytes.size(), compressed))
        return RejectEntry(name);
    // A short read or a CRC mismatch means a damaged part: never hand on part of it.
    if (!readOk || entry.getZipError() != UNZ_OK || (known && bytes.size() != declared))
        return RejectCorruptEntry(name);
    return bytes.isEmpty() ? QByteArray() : bytes;
}

// Inflating the whole stream at once is about twice as fast as reading through the archive.
// The sizes are known and within limits.
QByteArray OfdFileReader::ReadDeflated(const QString &name, const QuaZipFileInfo64 &info)
{
    const qint64 compressed = qint64(info.compressedSize);
    QuaZipFile entry(archive.get());
    int method = 0;
    int level = 0;
    if (!entry.open(QIODevice::ReadOnly, &method, &level, true)) {
        qCWarning(lcCore) << "[OfdFileReader::ReadDeflated] failed to open zip entry:" << name;
        return RejectEntry(name);
    }
    QByteArray packed;
    packed.reserve(int(compressed) + 1);
    const bool readOk = ReadAtMost(&entry, compressed, &packed) && packed.size() == compressed;
    entry.close();
    const QByteArray bytes = readOk ? InflateWhole(packed, qint64(info.uncompressedSize), info.crc) : QByteArray();
    // A short read, a stream of another length or a CRC mismatch means a damaged part.
    if (bytes.isNull())
        return RejectCorruptEntry(name);
    return bytes.isEmpty() ? QByteArray() : bytes;
}

// Called with the lock held for writing. A bomb shared by many pages would otherwise be
// inflated up to the entry cap again on every request.
QByteArray OfdFileReader::RejectEntry(const QString &name)
{
    rejectedEntries.insert(name);
    return QByteArray();
}

QByteArray OfdFileReader::RejectCorruptEntry(const QString &name)
{
    qCWarning(lcCore) << "[OfdFileReader] Corrupt ZIP entry, rejected:" << name;
    return RejectEntry(name);
}

bool OfdFileReader::EntryWithinLimits(const QString &name, qint64 uncompressed, qint64 compressed)
{
    if (uncompressed > MaxEntryBytes) {
        qCWarning(lcCore) << "[OfdFileReader] SECURITY: ZIP entry too large, rejected:" << name << uncompressed << "bytes";
        return false;
    }
    if (compressed > 0 && uncompressed / compressed > MaxCompressionRatio) {
        qCWarning(lcCore) << "[OfdFileReader] SECURITY: Suspicious compression ratio" << uncompressed / compressed
                   << ":1 for entry" << name << ", rejected";
        return false;
    }
    return true;
}

QByteArray OfdFileReader::ReadPackageFile(const QString &path, OpenFailure *failure)
{
    *failure = OpenFailure::None;
    QByteArray bytes;
    QFile file;
    if (QFileInfo(path).size() > MaxPackageBytes)
        *failure = OpenFailure::TooLarge;
    else if ((*failure = OpenRegularFile(&file, path)) != OpenFailure::None)
        ;
    else if (!ReadAtMost(&file, MaxPackageBytes, &bytes))
        *failure = OpenFailure::Unreadable;
    // The file may have grown since its size was read.
    else if (bytes.size() > MaxPackageBytes)
        *failure = OpenFailure::TooLarge;
    if (*failure != OpenFailure::None) {
        qCWarning(lcCore) << "[OfdFileReader::ReadPackageFile] refused" << path << int(*failure);
        return QByteArray();
    }
    return bytes;
}

QString OfdFileReader::CurrentEntryName(QuaZip &archive)
{
    QuaZipFileInfo64 info;
    return archive.getCurrentFileInfo(&info) ? info.name : QString();
}

// The archive's own search steps through every entry before the one it looks for, reading each
// header: in a package of ten thousand pages a part stored last took tens of milliseconds.
bool OfdFileReader::GoToListedEntry(const QString &name)
{
    const auto listed = archiveNames.constFind(name);
    if (listed != archiveNames.constEnd() && listed->known && (archive->hasCurrentFile() || archive->goToFirstFile())) {
        unz64_file_pos place{listed->directoryOffset, listed->index};
        if (unzGoToFilePos64(archive->getUnzFile(), &place) == UNZ_OK && CurrentEntryName(*archive) == name)
            return true;
    }
    return GoToEntry(*archive, name);
}

bool OfdFileReader::GoToEntry(QuaZip &archive, const QString &name)
{
    // Names that fit the archive's name buffer are found by its own search; longer ones, which
    // it cannot match, by walking the entries.
    if (name.toUtf8().size() < LongEntryNameBytes)
        return archive.setCurrentFile(name);
    for (bool more = archive.goToFirstFile(); more; more = archive.goToNextFile()) {
        if (CurrentEntryName(archive) == name)
            return true;
    }
    return false;
}

OfdFileReader::OpenFailure OfdFileReader::OpenRegularFile(QFile *file, const QString &path)
{
    // Opened without blocking, so that a FIFO cannot hold the caller until a writer comes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return OpenFailure::Unreadable;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        qCWarning(lcCore).noquote() << "[OfdFileReader::OpenRegularFile] not a regular file:" << path;
        return OpenFailure::NotRegularFile;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return OpenFailure::Unreadable;
    }
    return OpenFailure::None;
}

bool OfdFileReader::ReadAtMost(QIODevice *source, qint64 limit, QByteArray *bytes)
{
    constexpr qint64 ChunkBytes = 65536;
    // One byte past the limit is enough to tell that the source is too large.
    while (bytes->size() <= limit) {
        const int before = bytes->size();
        // Room already reserved is filled first, so a buffer sized for the source never grows.
        const qint64 room = bytes->capacity() - before;
        const qint64 wanted = qMin(room > 0 ? room : ChunkBytes, limit + 1 - before);
        bytes->resize(before + int(wanted));
        const qint64 count = source->read(bytes->data() + before, wanted);
        bytes->resize(before + int(qMax<qint64>(count, 0)));
        if (count <= 0)
            return count == 0;
    }
    return true;
}

void OfdFileReader::SetEntryData(const QString &name, const QByteArray &bytes)
{
    QWriteLocker writeLock(&lock);
    const QString key = OverlayKey(name);
    overlay.insert(key, bytes);
    cache.Remove(key);
}

QString OfdFileReader::OverlayKey(const QString &name) const
{
    const QString key = OfdPathHelper::StripLeadingSlash(name);
    for (const QString &entry : entries) {
        if (OfdPathHelper::StripLeadingSlash(entry) == key)
            return key;
    }
    // A part read under another letter case is changed under the entry's own name.
    const QStringList variants = CaseVariants(key);
    return variants.isEmpty() ? key : OfdPathHelper::StripLeadingSlash(variants.first());
}

void OfdFileReader::AddEntryData(const QString &name, const QByteArray &bytes)
{
    QWriteLocker writeLock(&lock);
    const QString key = OfdPathHelper::StripLeadingSlash(name);
    for (int i = 0; i < entries.size(); ++i) {
        if (OfdPathHelper::StripLeadingSlash(entries.at(i)) == key) {
            entries.removeAt(i);
            break;
        }
    }
    overlay.insert(key, bytes);
    cache.Remove(key);
    entries.append(name);
}

QByteArray OfdFileReader::ReadPackageBytes() const
{
    if (!packageBytes.isEmpty())
        return packageBytes;
    QFile file;
    if (OpenRegularFile(&file, path) != OpenFailure::None)
        return QByteArray();
    return file.readAll();
}

void OfdFileReader::Close()
{
    QWriteLocker writeLock(&lock);
    if (!device)
        return;
    if (archive) {
        archive->setAutoClose(false);
        archive.reset();
    }
    device->close();
}

bool OfdFileReader::ReopenAfterSave()
{
    QWriteLocker writeLock(&lock);
    if (!device || device->isOpen())
        return true;
    return ReopenLocked();
}

bool OfdFileReader::ReopenReplaced()
{
    QWriteLocker writeLock(&lock);
    if (!device || path.isEmpty())
        return false;
    auto file = std::make_unique<QFile>();
    if (OpenRegularFile(file.get(), path) != OpenFailure::None) {
        qCWarning(lcCore) << "[OfdFileReader::ReopenReplaced] cannot open" << path;
        return false;
    }
    if (archive) {
        archive->setAutoClose(false);
        archive.reset();
    }
    device = std::move(file);
    device->close();
    return ReopenLocked();
}

bool OfdFileReader::ReopenLocked()
{
    // A fresh handle by name: the file at the path is the saved one now.
    auto file = std::make_unique<QFile>();
    if (OpenRegularFile(file.get(), path) != OpenFailure::None) {
        qCWarning(lcCore) << "[OfdFileReader::ReopenAfterSave] cannot reopen" << path;
        return false;
    }
    device = std::move(file);
    archive = std::make_unique<QuaZip>(device.get());
    archive->setAutoClose(false);
    if (!archive->open(QuaZip::mdUnzip)) {
        qCWarning(lcCore) << "[OfdFileReader::ReopenAfterSave] cannot reopen ZIP" << path;
        archive.reset();
        // Closed again so that a later attempt tries the file anew instead of reporting success.
        device->close();
        return false;
    }
    // The saved file holds every changed part, so nothing cached from the old package may outlive it.
    overlay.clear();
    cache.Clear();
    rejectedEntries.clear();
    ListEntries();
    return true;
}
