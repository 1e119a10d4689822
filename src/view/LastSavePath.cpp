/*
 * Keeps one last save path for the whole process in a function-local static and builds the name a
 * save-as dialog proposes for a copy of a document.
 */
#include "view/LastSavePath.h"

#include "core/OfdCommon.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString &LastSavePath()
{
    static QString path;
    return path;
}
} // namespace

QString GetLastSavePath()
{
    return LastSavePath();
}

void SetLastSavePath(const QString &path)
{
    LastSavePath() = path;
}

QString MakeCopyFileName(const QString &lastPath, const QString &documentPath)
{
    const QString copyMark = QStringLiteral("_副本");
    // Only the file name loses its suffix: a point in a folder name stays.
    if (lastPath.isEmpty()) {
        const int slash = documentPath.lastIndexOf(QLatin1Char('/'));
        // With no slash, lastIndexOf gives -1, so the folder part is empty and the whole path is
        // taken as the file name.
        return documentPath.left(slash + 1) + StripLastExtension(documentPath.mid(slash + 1)) + copyMark;
    }
    return QDir(QFileInfo(lastPath).absolutePath()).absoluteFilePath(CompleteBaseName(documentPath) + copyMark);
}
