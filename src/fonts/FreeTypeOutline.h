#ifndef FREETYPEOUTLINE_H
#define FREETYPEOUTLINE_H

class QPainterPath;
struct FT_Outline_;
typedef struct FT_Outline_ FT_Outline;

// Appends a FreeType outline (26.6 units, y up) to the path in pixels with y down,
// every segment as a cubic. The path is not cleared first.
void AppendOutlineToPath(const FT_Outline &outline, QPainterPath &path);

#endif // FREETYPEOUTLINE_H
