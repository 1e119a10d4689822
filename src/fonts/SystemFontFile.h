#ifndef SYSTEMFONTFILE_H
#define SYSTEMFONTFILE_H

#include <QList>
#include <QString>

// One face of an installed font file as the directory scan found it.
class SystemFontFile
{
public:
    int id = 0;
    QList<QString> familyNames;
    QList<QString> styleNames;
    QString filePath;
    // The face inside a collection (.ttc, .otc); 0 for single-face files.
    int faceIndex = 0;

    // An empty style matches an empty, "Regular" or "Normal" style name; others compare case-insensitively.
    bool HasStyle(const QString &style) const;
    // HasStyle, with "Regular" and "Normal" standing in for each other.
    bool MatchesStyle(const QString &style) const;
};

#endif // SYSTEMFONTFILE_H
