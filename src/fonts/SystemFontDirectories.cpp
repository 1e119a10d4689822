/*
 * Keeps the process-wide font folder list, the single folder walk and the directory index, and
 * wires the index so that each face it adds also goes to the font family index. The walk is
 * created on first use from the folders current at that moment. SetSystemFontDirectories must
 * therefore run before the first call of SystemScannedFontIndex to have any effect.
 */
#include "SystemFontDirectories.h"

#include "fonts/AppFontFamilyIndex.h"
#include "fonts/ScannedFontIndex.h"
#include "fonts/SystemFontDirectoryIndex.h"
#include "fonts/SystemFontSearch.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

// Guards injectedDirectories; an empty list means none were injected.
QBasicMutex directoriesMutex;
QStringList injectedDirectories;

SystemFontDirectoryIndex &ProcessIndex()
{
    // Kept until the process ends: lookups may come from any thread at exit.
    static auto *index = new SystemFontDirectoryIndex(
        [](const QString &filePath, int faceIndex, const QVector<QSharedPointer<FontNameRecord>> &nameRecords) {
            // Every face the index adds, registered or not, goes on to the family index with the
            // same path, records and face index.
            AppFontFamilyIndex::Instance()->AddFace(filePath, nameRecords, faceIndex);
        });
    return *index;
}

} // namespace

void SetSystemFontDirectories(const QStringList &directories)
{
    QMutexLocker locker(&directoriesMutex);
    injectedDirectories = directories;
}

QStringList SystemFontDirectories()
{
    QMutexLocker locker(&directoriesMutex);
    // GetFontSearchDirectories runs while the lock is held, so concurrent callers wait for it.
    return injectedDirectories.isEmpty() ? GetFontSearchDirectories() : injectedDirectories;
}

std::shared_ptr<ScannedFontIndex> SystemScannedFontIndex()
{
    // Kept until the process ends, like the resolver that holds it.
    static auto *index = new std::shared_ptr<ScannedFontIndex>(
        std::make_shared<ScannedFontIndex>(SystemFontDirectories(), ScannedFontIndex::kDefaultFileLimit));
    return *index;
}

void StartSystemFontScan()
{
    SystemScannedFontIndex()->StartInBackground();
}

void ScanSystemFontDirectories()
{
    const std::shared_ptr<ScannedFontIndex> walk = SystemScannedFontIndex();
    walk->WaitUntilScanned();
    ProcessIndex().IndexScannedFiles(walk->Files());
}

QSharedPointer<SystemFontFile> FindSystemFontFace(const QString &family, const QString &style)
{
    // Returns once the scan inside the family index's build has finished.
    AppFontFamilyIndex::Instance();
    return ProcessIndex().FindSystemFontFace(family, style);
}

QString FindSystemFontFile(const QString &family, const QString &style)
{
    const QSharedPointer<SystemFontFile> face = FindSystemFontFace(family, style);
    return face ? face->filePath : QString();
}
