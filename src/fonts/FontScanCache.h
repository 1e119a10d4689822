#ifndef FONTSCANCACHE_H
#define FONTSCANCACHE_H

#include "fonts/FontFileFaces.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// The result of walking a list of font folders, kept on disk between runs. It stays valid
// while every folder under them keeps its modification time: adding, removing or renaming
// a file changes the time of the folder holding it. The stamp of the folders is taken when
// the cache is made, before the walk, so a change during the walk shows on the next run.
// A walk is not kept while a folder changed moments ago: file times advance in clock
// ticks, and a second change within the same tick would leave no trace.
class FontScanCache
{
public:
    // One font file of the walk, in walk order; faces is empty when FreeType cannot open it.
    struct ScannedFile
    {
        QString path;
        QVector<FontFileFace> faces;
        // The file's size and modification time when its faces were read; -1 when unknown.
        qint64 bytes = -1;
        qint64 modifiedMs = -1;
        // Same path, size and time: the faces read before still hold.
        bool IsUnchangedSince(const ScannedFile &earlier) const
        {
            return bytes >= 0 && modifiedMs >= 0 && path == earlier.path && bytes == earlier.bytes
                && modifiedMs == earlier.modifiedMs;
        }
    };
    struct ScanResult
    {
        QVector<ScannedFile> files;
        // Files walked, font or not; complete is false when the file cap stopped the walk.
        int walkedFiles = 0;
        bool complete = true;
        // A loaded result's name tables as kept on disk: only the font lists need them, so
        // ReadNameTables reads them on demand. Empty after a walk, whose faces carry them.
        QByteArray nameTables;
        // The places, in walk order, of the files whose faces are not read yet: the Type 1
        // files, which only the font lists need.
        QVector<int> unreadFiles;
    };

    // The folders in walk order and the walk's file cap, which decides its result too. The
    // cache lies in the user's cache folder.
    FontScanCache(const QStringList &directories, int fileLimit);

    // False when there is no cache of these folders, it cannot be read or it is stale. A stale
    // cache still goes to earlier when given: a new walk takes the faces of its unchanged files.
    bool Load(ScanResult &result, ScanResult *earlier = nullptr) const;
    // False when it cannot be written or a folder changed moments ago; the stamp is the one
    // taken at construction.
    bool Save(const ScanResult &result) const;
    QString FilePath() const;
    // Where the caches of every list of folders lie; empty when the user has no cache folder.
    static QString CacheFolder();
    // Gives the faces of a loaded result their name tables; false when they cannot be read,
    // and the faces then keep none.
    static bool ReadNameTables(QVector<ScannedFile> &files, const QByteArray &nameTables);

private:
    void TakeFolderStamp();

    const QStringList directories;
    QString filePath;
    QByteArray stamp;
    bool settled = false;
};

#endif // FONTSCANCACHE_H
