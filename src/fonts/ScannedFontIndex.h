#ifndef SCANNEDFONTINDEX_H
#define SCANNEDFONTINDEX_H

#include "fonts/FontScanCache.h"
#include "fonts/SystemFontLocation.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QVector>
#include <QWaitCondition>

#include <functional>
#include <memory>

// The installed font files under a list of folders, walked once: file-name keys,
// the family names of every face (collections included) and their whole name tables.
// The walk is complete up to a cap on the number of files, so its answers do not
// depend on how busy the machine is. Its result is kept on disk and taken again while
// the folders are unchanged, so a run opens no font file to index them; after a change
// only the files whose size or time changed are opened. It runs on the global thread
// pool, leaving a core to the rest of the start; whoever needs it first joins in and
// waits for it, or runs it when the pool has not started it yet. The system font
// resolver and the font lists' indexes of a process share one walk. The resolver's
// index is ready without the Type 1 files, which only the font lists need: the first of them
// to wait reads those, so that they never hold the start of a fresh account.
class ScannedFontIndex : public std::enable_shared_from_this<ScannedFontIndex>
{
public:
    // Files a walk visits at most: bounds its cost on huge font trees by count, not by time.
    static constexpr int kDefaultFileLimit = 50000;

    ScannedFontIndex(const QStringList &directories, int fileLimit);

    // Queues the scan on the global pool unless it has started; it stops once indexed.
    void StartInBackground();
    // Until the walk is whole, Type 1 files and kept result included: the font lists wait for it.
    void WaitUntilScanned();
    // Until the faces of the OpenType and TrueType files are indexed: the resolver waits for it.
    void WaitUntilIndexed();
    // Folder walks this process has made, cached results not counted.
    static int WalkCount();

    // Only valid after WaitUntilIndexed.
    // Path of the first font file whose compact base-name key is key; empty when none.
    QString FindFileByKey(const QString &key) const;
    // The face carrying the family (compact key), the one with the asked style first.
    SystemFontLocation FindFaceByFamily(const QString &familyKey, bool bold, bool italic) const;
    // The face carrying the family (compact key) in exactly that style; empty when none does.
    SystemFontLocation FindStyledFace(const QString &familyKey, bool bold, bool italic) const;
    // Every family name of every indexed face, each once, in scan order.
    QStringList FamilyNames() const;
    // Only valid after WaitUntilScanned: every font file the walk found, with the Type 1 files
    // the resolver leaves out, in walk order; their faces' name tables are read on the first call.
    QVector<FontScanCache::ScannedFile> Files();
    // The faces of a file the walk found; false when it did not find it.
    bool FindFileFaces(const QString &path, QVector<FontFileFace> &faces) const;

private:
    struct IndexedFace
    {
        SystemFontLocation location;
        bool bold = false;
        bool italic = false;
    };
    enum class State { NotStarted, Running, Indexed, ReadingTypeOne, Done };

    // Runs the scan unless it has started, else waits until it reaches the state.
    void ScanOrWait(bool background, State wanted);
    void SetState(State reached);

    // Walks or takes the kept walk and indexes it. background: the walk leaves one core to the
    // threads getting the first page ready.
    void Scan(bool background);
    // Reads the Type 1 faces the walk left and keeps the walk whole.
    void FinishTypeOneFaces();
    // The folders to walk: each tree once, although the folders nest.
    QStringList WalkedDirectories() const;
    // Files unchanged since the earlier walk keep the faces it read. The faces of new, changed
    // or still unread Type 1 files are left unread, their places in the result's unreadFiles.
    FontScanCache::ScanResult Walk(const QStringList &walked, int maxThreads, FontScanCache::ScanResult earlier);
    // Lists the font files without their faces; false when the file cap stopped the walk.
    // indexedPaths keeps linked files to one visit.
    bool WalkDirectory(const QString &directory, QSet<QString> &indexedPaths, FontScanCache::ScanResult &result) const;
    // Waiters may join in while it runs.
    static constexpr int FaceBandsPerThread = 2;
    void ReadFaces(QVector<FontScanCache::ScannedFile> &files, int maxThreads,
                   int bandsPerThread = FaceBandsPerThread);
    // Threads a walk reads faces on: every pool thread, or in the background all but one of the
    // cores this process may run on, and at least one.
    static int WalkThreads(bool background);
    void IndexFile(const FontScanCache::ScannedFile &file);

    const QStringList directories;
    const int fileLimit;
    QMutex stateMutex;
    QWaitCondition scanFinished;
    State state = State::NotStarted;
    // Reads bands of the running walk's faces until none is left; empty when none runs.
    std::function<void()> joinWalk;
    // Counts the reads begun, so that a waiter joins each once.
    int joinGeneration = 0;
    // Filled by the scanning thread only, read once indexed; the files' faces under filesMutex
    // until the scan is done, as the Type 1 faces come in after.
    FontScanCache::ScanResult scanResult;
    // Set by the scan when Type 1 files are left unread: keeps the walk once they are read.
    std::unique_ptr<FontScanCache> walkCache;
    mutable QMutex filesMutex;
    QHash<QString, int> fileIndexByPath;
    QHash<QString, QString> filesByKey;
    QHash<QString, QVector<IndexedFace>> facesByFamily;
    QStringList familyNames;
    QMutex namesMutex;
    bool namesRead = false;
    QVector<FontScanCache::ScannedFile> namedFiles;
};

#endif // SCANNEDFONTINDEX_H
