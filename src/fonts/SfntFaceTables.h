#ifndef SFNTFACETABLES_H
#define SFNTFACETABLES_H

#include <QByteArray>
#include <QString>
#include <QVector>

// One entry of a face's name table, its text still encoded.
struct SfntNameEntry
{
    quint16 platformId = 0;
    quint16 encodingId = 0;
    quint16 languageId = 0;
    quint16 nameId = 0;
    // Kept for the family and style names alone (IsReadNameId): licences and descriptions are
    // most of a name table, and only their languages count.
    QByteArray bytes;
};

// Family (1), style (2), typographic family (16) and WWS family (21) names.
inline bool IsReadNameId(quint16 nameId)
{
    return nameId == 1 || nameId == 2 || nameId == 16 || nameId == 21;
}

// What the installed-font walk reads of one face: its style flags, the family name FreeType
// gives it (null when none) and its name table entries, in the order FreeType lists them.
struct SfntFaceTables
{
    int faceIndex = 0;
    bool bold = false;
    bool italic = false;
    QString familyName;
    QVector<SfntNameEntry> names;
};

// Reads every face of an OpenType or TrueType file or collection from its tables alone,
// without the glyph tables FreeType parses on opening (a CJK collection's CFF data is most of
// a walk). Answers as FreeType would; false for any file that is not a plain, well-formed
// one (bitmap-only, variable, a format 1 name table, a table out of the file, ...), which
// FreeType must then open itself.
bool ReadSfntFaceTables(const QString &path, QVector<SfntFaceTables> &faces);

#endif // SFNTFACETABLES_H
