/*
 * Keeps the result of a font-folder scan in one binary file per list of folders and file limit,
 * under the user's generic cache location. The constructor fixes the file path and takes a stamp
 * hashing the path and modification time of every folder and subfolder. Load accepts a cache only
 * under the same stamp, or hands an outdated one back as an earlier result. Save writes only once
 * the folders have been still for kSettleMs. The file holds magic, version, stamp, a payload and
 * the payload's SHA-1; name tables travel inside the payload as one serialized blob that
 * ReadNameTables turns back into records.
 */
#include "FontScanCache.h"

#include "fonts/FontsLog.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

const quint32 kMagic = 0x50464E54;
// Load refuses any other version, so the payload field order written by Save and read by Load must
// change together with this number.
const quint32 kVersion = 5;

void WriteRecords(QDataStream &stream, const QVector<QSharedPointer<FontNameRecord>> &records)
{
    // The count goes first so ReadRecords knows how many records follow.
    stream << qint32(records.size());
    for (const QSharedPointer<FontNameRecord> &record : records)
        stream << record->platformId << record->encodingId << record->languageId << record->nameId << record->text;
}

void ReadRecords(QDataStream &stream, QVector<QSharedPointer<FontNameRecord>> &records)
{
    qint32 count = 0;
    stream >> count;
    // The loop stops once the stream fails, which bounds it even when the count read is wrong.
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        auto record = QSharedPointer<FontNameRecord>::create();
        stream >> record->platformId >> record->encodingId >> record->languageId >> record->nameId >> record->text;
        records.append(record);
    }
}

void WriteFiles(QDataStream &stream, const QVector<FontScanCache::ScannedFile> &files)
{
    stream << qint32(files.size());
    for (const FontScanCache::ScannedFile &file : files) {
        // Field order here must match ReadFiles exactly; faceIndex is written as qint32 so its
        // width is fixed.
        stream << file.path << file.bytes << file.modifiedMs << qint32(file.faces.size());
        for (const FontFileFace &face : file.faces)
            stream << qint32(face.faceIndex) << face.familyNames << face.bold << face.italic << face.simplifiedChinese;
    }
}

// The name tables of every face, in the order of the files and faces.
QByteArray NameTables(const QVector<FontScanCache::ScannedFile> &files)
{
    QByteArray tables;
    QDataStream stream(&tables, QIODevice::WriteOnly);
    // Same stream version as ReadNameTables uses, so the blob reads back.
    stream.setVersion(QDataStream::Qt_5_15);
    for (const FontScanCache::ScannedFile &file : files) {
        for (const FontFileFace &face : file.faces)
            WriteRecords(stream, face.nameRecords);
    }
    return tables;
}

// Stops at the first unreadable entry: the stream status tells.
void ReadFiles(QDataStream &stream, QVector<FontScanCache::ScannedFile> &files)
{
    qint32 fileCount = 0;
    stream >> fileCount;
    for (qint32 i = 0; i < fileCount && stream.status() == QDataStream::Ok; ++i) {
        FontScanCache::ScannedFile file;
        qint32 faceCount = 0;
        stream >> file.path >> file.bytes >> file.modifiedMs >> faceCount;
        for (qint32 j = 0; j < faceCount && stream.status() == QDataStream::Ok; ++j) {
            FontFileFace face;
            qint32 faceIndex = 0;
            // Read into a qint32 first, matching the fixed width WriteFiles used.
            stream >> faceIndex >> face.familyNames >> face.bold >> face.italic >> face.simplifiedChinese;
            face.faceIndex = faceIndex;
            file.faces.append(face);
        }
        files.append(file);
    }
}

// Folders changed within this many milliseconds may change again unseen.
const qint64 kSettleMs = 2000;

// Adds the folder's name and time to the stamp; its time in milliseconds, -1 when it is gone.
qint64 AddFolderTime(QCryptographicHash &hash, const QString &folder)
{
    const QFileInfo info(folder);
    const qint64 time = info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1;
    // Path and time go in as text, ended by a newline so neighbouring entries cannot run together;
    // a missing folder adds -1, so its disappearance or return changes the stamp.
    hash.addData(folder.toUtf8());
    hash.addData(QByteArray::number(time));
    hash.addData("\n", 1);
    return time;
}

} // namespace

FontScanCache::FontScanCache(const QStringList &directories, int fileLimit)
    : directories(directories)
{
    // With no writable cache location, filePath stays empty and no stamp is taken; Load and Save
    // then return false.
    const QString folder = CacheFolder();
    if (folder.isEmpty())
        return;
    // One file per list of folders: tests and the program keep theirs apart.
    const QByteArray key = QCryptographicHash::hash(
        (directories.join(QLatin1Char('\n')) + QLatin1Char('|') + QString::number(fileLimit)).toUtf8(),
        QCryptographicHash::Sha1);
    filePath = folder + QStringLiteral("/fontscan-") + QString::fromLatin1(key.toHex().left(16))
        + QStringLiteral(".bin");
    TakeFolderStamp();
}

