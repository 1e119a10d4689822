#ifndef SYSTEMFONTDIRECTORYINDEX_H
#define SYSTEMFONTDIRECTORYINDEX_H

#include "fonts/FontNameRecord.h"
#include "fonts/FontScanCache.h"
#include "fonts/SystemFontFile.h"

#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QStringList>
#include <QVector>

#include <functional>

// The installed font faces under a list of folders, read once with FreeType (or taken from
// a folder walk made before), answering which file (and face of a collection) holds a
// family and style. Every face that opens
// is also handed to a sink with its name-table entries. Filled by one scan on one
// thread; lookups must wait until the scan has finished.
class SystemFontDirectoryIndex
{
public:
    using FaceSink = std::function<void(const QString &filePath, int faceIndex,
                                        const QVector<QSharedPointer<FontNameRecord>> &nameRecords)>;

    explicit SystemFontDirectoryIndex(FaceSink sink = FaceSink());

    // Paths of the font files under the folder and its subfolders, in the iterator's order.
    static QStringList ListFontFiles(const QString &directory);
    // Trimmed, lower case, without spaces, hyphens and underscores.
    static QString PlainFamilyKey(const QString &name);

    // The one scan; returns at once when a scan has started before.
    void ScanSystemFontDirectories(const QStringList &directories);
    // Takes the faces of a folder walk done before instead of reading the files; counts as
    // the one scan.
    void IndexScannedFiles(const QVector<FontScanCache::ScannedFile> &files);
    bool IsScanned() const { return scanned; }
    // Indexes every face of the file (all faces of a collection).
    void IndexFontFile(const QString &path);
    void RegisterSystemFontFile(const QSharedPointer<SystemFontFile> &record);

    // The first face in scan order that carries the family and fits the style; null when none.
    QSharedPointer<SystemFontFile> FindSystemFontFace(const QString &family, const QString &style) const;
    // The file of that face; empty when none.
    QString FindSystemFontFile(const QString &family, const QString &style) const;

private:
    void AddFace(const QString &path, int faceIndex, const QVector<QSharedPointer<FontNameRecord>> &nameRecords);
    void AddFamilyKey(const QString &key, int id);

    FaceSink sink;
    QHash<QString, QList<int>> systemFontFamilies;
    QHash<int, QSharedPointer<SystemFontFile>> systemFontFiles;
    bool scanned = false;
    int recordCounter = 0;
};

#endif // SYSTEMFONTDIRECTORYINDEX_H
