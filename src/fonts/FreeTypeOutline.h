#ifndef FREETYPEOUTLINE_H
#define FREETYPEOUTLINE_H

#include <QRectF>

class QPainterPath;
struct FT_Outline_;
typedef struct FT_Outline_ FT_Outline;

// Appends a FreeType outline (26.6 units, y up) to the path in pixels with y down,
// every segment as a cubic. The path is not cleared first.
void AppendOutlineToPath(const FT_Outline &outline, QPainterPath &path);

// What QPainterPath::boundingRect and isEmpty answer for the path AppendOutlineToPath
// makes of the outline in an empty path, without making it.
struct OutlineBounds
{
    QRectF box;
    // The path would have no segment: isEmpty.
    bool empty = true;
};
OutlineBounds MeasureOutline(const FT_Outline &outline);

#endif // FREETYPEOUTLINE_H
