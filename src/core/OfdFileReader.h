#ifndef OFDFILEREADER_H
#define OFDFILEREADER_H

#include "core/OfdPartCache.h"

#include <QByteArray>
#include <QHash>
#include <QReadWriteLock>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class QBuffer;
class QFile;
class QIODevice;
class QuaZip;
struct QuaZipFileInfo64;

// One OFD package opened for reading, from a file or from bytes in memory.
// Parts are read with size limits, recently read small parts are cached within a byte
// budget, and the saving code can lay changed parts over the stored ones. Share it
// through QSharedPointer.
class OfdFileReader
{
public:
    static constexpr qint64 MaxPackageBytes = 536870912;  // 512 MiB
    static constexpr qint64 MaxEntryBytes = 134217728;    // 128 MiB uncompressed
    static constexpr qint64 MaxCompressionRatio = 100;
    static constexpr int MaxCachedBytes = 4194304;        // 4 MiB, the largest part kept after a read
    static constexpr qint64 CacheBudgetBytes = 33554432;  // 32 MiB for all parts kept after reads

    // Why the last Open failed, for a message that tells the user.
    enum class OpenFailure { None, Unreadable, Empty, TooLarge, NotZip, DamagedZip, NotRegularFile };

    OfdFileReader();
    ~OfdFileReader();

    bool Open(const QString &path);
    bool Open(const QByteArray &packageBytes);
    OpenFailure GetOpenFailure() const;
    // The reason of a failed Open in the words a user is told.
    static QString OpenFailureReason(OpenFailure failure);
    // Whether the package lists its root part "OFD.xml" (any letter case).
    bool HasRootPart() const;

    void SetPath(const QString &path);
    QString GetPath() const;
    // A path that opens the very file the reader holds open, even once the file at GetPath was
    // replaced or a link on the way swapped; GetPath while no file is open.
    QString OpenedFilePath();
    // Whether the file at GetPath is still the one the reader holds open (true while none is).
    bool PathHoldsOpenedFile();

    int EntryCount() const;
    QString EntryName(int index) const;
    QStringList GetEntryNames() const;
    // Whether the entry's bytes are the archive's own: stored under exactly this name, with no
    // changed part laid over it, so that they may be copied as stored.
    bool IsStoredEntry(const QString &name);
    // Set when the package holds an "encrypt.ini" entry (any letter case).
    bool hasEncryptIni() const;

    QByteArray GetFileContent(const QString &name);
    // Whether a read of the entry was refused (over the size or compression limits, or damaged),
    // so that its empty content is not taken for an empty file.
    bool IsRefusedEntry(const QString &name);
    // Bytes held by the parts kept after reads (changed parts not counted).
    qint64 CachedBytes() const;
    // Forgets the bytes kept from reading a part whose reader has parsed it; a changed part stays.
    void DropCachedPart(const QString &name);
    void SetEntryData(const QString &name, const QByteArray &bytes);
    void AddEntryData(const QString &name, const QByteArray &bytes);
    QByteArray ReadPackageBytes() const;

    void Close();
    bool ReopenAfterSave();
    // Reads the file at the path anew after a save replaced it, in one step under the lock so
    // that no reader on another thread finds the package closed; the changed parts and cached
    // parts of the old file are dropped. False (the old file kept open) when the new one fails.
    bool ReopenReplaced();

    // False (with a log line) for an entry too large or too highly compressed to be read.
    static bool EntryWithinLimits(const QString &name, qint64 uncompressed, qint64 compressed);
    // The whole file, read only when within MaxPackageBytes; empty, with the cause in failure
    // (TooLarge or Unreadable), otherwise. The bytes are not checked to be a package.
    static QByteArray ReadPackageFile(const QString &path, OpenFailure *failure);
    // Reads the device to its end into bytes; false on a read error or when it yields more than limit bytes.
    static bool ReadAtMost(QIODevice *device, qint64 limit, QByteArray *bytes);
    // Opens path for reading only when it is a regular file: a FIFO or a device would block or
    // never end. None, NotRegularFile or Unreadable.
    static OpenFailure OpenRegularFile(QFile *file, const QString &path);
    // The archive's current entry's whole name; the archive's own name call cuts names at its
    // 256-byte buffer.
    static QString CurrentEntryName(QuaZip &archive);
    // Makes the named entry current, long names included; false when there is none.
    static bool GoToEntry(QuaZip &archive, const QString &name);

private:
    Q_DISABLE_COPY(OfdFileReader)

    void Reset();
    bool ReopenLocked();
    bool OpenDevice(QIODevice *device);
    void ListEntries();
    QByteArray ReadEntryResolved(const QString &name, QString *cacheKey);
    QByteArray GetFileContentInner(const QString &name);
    QByteArray RejectEntry(const QString &name);
    QByteArray RejectCorruptEntry(const QString &name);
    QByteArray ReadDeflated(const QString &name, const QuaZipFileInfo64 &info);
    // Makes a listed entry current from its place in the directory; else as GoToEntry.
    bool GoToListedEntry(const QString &name);
    QString OverlayKey(const QString &name) const;
    QStringList CaseVariants(const QString &key) const;

    bool FindCachedOrChanged(const QString &key, QByteArray *bytes);

    QString path;
    OpenFailure openFailure = OpenFailure::None;
    QStringList entries;
    // Where the archive finds an entry: known when the directory was read in one pass.
    struct EntryPlace
    {
        quint64 directoryOffset = 0;
        quint64 index = 0;
        bool known = false;
    };
    // The names stored in the archive with their places, for lookups without walking it.
    QHash<QString, EntryPlace> archiveNames;
    // Entries refused once (too large, too compressed, damaged), never inflated again while
    // this package is open; guarded by the lock.
    QSet<QString> rejectedEntries;
    bool encryptIni = false;
    // Declared so that the archive goes first, then the device, buffer and bytes it reads.
    QByteArray packageBytes;
    std::unique_ptr<QBuffer> buffer;
    std::unique_ptr<QIODevice> device;
    std::unique_ptr<QuaZip> archive;
    // Changed parts, keyed by the entry name without a leading "/"; guarded by the lock.
    QHash<QString, QByteArray> overlay;
    QReadWriteLock lock;
    // Parts read from the archive, under the same keys; locks itself.
    OfdPartCache cache{CacheBudgetBytes};
};

#endif // OFDFILEREADER_H
