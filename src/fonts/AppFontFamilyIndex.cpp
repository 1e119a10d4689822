/*
 * Holds the process-wide list of installed faces and a table from each family name to its faces.
 * Instance creates the index under indexMutex and lets the directory scan add faces to it. It then
 * sorts and groups the faces with Build and publishes the index through builtInstance, so later
 * calls take the atomic fast path without locking. Face IDs come from one counter shared by all
 * indexes.
 */
#include "AppFontFamilyIndex.h"

#include "core/OfdCommon.h"
#include "fonts/FontsLog.h"
#include "fonts/SystemFontDirectories.h"

#include <QAtomicInt>
#include <QAtomicPointer>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QtDebug>

#include <algorithm>

namespace {

// Starts at 1 so that 0 can mean no face, as FindFaceId returns.
QAtomicInt faceCounter(1);

// Recursive: the scan adds its faces through Instance on the building thread.
QRecursiveMutex indexMutex;
AppFontFamilyIndex *instance = nullptr;
QAtomicPointer<AppFontFamilyIndex> builtInstance;

} // namespace

AppFontFamilyIndex *AppFontFamilyIndex::Instance()
{
    // The acquire load pairs with the release store below, so a thread that sees the pointer also
    // sees the faces and families that Build wrote.
    if (AppFontFamilyIndex *built = builtInstance.loadAcquire())
        return built;
    QMutexLocker locker(&indexMutex);
    // Reached by the scan's own calls on the building thread, which the recursive mutex lets in,
    // and those calls get the index before Build has run.
    if (instance)
        return instance;
    instance = new AppFontFamilyIndex;
    ScanSystemFontDirectories();
    instance->Build();
    // Published only after Build, so no thread on the fast path sees an unsorted index.
    builtInstance.storeRelease(instance);
    return instance;
}

QFont AppFontFamilyIndex::GetFontByFaceId(int faceId) const
{
    const QSharedPointer<AppFontFace> face = FindFace(faceId);
    return face ? face->GetFont() : QFont();
}

int AppFontFamilyIndex::FindFaceId(const QFont &font) const
{
    // A family that is not indexed gives an empty list, and so 0.
    for (const QSharedPointer<AppFontFace> &face : families.value(font.family())) {
        if (face->HasFamilyName(font))
            return face->GetFaceId();
    }
    return 0;
}

void AppFontFamilyIndex::AddFace(const QString &filePath, const QVector<QSharedPointer<FontNameRecord>> &nameRecords,
                                 int faceIndex)
{
    faces.append(QSharedPointer<AppFontFace>::create(faceCounter.fetchAndAddRelaxed(1), filePath, faceIndex,
                                                     nameRecords));
}

void AppFontFamilyIndex::SortFaces()
{
    // Higher LanguageRank comes first, then display family name; a face with rank 15 precedes one
    // with rank 10 whatever their names.
    std::sort(faces.begin(), faces.end(),
              [](const QSharedPointer<AppFontFace> &a, const QSharedPointer<AppFontFace> &b) {
                  const int rankA = a->LanguageRank();
                  const int rankB = b->LanguageRank();
                  if (rankA != rankB)
                      return rankA > rankB;
                  return a->GetFamilyName() < b->GetFamilyName();
              });
}

void AppFontFamilyIndex::BuildFamilyTable()
{
    families.clear();
    // Runs after SortFaces in Build, so each family's list keeps the sorted order and FindFaceId's
    // first hit is the best-ranked face carrying that name.
    for (const QSharedPointer<AppFontFace> &face : qAsConst(faces)) {
        for (const QString &name : face->GetFamilyNames())
            families[name].append(face);
    }
}

void AppFontFamilyIndex::Build()
{
    SortFaces();
    BuildFamilyTable();
}

QSharedPointer<AppFontFace> AppFontFamilyIndex::FindFace(int faceId) const
{
    // A linear search; a missing ID gives a null pointer, which GetFontByFaceId turns into a
    // default QFont.
    for (const QSharedPointer<AppFontFace> &face : faces) {
        if (face->GetFaceId() == faceId)
            return face;
    }
    return QSharedPointer<AppFontFace>();
}

QString AppFontFamilyIndex::DumpFontInfoPath()
{
    return QDir::homePath() + QStringLiteral("/.rarevuzur/fontInfo.txt");
}

QString AppFontFamilyIndex::FontInfoText() const
{
    QString text;
    for (const QSharedPointer<AppFontFace> &face : faces) {
        text += QStringLiteral("\r\n**************\r\n") + face->GetFilePath() + QStringLiteral("\r\n")
            + face->GetFamilyName() + QStringLiteral("\r\n");
        for (const QString &name : face->GetFamilyNames())
            text += name + QStringLiteral(" |");
        text += QStringLiteral("\r\n ** ") + face->GetStyleName() + QStringLiteral("\r\n");
        for (const QString &name : face->GetStyleNames())
            text += name + QStringLiteral(" |");
        text += QStringLiteral("\r\n");
    }
    return text;
}

bool AppFontFamilyIndex::DumpFontInfo() const
{
    const QString path = DumpFontInfoPath();
    // mkpath creates the parent folder first; if that or the write fails, the path is logged and
    // false is returned.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !WriteFileBytes(path, FontInfoText().toUtf8())) {
        qCWarning(lcFonts).noquote() << "[AppFontFamilyIndex::DumpFontInfo] Cannot write" << path;
        return false;
    }
    return true;
}
