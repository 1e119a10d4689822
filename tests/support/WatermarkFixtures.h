#ifndef WATERMARKFIXTURES_H
#define WATERMARKFIXTURES_H

#include <QColor>
#include <QList>
#include <QSharedPointer>
#include <QSize>
#include <QString>

class WartermarkImageInfo;
class WartermarkTextInfo;
class WatermarkTemplate;

// Watermark templates for tests, built by code: unturned, opaque, centred on the page.
namespace WatermarkFixtures {

// A bold text item of 20 mm in the colour, unturned, at the group's top-left corner.
QSharedPointer<WartermarkTextInfo> TextItem(const QString &text, const QColor &colour = Qt::red);

// A PNG picture item filled with the colour, drawn at the size in pixels, placed at (x, y) mm.
QSharedPointer<WartermarkImageInfo> PictureItem(const QColor &colour, const QSize &sizePx, double xMm = 0,
                                                double yMm = 0);

// A template with a new ID holding the text item, on the pages (0-based, -1 for all).
QSharedPointer<WatermarkTemplate> Text(const QString &text, const QList<int> &pages = {-1},
                                       const QColor &colour = Qt::red);

} // namespace WatermarkFixtures

#endif // WATERMARKFIXTURES_H