QString FontScanCache::CacheFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/pelmoraofd");
}

QString FontScanCache::FilePath() const
{
    return filePath;
}

void FontScanCache::TakeFolderStamp()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Missing folders give -1 and so never raise newest above 0.
    qint64 newest = 0;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString &directory : directories) {
        newest = qMax(newest, AddFolderTime(hash, directory));
        // Every subfolder is walked recursively; only folders are stamped, not the font files in
        // them.
        QDirIterator it(directory, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            newest = qMax(newest, AddFolderTime(hash, it.next()));
    }
    stamp = hash.result();
    // Example: a newest change at now - 1500 ms is within kSettleMs, so settled is false and Save
    // will not write.
    settled = newest < now - kSettleMs;
}

bool FontScanCache::Load(ScanResult &result, ScanResult *earlier) const
{
    QFile file(filePath);
    if (filePath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    QDataStream stream(&file);
    stream.setVersion(QDataStream::Qt_5_15);
    quint32 magic = 0;
    quint32 version = 0;
    QByteArray savedStamp;
    QByteArray payload;
    QByteArray checksum;
    stream >> magic >> version >> savedStamp >> payload >> checksum;
    // A stale stamp is still usable when the caller passes earlier: the loaded data goes there and
    // Load returns false.
    const bool fresh = savedStamp == stamp;
    if (magic != kMagic || version != kVersion || (!fresh && !earlier))
        return false;
    // Lists read from a damaged file could ask for any size: only an intact payload is parsed.
    if (stream.status() != QDataStream::Ok || checksum != QCryptographicHash::hash(payload, QCryptographicHash::Sha1)) {
        qCWarning(lcFonts).noquote() << "[FontScanCache::Load] Damaged cache" << filePath;
        return false;
    }
    QDataStream fields(payload);
    fields.setVersion(QDataStream::Qt_5_15);
    ScanResult loaded;
    qint32 walkedFiles = 0;
    fields >> walkedFiles >> loaded.complete;
    ReadFiles(fields, loaded.files);
    // nameTables stays a serialized blob here; ReadNameTables unpacks it into the faces.
    fields >> loaded.nameTables >> loaded.unreadFiles;
    // unreadFiles holds positions in files; any out of range rejects the whole cache.
    const bool placesValid = std::all_of(loaded.unreadFiles.cbegin(), loaded.unreadFiles.cend(),
                                         [&loaded](int place) { return place >= 0 && place < loaded.files.size(); });
    if (fields.status() != QDataStream::Ok || !placesValid)
        return false;
    loaded.walkedFiles = walkedFiles;
    (fresh ? result : *earlier) = loaded;
    return fresh;
}

bool FontScanCache::Save(const ScanResult &result) const
{
    // Nothing is written while folders changed within kSettleMs of the stamp, so a scan of a
    // folder still being filled is not stored under a stamp that may soon be outdated.
    if (filePath.isEmpty() || !settled || !QDir().mkpath(QFileInfo(filePath).absolutePath()))
        return false;
    QByteArray payload;
    {
        QDataStream fields(&payload, QIODevice::WriteOnly);
        fields.setVersion(QDataStream::Qt_5_15);
        fields << qint32(result.walkedFiles) << result.complete;
        WriteFiles(fields, result.files);
        // When the result carries no blob, one is built from the faces' records, in file and face
        // order.
        fields << (result.nameTables.isEmpty() ? NameTables(result.files) : result.nameTables) << result.unreadFiles;
    }
    // QSaveFile writes to a temporary file and replaces the cache only on commit, so a failed
    // write leaves the previous file in place.
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream stream(&file);
    stream.setVersion(QDataStream::Qt_5_15);
    stream << kMagic << kVersion << stamp << payload << QCryptographicHash::hash(payload, QCryptographicHash::Sha1);
    if (stream.status() != QDataStream::Ok || !file.commit()) {
        qCWarning(lcFonts).noquote() << "[FontScanCache::Save] Cannot write" << filePath;
        return false;
    }
    return true;
}

bool FontScanCache::ReadNameTables(QVector<ScannedFile> &files, const QByteArray &nameTables)
{
    // An empty blob leaves all records untouched and counts as success.
    if (nameTables.isEmpty())
        return true;
    QDataStream stream(nameTables);
    stream.setVersion(QDataStream::Qt_5_15);
    // Records are read back by position, so the files and faces must be in the same number and
    // order as when the blob was written.
    for (ScannedFile &file : files) {
        for (FontFileFace &face : file.faces)
            ReadRecords(stream, face.nameRecords);
    }
    if (stream.status() == QDataStream::Ok)
        return true;
    qCWarning(lcFonts) << "[FontScanCache::ReadNameTables] Unreadable name tables";
    // On failure every face loses its records, so no face keeps records that may belong to
    // another.
    for (ScannedFile &file : files) {
        for (FontFileFace &face : file.faces)
            face.nameRecords.clear();
    }
    return false;
}
