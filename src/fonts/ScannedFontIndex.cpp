#include "ScannedFontIndex.h"

#include "core/BackgroundThread.h"
#include "core/GuiThread.h"
#include "core/StartupTrace.h"
#include "fonts/FontFamilyNames.h"
#include "fonts/FontFileFaces.h"
#include "fonts/FontsLog.h"
#include "fonts/SystemFontSearch.h"

#include <QAtomicInt>
#include <QDebug>
#include <QDir>
#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThreadPool>
#include <QWaitCondition>

#include <algorithm>
#include <memory>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

QAtomicInt walkCount;

// The bands of a face walk: the next to take and how many are read.
struct FaceBands
{
    QAtomicInt next;
    QMutex lock;
    QWaitCondition finished;
    int done = 0;
};

// Files [begin, end) read with a FreeType library of their own.
void ReadBand(FontScanCache::ScannedFile *files, int begin, int end)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        library = nullptr;
    for (int i = begin; i < end; ++i)
        files[i].faces = ReadFontFileFaces(library, files[i].path);
    if (library)
        FT_Done_FreeType(library);
}

bool IsInsideAny(const QString &folder, const QStringList &roots)
{
    for (const QString &root : roots) {
        if (folder == root || folder.startsWith(root + QLatin1Char('/')))
            return true;
    }
    return false;
}

} // namespace

ScannedFontIndex::ScannedFontIndex(const QStringList &directories, int fileLimit)
    : directories(directories)
    , fileLimit(fileLimit)
{
}

void ScannedFontIndex::StartInBackground()
{
    {
        QMutexLocker locker(&stateMutex);
        if (state != State::NotStarted)
            return;
    }
    std::shared_ptr<ScannedFontIndex> self = shared_from_this();
    QThreadPool::globalInstance()->start([self] { self->ScanOrWait(true, State::Indexed); });
}

void ScannedFontIndex::WaitUntilScanned()
{
    ScanOrWait(false, State::Done);
}

void ScannedFontIndex::WaitUntilIndexed()
{
    ScanOrWait(false, State::Indexed);
}

void ScannedFontIndex::SetState(State reached)
{
    const QMutexLocker locker(&stateMutex);
    state = reached;
    scanFinished.wakeAll();
}

void ScannedFontIndex::ScanOrWait(bool background, State wanted)
{
    QMutexLocker locker(&stateMutex);
    if (state == State::NotStarted) {
        state = State::Running;
        locker.unlock();
        Scan(background);
        locker.relock();
    }
    int joined = -1;
    while (state < wanted) {
        if (state == State::Indexed) {
            state = State::ReadingTypeOne;
            locker.unlock();
            FinishTypeOneFaces();
            SetState(State::Done);
            return;
        }
        // A walk left to fewer threads in the background goes faster once someone waits for it.
        if (!background && joinWalk && joined != joinGeneration) {
            joined = joinGeneration;
            const std::function<void()> join = joinWalk;
            locker.unlock();
            join();
            locker.relock();
            continue;
        }
        scanFinished.wait(&stateMutex);
    }
}

int ScannedFontIndex::WalkCount()
{
    return walkCount.loadAcquire();
}

QString ScannedFontIndex::FindFileByKey(const QString &key) const
{
    return filesByKey.value(key);
}

SystemFontLocation ScannedFontIndex::FindFaceByFamily(const QString &familyKey, bool bold, bool italic) const
{
    const SystemFontLocation styled = FindStyledFace(familyKey, bold, italic);
    if (!styled.IsEmpty())
        return styled;
    const QVector<IndexedFace> faces = facesByFamily.value(familyKey);
    return faces.isEmpty() ? SystemFontLocation() : faces.first().location;
}

SystemFontLocation ScannedFontIndex::FindStyledFace(const QString &familyKey, bool bold, bool italic) const
{
    for (const IndexedFace &face : facesByFamily.value(familyKey)) {
        if (face.bold == bold && face.italic == italic)
            return face.location;
    }
    return SystemFontLocation();
}

QStringList ScannedFontIndex::FamilyNames() const
{
    return familyNames;
}

QVector<FontScanCache::ScannedFile> ScannedFontIndex::Files()
{
    QMutexLocker locker(&namesMutex);
    if (!namesRead) {
        namesRead = true;
        namedFiles = scanResult.files;
        FontScanCache::ReadNameTables(namedFiles, scanResult.nameTables);
    }
    return namedFiles;
}

