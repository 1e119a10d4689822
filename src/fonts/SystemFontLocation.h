#ifndef SYSTEMFONTLOCATION_H
#define SYSTEMFONTLOCATION_H

#include <QString>

// One face of an installed font file: collections (.ttc, .otc) hold several.
struct SystemFontLocation
{
    QString filePath;
    int faceIndex = 0;
    // Drawn with its outlines thickened: a bold request the family has no heavier face for.
    bool syntheticBold = false;

    bool IsEmpty() const { return filePath.isEmpty(); }
};

#endif // SYSTEMFONTLOCATION_H
