#ifndef WINDOWSHOTS_H
#define WINDOWSHOTS_H

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

class QWidget;

// Window grabs and pixel counts over them.
namespace WindowShots {

// Pixels inside rect darker than mid grey.
int DarkPixels(const QImage &image, const QRect &rect);

// Pixels of the whole image within tolerance of colour on every channel.
int PixelsNear(const QImage &image, const QColor &colour, int tolerance);

// A pixel within three of point whose every channel is closer than tolerance to colour's.
bool ShowsColorNear(const QImage &image, const QPoint &point, const QColor &colour, int tolerance);

// The window once its picture has stayed the same for settledMs (layouts, deferred zooms, tiles,
// animations); settled is false when it still changed after timeoutMs.
QImage SettledGrab(QWidget *window, bool *settled, int settledMs = 400, int timeoutMs = 10000);

} // namespace WindowShots

#endif // WINDOWSHOTS_H
