#ifndef WINDOWSHOTS_H
#define WINDOWSHOTS_H

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

// Window grabs kept as PNGs under the build folder, and pixel counts over them.
namespace WindowShots {

// The path of name in the build folder's window_png, the folder made if missing.
QString ShotPath(const QString &name);

// Pixels inside rect darker than mid grey.
int DarkPixels(const QImage &image, const QRect &rect);

// Pixels of the whole image within tolerance of colour on every channel.
int PixelsNear(const QImage &image, const QColor &colour, int tolerance);

} // namespace WindowShots

#endif // WINDOWSHOTS_H