bool ScannedFontIndex::FindFileFaces(const QString &path, QVector<FontFileFace> &faces) const
{
    const auto found = fileIndexByPath.constFind(path);
    if (found == fileIndexByPath.constEnd())
        return false;
    const QMutexLocker locker(&filesMutex);
    faces = scanResult.files.at(found.value()).faces;
    return true;
}

void ScannedFontIndex::Scan(bool background)
{
    StartupTrace(QStringLiteral("installed_fonts_index_begin"));
    const QStringList walked = WalkedDirectories();
    // Its stamp is of the folders before the walk: a change during the walk makes the kept walk stale.
    auto cache = std::make_unique<FontScanCache>(walked, fileLimit);
    FontScanCache::ScanResult earlier;
    const bool kept = cache->Load(scanResult, &earlier);
    if (!kept)
        scanResult = Walk(walked, WalkThreads(background), std::move(earlier));
    StartupTrace(kept ? QStringLiteral("installed_fonts_index_loaded") : QStringLiteral("installed_fonts_walked"));
    if (!scanResult.complete)
        qCWarning(lcFonts).noquote() << "[SystemFontLCD] Font scan stopped after" << scanResult.walkedFiles
                                     << "files";
    for (int i = 0; i < scanResult.files.size(); ++i) {
        fileIndexByPath.insert(scanResult.files.at(i).path, i);
        IndexFile(scanResult.files.at(i));
    }
    // Kept at once, its Type 1 files marked unread: a process that ends before they are read
    // leaves a walk the next one takes as it is.
    if (!kept)
        cache->Save(scanResult);
    const bool whole = scanResult.unreadFiles.isEmpty();
    if (!whole)
        walkCache = std::move(cache);
    SetState(whole ? State::Done : State::Indexed);
}

// Only the font lists wait for the Type 1 faces: the first of them to ask reads them, one file
// a band that other waiters join, and keeps the whole walk. A window's font list asked for
// before the scheduled scan came has every pool thread read beside it; that scan reads alone.
void ScannedFontIndex::FinishTypeOneFaces()
{
    const QVector<int> places = scanResult.unreadFiles;
    QVector<FontScanCache::ScannedFile> files;
    for (const int place : places)
        files.append(scanResult.files.at(place));
    ReadFaces(files, IsGuiThread() ? WalkThreads(false) : 1, int(files.size()));
    {
        const QMutexLocker locker(&filesMutex);
        // The kept name tables list the faces read before, in order: they go into those faces
        // before the Type 1 faces join them, and the walk is kept with every face's names.
        FontScanCache::ReadNameTables(scanResult.files, scanResult.nameTables);
        scanResult.nameTables.clear();
        for (int i = 0; i < places.size(); ++i)
            scanResult.files[places.at(i)].faces = files.at(i).faces;
        scanResult.unreadFiles.clear();
    }
    if (walkCache)
        walkCache->Save(scanResult);
}

QStringList ScannedFontIndex::WalkedDirectories() const
{
    QStringList walked;
    QStringList walkedRoots;
    for (const QString &directory : directories) {
        const QString root = QDir(directory).canonicalPath();
        if (root.isEmpty() || IsInsideAny(root, walkedRoots))
            continue;
        walkedRoots.append(root);
        walked.append(directory);
    }
    return walked;
}

FontScanCache::ScanResult ScannedFontIndex::Walk(const QStringList &walked, int maxThreads,
                                                 FontScanCache::ScanResult earlier)
{
    walkCount.ref();
    QSet<QString> indexedPaths;
    FontScanCache::ScanResult result;
    for (const QString &directory : walked) {
        if (!WalkDirectory(directory, indexedPaths, result)) {
            result.complete = false;
            break;
        }
    }
    // The kept faces carry their name tables, which the new cache writes again.
    if (!FontScanCache::ReadNameTables(earlier.files, earlier.nameTables))
        earlier.files.clear();
    // Files the earlier walk left unread have no faces to take.
    QHash<QString, int> earlierByPath;
    for (int i = 0; i < earlier.files.size(); ++i) {
        if (!earlier.unreadFiles.contains(i))
            earlierByPath.insert(earlier.files.at(i).path, i);
    }
    QVector<int> unread;
    QVector<FontScanCache::ScannedFile> toRead;
    for (int i = 0; i < result.files.size(); ++i) {
        FontScanCache::ScannedFile &file = result.files[i];
        const int found = earlierByPath.value(file.path, -1);
        if (found >= 0 && file.IsUnchangedSince(earlier.files.at(found))) {
            file.faces = earlier.files.at(found).faces;
        } else if (!IsFontFileName(file.path)) {
            result.unreadFiles.append(i);
        } else {
            unread.append(i);
            toRead.append(file);
        }
    }
    ReadFaces(toRead, maxThreads);
    for (int i = 0; i < unread.size(); ++i)
        result.files[unread.at(i)].faces = toRead.at(i).faces;
    return result;
}

