/*
 * Finds font faces by family name. Faces come either from walking folders and opening each file
 * with FreeType, or from an earlier walk's file list. Each face is stored under its family names
 * as written and in compact form. A shared scanned flag lets only the first of
 * ScanSystemFontDirectories and IndexScannedFiles fill the index; the other returns at once.
 */
#include "SystemFontDirectoryIndex.h"

#include "core/OfdCommon.h"
#include "fonts/FreeTypeFace.h"
#include "fonts/SystemFontSearch.h"

#include <QDir>
#include <QDirIterator>

SystemFontDirectoryIndex::SystemFontDirectoryIndex(FaceSink sink) : sink(std::move(sink))
{
}

QStringList SystemFontDirectoryIndex::ListFontFiles(const QString &directory)
{
    QStringList files;
    // A missing folder yields an empty list. Subfolders are walked, and only names that
    // IsListedFontFileName accepts are kept.
    if (!QDir(directory).exists())
        return files;
    QDirIterator it(directory, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (IsListedFontFileName(path))
            files.append(path);
    }
    return files;
}

QString SystemFontDirectoryIndex::PlainFamilyKey(const QString &name)
{
    // For example, " GB_SS_GB18030 " becomes "gbssgb18030".
    QString key = name.trimmed().toLower();
    key.remove(QLatin1Char(' '));
    key.remove(QLatin1Char('-'));
    key.remove(QLatin1Char('_'));
    return key;
}

void SystemFontDirectoryIndex::ScanSystemFontDirectories(const QStringList &directories)
{
    if (scanned)
        return;
    scanned = true;
    for (const QString &directory : directories) {
        for (const QString &path : ListFontFiles(directory))
            IndexFontFile(path);
    }
}

void SystemFontDirectoryIndex::IndexScannedFiles(const QVector<FontScanCache::ScannedFile> &files)
{
    if (scanned)
        return;
    scanned = true;
    for (const FontScanCache::ScannedFile &file : files) {
        // Scanned files are filtered by name again, so a cached list cannot bring in files that
        // ListFontFiles would drop.
        if (!IsListedFontFileName(file.path))
            continue;
        for (const FontFileFace &face : file.faces)
            AddFace(file.path, face.faceIndex, face.nameRecords);
    }
}

void SystemFontDirectoryIndex::IndexFontFile(const QString &path)
{
    const QByteArray bytes = ReadFileBytes(path);
    if (bytes.isEmpty())
        return;
    // Starts at one so face 0 is always tried; the real count comes from a face that loads. If
    // face 0 fails, the loop stops and the file adds nothing; a later face that fails is only
    // skipped.
    int faceCount = 1;
    for (int faceIndex = 0; faceIndex < faceCount; ++faceIndex) {
        FreeTypeFace face;
        if (!face.LoadFromData(bytes, faceIndex))
            continue;
        faceCount = face.GetFaceCount();
        AddFace(path, faceIndex, face.GetNameRecords());
    }
}

void SystemFontDirectoryIndex::AddFace(const QString &path, int faceIndex,
                                       const QVector<QSharedPointer<FontNameRecord>> &nameRecords)
{
    auto record = QSharedPointer<SystemFontFile>::create();
    record->id = ++recordCounter;
    record->filePath = path;
    record->faceIndex = faceIndex;
    // Name ID 1 gives the family names and name ID 2 the style names.
    record->familyNames = CollectNameTexts(nameRecords, 1);
    record->styleNames = CollectNameTexts(nameRecords, 2);
    // Faces without a family name cannot be found, yet they still reach the sink.
    if (!record->familyNames.isEmpty())
        RegisterSystemFontFile(record);
    if (sink)
        sink(path, faceIndex, nameRecords);
}

void SystemFontDirectoryIndex::AddFamilyKey(const QString &key, int id)
{
    QList<int> &ids = systemFontFamilies[key];
    // Keeps each id once per key, in the order faces were added, so two names with one compact key
    // add the face only once.
    if (!ids.contains(id))
        ids.append(id);
}

void SystemFontDirectoryIndex::RegisterSystemFontFile(const QSharedPointer<SystemFontFile> &record)
{
    for (const QString &name : qAsConst(record->familyNames)) {
        if (name.trimmed().isEmpty())
            continue;
        AddFamilyKey(name, record->id);
        const QString plainKey = PlainFamilyKey(name);
        if (!plainKey.isEmpty())
            AddFamilyKey(plainKey, record->id);
    }
    systemFontFiles.insert(record->id, record);
}

QSharedPointer<SystemFontFile> SystemFontDirectoryIndex::FindSystemFontFace(const QString &family,
                                                                            const QString &style) const
{
    auto found = systemFontFamilies.constFind(family);
    // Exact name first, then its compact key, so "GB SS GB18030" finds faces registered as
    // "GB_SS_GB18030".
    if (found == systemFontFamilies.constEnd())
        found = systemFontFamilies.constFind(PlainFamilyKey(family));
    if (found == systemFontFamilies.constEnd())
        return QSharedPointer<SystemFontFile>();
    // The first face in insertion order whose style fits wins. An id missing from systemFontFiles
    // reads as null and is skipped.
    for (const int id : found.value()) {
        const QSharedPointer<SystemFontFile> record = systemFontFiles.value(id);
        if (record && record->MatchesStyle(style))
            return record;
    }
    return QSharedPointer<SystemFontFile>();
}

QString SystemFontDirectoryIndex::FindSystemFontFile(const QString &family, const QString &style) const
{
    const QSharedPointer<SystemFontFile> record = FindSystemFontFace(family, style);
    return record ? record->filePath : QString();
}
