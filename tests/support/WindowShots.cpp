/*
 * Pixel measures over images, and a grab that waits for a widget to stop changing. The three
 * counting functions stand alone; only SettledGrab spins the event loop, through QTest::qWaitFor,
 * while it polls.
 */
#include "support/WindowShots.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

namespace WindowShots {

int DarkPixels(const QImage &image, const QRect &rect)
{
    int dark = 0;
    // Clipping rect to the image first keeps pixel() in bounds. A rect wholly outside the image
    // gives an empty area and a count of 0.
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

int PixelsNear(const QImage &image, const QColor &colour, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // This uses <= tolerance while ShowsColorNear uses <. A tolerance of 0 therefore
            // matches exact colours here but matches nothing there.
            count += qAbs(c.red() - colour.red()) <= tolerance && qAbs(c.green() - colour.green()) <= tolerance
                && qAbs(c.blue() - colour.blue()) <= tolerance;
        }
    }
    return count;
}

bool ShowsColorNear(const QImage &image, const QPoint &point, const QColor &colour, int tolerance)
{
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const QPoint probe = point + QPoint(dx, dy);
            if (!image.rect().contains(probe))
                continue;
            const QColor pixel = image.pixelColor(probe);
            if (qAbs(pixel.red() - colour.red()) < tolerance && qAbs(pixel.green() - colour.green()) < tolerance
                && qAbs(pixel.blue() - colour.blue()) < tolerance)
                return true;
        }
    }
    return false;
}

QImage SettledGrab(QWidget *window, bool *settled, int settledMs, int timeoutMs)
{
    QImage last = window->grab().toImage();
    QElapsedTimer unchanged;
    unchanged.start();
    *settled = QTest::qWaitFor(
        [&] {
            // Each poll grabs again, and any change replaces last and restarts the quiet clock.
            // The image returned is the last one seen, whether or not it settled.
            const QImage now = window->grab().toImage();
            if (now != last) {
                last = now;
                unchanged.restart();
            }
            return unchanged.elapsed() >= settledMs;
        },
        timeoutMs);
    return last;
}

} // namespace WindowShots
