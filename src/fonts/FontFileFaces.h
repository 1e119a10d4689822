#ifndef FONTFILEFACES_H
#define FONTFILEFACES_H

#include "fonts/FontNameRecord.h"

#include <QString>
#include <QStringList>
#include <QVector>

typedef struct FT_LibraryRec_ *FT_Library;

// What the installed-font indexes need to know of one face of a font file.
struct FontFileFace
{
    int faceIndex = 0;
    // Every family name of the face (name IDs 1 and 16, all languages), each once.
    QStringList familyNames;
    bool bold = false;
    bool italic = false;
    // The face is the Simplified Chinese one of a regional collection.
    bool simplifiedChinese = false;
    // The whole name table, for the font lists; texts of family and style entries only.
    QVector<QSharedPointer<FontNameRecord>> nameRecords;
};

// Every face of the file with its names; empty when FreeType cannot open the file. Plain
// OpenType and TrueType files are read from their tables, others opened on the library,
// whose use the caller serialises.
QVector<FontFileFace> ReadFontFileFaces(FT_Library library, const QString &path);
// The same, every face opened on the library.
QVector<FontFileFace> ReadFreeTypeFileFaces(FT_Library library, const QString &path);
// Index of the face carrying the family (compact keys compared), the one with
// the asked style first; -1 when no face carries it.
int FindFamilyFace(const QVector<FontFileFace> &faces, const QString &family, bool bold, bool italic);
// Index of the first Simplified Chinese face; -1 when there is none.
int FindSimplifiedChineseFace(const QVector<FontFileFace> &faces);

#endif // FONTFILEFACES_H
