#ifndef VIEWPORTPROBE_H
#define VIEWPORTPROBE_H

#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdPageScene.h"

#include <QBackingStore>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

// What the page view's viewport shows on the screen, and whether that is a page's content.
namespace ViewportProbe {

// The viewport's pixels as the window system holds them: nothing is painted again.
inline QImage Shown(const QWidget *viewport)
{
    const QPoint origin = viewport->mapTo(viewport->window(), QPoint(0, 0));
    return viewport->screen()
        ->grabWindow(viewport->window()->winId(), origin.x(), origin.y(), viewport->width(), viewport->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Every second pixel of every second row of what the viewport shows, read from the window's
// backing store after its flush without copying it whole: cheap enough to take after every
// paint without holding up the event loop much. The window system's copy when the backing
// store is not a plain image.
inline QImage ShownHalf(const QWidget *viewport)
{
    QBackingStore *store = viewport->window()->backingStore();
    QPaintDevice *device = store ? store->paintDevice() : nullptr;
    QImage full;
    if (device && device->devType() == QInternal::Image)
        full = *static_cast<QImage *>(device);
    else if (device && device->devType() == QInternal::Pixmap)
        full = static_cast<QPixmap *>(device)->toImage();
    const QPoint origin = viewport->mapTo(viewport->window(), QPoint(0, 0));
    const QRect area(origin, viewport->size());
    if (full.isNull() || full.depth() != 32 || full.devicePixelRatio() != 1 || !full.rect().contains(area)) {
        full = Shown(viewport);
        return full.scaled(full.size() / 2);
    }
    QImage half(area.size() / 2, QImage::Format_RGB32);
    for (int y = 0; y < half.height(); ++y) {
        const auto *source = reinterpret_cast<const QRgb *>(full.constScanLine(area.y() + 2 * y)) + area.x();
        auto *line = reinterpret_cast<QRgb *>(half.scanLine(y));
        for (int x = 0; x < half.width(); ++x)
            line[x] = source[2 * x] | 0xff000000u;
    }
    return half;
}

inline int Darkest(QRgb pixel)
{
    return qMin(qMin(qRed(pixel), qGreen(pixel)), qBlue(pixel));
}

// The shown pixels of the area hold the content that the settled pixels hold there: most of
// its ink (a quicker, softer rendering passes) and little ink it has not (another page fails).
// An area without ink holds content only when it shows none either.
inline bool ShowsContent(const QImage &shown, const QImage &settled, const QRect &area = QRect())
{
    if (shown.size() != settled.size())
        return false;
    const QRect rect = area.isNull() ? settled.rect() : area & settled.rect();
    int settledInk = 0;
    int found = 0;
    int shownInk = 0;
    int foreign = 0;
    for (int y = rect.top(); y <= rect.bottom(); y += 2) {
        for (int x = rect.left(); x <= rect.right(); x += 2) {
            const int want = Darkest(settled.pixel(x, y));
            const int have = Darkest(shown.pixel(x, y));
            if (want < 160) {
                ++settledInk;
                found += have < 225;
            }
            if (have < 160) {
                ++shownInk;
                foreign += want >= 225;
            }
        }
    }
    if (settledInk == 0)
        return shownInk == 0;
    return found >= 0.6 * settledInk && foreign <= 0.25 * shownInk;
}

// The page's scene is built and shows its tile of the current zoom, or paints directly.
inline bool IsPageSharp(const FormPageManage *pages, int index)
{
    const FormOfdPage *page = pages->GetPageAt(index);
    const QSharedPointer<OfdPageScene> scene = page ? page->GetPageScene() : nullptr;
    return scene && scene->IsSceneBuilt()
        && (scene->IsTileSharp() || (!scene->IsTileComing() && !scene->IsTileModeActive()));
}

} // namespace ViewportProbe

#endif // VIEWPORTPROBE_H
