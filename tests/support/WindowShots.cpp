#include "support/WindowShots.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

namespace WindowShots {

QString ShotPath(const QString &name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/window_png");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

int DarkPixels(const QImage &image, const QRect &rect)
{
    int dark = 0;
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
            count += qAbs(c.red() - colour.red()) <= tolerance && qAbs(c.green() - colour.green()) <= tolerance
                && qAbs(c.blue() - colour.blue()) <= tolerance;
        }
    }
    return count;
}

QImage SettledGrab(QWidget *window, bool *settled, int settledMs, int timeoutMs)
{
    QImage last = window->grab().toImage();
    QElapsedTimer unchanged;
    unchanged.start();
    *settled = QTest::qWaitFor(
        [&] {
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

bool KeepShot(const QImage &image, const QString &name)
{
    const QString dir = QString::fromLocal8Bit(qgetenv("PELMORA_SHOT_DIR"));
    if (dir.isEmpty())
        return true;
    return QDir().mkpath(dir) && image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace WindowShots
