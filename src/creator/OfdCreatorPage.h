#ifndef OFDCREATORPAGE_H
#define OFDCREATORPAGE_H

#include "creator/OfdCreatorFile.h"

#include <QByteArray>
#include <QRectF>

// The writer of one page a caller draws itself: its area, one layer, image objects and
// text objects, with its images and one default font entered as resources.
class OfdCreatorPage : public OfdCreatorFile
{
public:
    ~OfdCreatorPage() override;

    void Init();
    // Only the size is used.
    void SetPageArea(const QRectF &rect);
    // The image stretched over the box (millimetres, origin top left); an empty format is "png".
    void AddImage(const QByteArray &bytes, const QString &format, double x, double y, double width, double height);
    // One text run in the box (millimetres), drawn in the default font.
    void AddText(const QString &text, bool fill, double x, double y, double width, double height);
    XmlNodePtr GetLayer();
    int GetDefaultFontId();

private:
    int fontId = 0;
};

#endif // OFDCREATORPAGE_H
