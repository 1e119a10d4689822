#ifndef APPFONTFAMILYINDEX_H
#define APPFONTFAMILYINDEX_H

#include "fonts/AppFontFace.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QVector>

// The catalogue of installed font faces for the font lists: faces with Chinese names
// first, then by display family name, and grouped under every family name they carry.
// The process-wide index is built once, on whichever thread asks first (normally a
// pool thread at start-up); others asking meanwhile wait. Read-only once built.
class AppFontFamilyIndex
{
public:
    // An empty index; the process-wide one comes from Instance.
    AppFontFamilyIndex() = default;
    AppFontFamilyIndex(const AppFontFamilyIndex &) = delete;
    AppFontFamilyIndex &operator=(const AppFontFamilyIndex &) = delete;

    // Scans the installed fonts and builds the index on first use; never null.
    static AppFontFamilyIndex *Instance();

    QList<QSharedPointer<AppFontFace>> GetFaces() const { return faces; }
    // A default QFont when no face has the ID.
    QFont GetFontByFaceId(int faceId) const;
    // ID of the first face of the QFont's family; 0 when the family is not indexed.
    int FindFaceId(const QFont &font) const;
    // Appends a face with the next face ID (IDs start at 1 and are never reused).
    void AddFace(const QString &filePath, const QVector<QSharedPointer<FontNameRecord>> &nameRecords,
                 int faceIndex = 0);
    void SortFaces();
    void BuildFamilyTable();
    void Build();
    QSharedPointer<AppFontFace> FindFace(int faceId) const;
    // Writes "fontInfo.txt" into the diagnostic folder; false when it cannot be written.
    bool DumpFontInfo() const;
    static QString DumpFontInfoPath();

private:
    QString FontInfoText() const;

    QList<QSharedPointer<AppFontFace>> faces;
    QHash<QString, QList<QSharedPointer<AppFontFace>>> families;
};

#endif // APPFONTFAMILYINDEX_H
