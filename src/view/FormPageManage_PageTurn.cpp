/*
 * Decides whether a page turn the user has just clicked can be shown at once from a tile the page
 * scene already holds, instead of waiting for a repaint. PreparePageTurnOverlay runs a chain of
 * checks: the probe's target page and click timer, the page range, rotation, tile mode, viewport
 * and the tile's size. Each failed check goes through Skip, which logs the reason and returns
 * false. When every check passes, it works out the page's rectangle in viewport pixels from the
 * scene rect, zoom and scroll offsets, clips it to the viewport and adds the area of the
 * previously known page. It then hands a pixel-sharing slice of the tile to the document view.
 */
#include "view/FormPageManage.h"

#include "view/FormOfdPage.h"
#include "view/NavPerfLog.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageCanvasItem.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"
#include "view/PageTurnProbe.h"

#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>

namespace {
// Only a turn the user has just asked for gets an image.
const qint64 RecentClickMs = 80;
// Handed to ShowPageTurnOverlay with every overlay as its time in milliseconds.
const int OverlayShowMs = 160;
// In continuous mode the image must cover this share of the viewport height.
const double MinCoveredShare = 0.8;

// Logs the reason under PageTurnOverlaySkip and returns false, so each guard can be written as a
// single return Skip(...).
bool Skip(int page, const QString &detail)
{
    NavPerfLog("PageTurnOverlaySkip", page, 0, 0, detail);
    return false;
}

// Formats a rect as "x,y wxh" for log details, for example 10,20 300x400.
QString RectText(const QRect &rect)
{
    return QString("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// The part of the image inside rect, sharing the image's pixels: nothing is copied or painted.
QImage SharedPart(const QImage &image, const QRect &rect)
{
    // The heap copy shares the tile's pixel buffer and keeps it alive; the cleanup function
    // deletes it when the returned image is destroyed.
    auto *held = new QImage(image);
    // The byte offset is row y times the stride plus x times the bytes per pixel; for a 32-bit
    // image with a stride of 4000 and a rect at (10,5), that is 5*4000 + 10*4 = 20040.
    const uchar *bits = held->constBits() + rect.y() * held->bytesPerLine() + rect.x() * (held->depth() / 8);
    // Reusing the source stride lets each row of the narrower rect skip the rest of its source
    // row.
    return QImage(bits, rect.width(), rect.height(), held->bytesPerLine(), held->format(),
                  [](void *info) { delete static_cast<QImage *>(info); }, held);
}
} // namespace

// left and top are the scroll positions, in pixels, that the turn lands on; they are subtracted
// from the zoomed scene position below. Returns true only when the overlay was handed to the view.
bool FormPageManage::PreparePageTurnOverlay(int page, int left, int top)
{
    if (!_docView)
        return Skip(page, "noDocView");
    if (!_ofdViewStatus)
        return Skip(page, "noViewStatus");
    const PageTurnProbe &probe = PageTurnProbe::Instance();
    if (page != probe.targetPage)
        return Skip(page, QString("targetMismatch target=%1").arg(probe.targetPage));
    // A timer that was never started gives -1, which the next check rejects just like a stale
    // click.
    const qint64 elapsed = probe.clickTimer.isValid() ? probe.clickTimer.elapsed() : -1;
    if (elapsed < 0 || elapsed >= RecentClickMs)
        return Skip(page, QString("notRecent elapsed=%1").arg(elapsed));
    // Both vectors are checked because later calls look up the page in each of them.
    if (page < 0 || page >= _canvasItems.size() || page >= _pageSlots.size())
        return Skip(page, QString("pageRange canvas=%1 pages=%2").arg(_canvasItems.size()).arg(_pageSlots.size()));
    FormOfdPage *formPage = GetPageAt(page);
    if (!formPage)
        return Skip(page, "noPage");
    OfdPageCanvasItem *item = GetCanvasItem(page);
    if (!item)
        return Skip(page, "noCanvas");
    // Normalises negative and over-full angles (-90 becomes 270, 450 becomes 90), so only upright
    // pages continue.
    const int degree = (int(formPage->GetRotation()) % 360 + 360) % 360;
    if (degree != 0)
        return Skip(page, QString("degree=%1").arg(degree));
    const QSharedPointer<OfdPageScene> scene = item->GetPageScene();
    if (!scene)
        return Skip(page, "noScene");
    if (!scene->IsTileModeReady())
        return Skip(page, "noTileFast");
    const QWidget *viewport = _docView->viewport();
    if (!viewport)
        return Skip(page, "noViewport");
    if (viewport->width() <= 0 || viewport->height() <= 0)
        return Skip(page, "emptyViewport");
    const QRect viewRect(0, 0, viewport->width(), viewport->height());
    const QRectF sceneRect = item->sceneBoundingRect();
    if (sceneRect.width() <= 0 || sceneRect.height() <= 0)
        return Skip(page, "emptyPageSceneRect");

    // A zoom of zero or less falls back to 1.0, so the rects below keep a real size.
    const double zoom = _ofdViewStatus->GetZoom() > 0 ? _ofdViewStatus->GetZoom() : 1.0;
    const bool continuous = _ofdViewStatus->IsContinuous();
    // A scene narrower than the viewport is centred; the origin's offset carries that.
    const int originX = HorizontalScrollBar()->value() + _docView->mapFromScene(QPointF(0, 0)).x();
    // Worked example: with zoom 2, a scene y of 500 and top 900, the page starts at viewport y
    // 100.
    QRect target(qRound(zoom * sceneRect.x()) - left + originX, qRound(zoom * sceneRect.y()) - top,
                 qRound(zoom * sceneRect.width()), qRound(zoom * sceneRect.height()));
    QRect image = target & viewRect;
    // In continuous mode, a page that lands wholly outside the viewport can still be shown at the
    // ends of the scroll range. The last page is pinned to the viewport's bottom and the first
    // page to its top.
    if (image.isEmpty() && continuous) {
        const QScrollBar *vertical = VerticalScrollBar();
        if (page == GetPageCount() - 1 && top >= vertical->maximum())
            target.moveBottom(viewRect.bottom());
        else if (page == 0 && top <= vertical->minimum())
            target.moveTop(viewRect.top());
        image = target & viewRect;
    }
    if (image.isEmpty())
        return Skip(page, QString("emptyImageRect target=%1 viewport=%2").arg(RectText(target), RectText(viewRect)));
    // With a viewport 1000 pixels high, the visible part must be at least 800 rows tall; otherwise
    // the overlay is skipped.
    if (continuous && image.height() < qRound(MinCoveredShare * viewRect.height()))
        return Skip(page, QString("smoothPartialTarget image=%1x%2 viewport=%3x%4")
                              .arg(image.width())
                              .arg(image.height())
                              .arg(viewRect.width())
                              .arg(viewRect.height()));

    // The repaint region covers the new page's visible part plus where the page known before the
    // turn sits, so the old page is cleared too.
    QRect update = image;
    if (_knownPageValid && _knownPageIndex >= 0 && _knownPageIndex < _canvasItems.size()
        && _canvasItems[_knownPageIndex]) {
        const QRect known = _docView->mapFromScene(_canvasItems[_knownPageIndex]->sceneBoundingRect()).boundingRect();
        update |= known & viewRect;
    }
    update &= viewRect;
    if (update.isEmpty())
        return Skip(page, "emptyUpdateRect");
    // Items above the tile need the scene painted, and a tile of another zoom needs scaling:
    // neither is done here.
    const QImage tile = scene->GetTurnTile();
    // The tile must match the zoomed page size exactly, so a tile made at another zoom is refused.
    if (tile.size() != target.size())
        return Skip(page, QString("noTurnTile tile=%1x%2").arg(tile.width()).arg(tile.height()));

    QElapsedTimer timer;
    if (IsNavProfileEnabled())
        timer.start();
    // The frame starts at the target's corner but is sized from the page's view width and height,
    // not from the scene rect.
    const QRectF frame(target.topLeft(), QSizeF(zoom * formPage->GetViewWidth(), zoom * formPage->GetViewHeight()));
    // The visible rect is moved into tile coordinates; for example, a target at (0,-300) and a
    // visible part at (0,0,w,700) take the tile rows from 300 to 999.
    _docView->ShowPageTurnOverlay(SharedPart(tile, image.translated(-target.topLeft())), image, update, page,
                                  OverlayShowMs, frame);
    // Reports 0 ms when profiling is off and the timer was never started.
    NavPerfLog("PageTurnOverlayPrepare", page, timer.isValid() ? timer.elapsed() : 0, 0,
               QString("image=%1 update=%2").arg(RectText(image), RectText(update)));
    return true;
}