bool ScannedFontIndex::WalkDirectory(const QString &directory, QSet<QString> &indexedPaths,
                                     FontScanCache::ScanResult &result) const
{
    QDirIterator it(directory, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (result.walkedFiles >= fileLimit)
            return false;
        ++result.walkedFiles;
        const QFileInfo info(it.next());
        const QString path = info.absoluteFilePath();
        if (IsListedFontFileName(path) && !indexedPaths.contains(path)) {
            indexedPaths.insert(path);
            FontScanCache::ScannedFile file;
            file.path = path;
            file.bytes = info.size();
            file.modifiedMs = info.lastModified().toMSecsSinceEpoch();
            result.files.append(file);
        }
    }
    return true;
}

// Opening every file is most of a walk: bands of files open side by side on the pool, each
// with a FreeType library of its own (the resolver loads faces beside them), in walk order.
// The caller takes bands too and waits only for bands a pool thread has taken: a walk begun on
// a pool thread while the other threads wait for it would never end waiting for a free thread.
void ScannedFontIndex::ReadFaces(QVector<FontScanCache::ScannedFile> &files, int maxThreads, int bandsPerThread)
{
    const int wanted = bandsPerThread * std::max(1, maxThreads);
    const int bandFiles = std::max(1, int((files.size() + wanted - 1) / wanted));
    const int bandCount = int((files.size() + bandFiles - 1) / bandFiles);
    const auto bands = std::make_shared<FaceBands>();
    FontScanCache::ScannedFile *const first = files.data();
    const int fileCount = files.size();
    // A helper that starts after every band is taken touches no file: the list may be gone.
    const auto readBands = [bands, first, fileCount, bandFiles, bandCount] {
        for (int band = bands->next.fetchAndAddOrdered(1); band < bandCount; band = bands->next.fetchAndAddOrdered(1)) {
            ReadBand(first, band * bandFiles, std::min(fileCount, (band + 1) * bandFiles));
            const QMutexLocker locker(&bands->lock);
            if (++bands->done == bandCount)
                bands->finished.wakeAll();
        }
    };
    {
        const QMutexLocker locker(&stateMutex);
        joinWalk = readBands;
        ++joinGeneration;
        scanFinished.wakeAll();
    }
    for (int helper = 1; helper < std::min(bandCount, maxThreads); ++helper)
        QThreadPool::globalInstance()->start(readBands);
    readBands();
    {
        const QMutexLocker locker(&stateMutex);
        joinWalk = nullptr;
    }
    QMutexLocker locker(&bands->lock);
    while (bands->done < bandCount)
        bands->finished.wait(&bands->lock);
}

int ScannedFontIndex::WalkThreads(bool background)
{
    const int poolThreads = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    return background ? std::max(1, std::min(poolThreads, BackgroundThread::UsableCores() - 1)) : poolThreads;
}

// Type 1 files are listed for the font lists only.
void ScannedFontIndex::IndexFile(const FontScanCache::ScannedFile &file)
{
    const QString &path = file.path;
    if (!IsFontFileName(path))
        return;
    const QString key = CompactFamilyKey(QFileInfo(path).completeBaseName());
    if (!key.isEmpty() && !filesByKey.contains(key))
        filesByKey.insert(key, path);
    for (const FontFileFace &face : file.faces) {
        for (const QString &family : face.familyNames) {
            const QString familyKey = CompactFamilyKey(family);
            if (familyKey.isEmpty())
                continue;
            if (!familyNames.contains(family))
                familyNames.append(family);
            IndexedFace entry;
            entry.location.filePath = path;
            entry.location.faceIndex = face.faceIndex;
            entry.bold = face.bold;
            entry.italic = face.italic;
            facesByFamily[familyKey].append(entry);
        }
    }
}
