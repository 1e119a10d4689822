/*
 * Shows a print preview as a graphics scene. The scene holds a shadow, a white sheet, a dashed
 * printable-area outline and one item that paints the placed part of a page scene. BuildPreview
 * clears and refills the scene on each call, keeping the scene object and the grey-scale setting
 * across builds. SetPreviewScene builds the plain case, with the page as its own sheet. FitPage
 * scales the view so the sheet plus a margin fills it, and runs again on every resize. The page
 * item keeps a raw pointer to the page scene and paints from it on each repaint.
 */
#include "print/PrintPreviewGraphicsView.h"

#include "core/DpiScope.h"
#include "core/PrintRenderScope.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"

#include <QCoreApplication>
#include <QGraphicsItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QScrollBar>
#include <QtMath>

namespace {
// Preview units left around the sheet; it also leaves room for the shadow drawn 10 and 12 units
// off.
const double PreviewMargin = 24;

// Draws part of a page scene, turned, into its bounds.
class PreviewPageRenderItem : public QGraphicsItem
{
public:
    PreviewPageRenderItem(OfdPageScene *scene, const QRectF &sourceRect, int rotation, const QSizeF &size)
        : _scene(scene)
        , _sourceRect(sourceRect)
        , _rotation(rotation)
        , _bounds(QPointF(0, 0), size)
    {
    }

    QRectF boundingRect() const override { return _bounds; }

    void SetGreyscale(bool grey)
    {
        _greyscale = grey;
        update();
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        // Nothing is drawn without a scene or when the bounds or source have no area.
        if (!_scene || _bounds.width() <= 0 || _bounds.height() <= 0 || _sourceRect.width() <= 0
            || _sourceRect.height() <= 0)
            return;
        // The print copies were built at 72 dpi; their items convert at that resolution.
        DpiScope dpi(72);
        // Both scopes last until paint returns, so the grey path paints inside them too.
        PrintRenderScope printing;
        if (_greyscale) {
            PaintGrey(painter);
            return;
        }
        PaintPage(painter, _bounds);
    }

private:
    void PaintPage(QPainter *painter, const QRectF &bounds) const
    {
        painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform
                                | QPainter::TextAntialiasing);
        OfdPageRenderer(*_scene).Paint(painter, bounds, _sourceRect, OfdPageRenderer::Purpose::Print, _rotation);
    }

    // Painted at the device's resolution into a picture that is then turned grey.
    void PaintGrey(QPainter *painter) const
    {
        // The item's size in device pixels, so the grey picture is as sharp as the screen: a
        // 300×400 item at zoom 2 gives 600×800. Each side is held within 1..MaxGreyPixels.
        const QRectF device = painter->deviceTransform().mapRect(_bounds);
        const QSize size(qBound(1, qCeil(device.width()), MaxGreyPixels), qBound(1, qCeil(device.height()), MaxGreyPixels));
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        // The white fill makes the parts the page leaves empty come out as paper after the grey
        // conversion.
        picture.fill(Qt::white);
        {
            // This block ends imagePainter before the picture is converted and drawn.
            QPainter imagePainter(&picture);
            PaintPage(&imagePainter, QRectF(QPointF(0, 0), QSizeF(size)));
        }
        painter->drawImage(_bounds, picture.convertToFormat(QImage::Format_Grayscale8));
    }

    static constexpr int MaxGreyPixels = 8000;

    OfdPageScene *_scene = nullptr;
    QRectF _sourceRect;
    int _rotation = 0;
    QRectF _bounds;
    bool _greyscale = false;
};

bool HasArea(const QRectF &rect)
{
    return rect.width() > 0 && rect.height() > 0;
}
} // namespace

PrintPreviewGraphicsView::PrintPreviewGraphicsView(QWidget *parent)
    : QGraphicsView(parent)
{
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setOptimizationFlag(QGraphicsView::DontAdjustForAntialiasing, true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setBackgroundBrush(QColor(QStringLiteral("#E8E8E8")));
}

void PrintPreviewGraphicsView::BuildPreview(OfdPageScene *pageScene, const QRectF &sheet,
                                            const QRectF &printable, const QRectF &target,
                                            const QRectF &source, int rotation)
{
    _sourceScene = pageScene;
    const bool firstBuild = !_scene;
    if (firstBuild) {
        _scene = new QGraphicsScene(this);
        setScene(_scene);
    }
    // clear() deletes the old items, the page item among them, so the stale pointer is reset next.
    _scene->clear();
    _pageItem = nullptr;
    _pageRect = QRectF(0, 0, 0, 0);
    // Bad input leaves the scene empty with a zero rect, and FitPage then does nothing.
    if (!pageScene || !HasArea(sheet) || !HasArea(target) || !HasArea(source)) {
        _scene->setSceneRect(QRectF(0, 0, 0, 0));
        return;
    }
    // The drop shadow is added before the sheet, so the sheet covers all but its offset edge.
    _scene->addRect(sheet.translated(10, 12), Qt::NoPen, QColor(0, 0, 0, 24));
    QPen sheetPen(QColor(QStringLiteral("#D9D9D9")), 1.2, Qt::SolidLine);
    _scene->addRect(sheet, sheetPen, Qt::white);
    QPen printablePen(QColor(QStringLiteral("#8C8C8C")), 1, Qt::DashLine);
    _scene->addRect(printable, printablePen, Qt::NoBrush);
    // The item is as large as the target and placed at its corner; the source rect stays in scene
    // units.
    auto *page = new PreviewPageRenderItem(pageScene, source, rotation, target.size());
    page->setPos(target.topLeft());
    page->SetGreyscale(_greyscale);
    _scene->addItem(page);
    _pageItem = page;

    _pageRect = sheet.adjusted(-PreviewMargin, -PreviewMargin, PreviewMargin, PreviewMargin);
    _scene->setSceneRect(_pageRect);
    FitPage();
    if (firstBuild) {
        // The view gets its final size from the layout only now.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        FitPage();
    }
}

void PrintPreviewGraphicsView::SetPreviewScene(OfdPageScene *scene)
{
    if (!scene) {
        BuildPreview(nullptr, QRectF(), QRectF(), QRectF(), QRectF(), 0);
        return;
    }
    // The page size comes from the scene's page width and height, with the scene rect as a
    // fallback when either is not positive.
    double width = scene->GetPageWidth();
    double height = scene->GetPageHeight();
    if (width <= 0 || height <= 0) {
        width = scene->sceneRect().width();
        height = scene->sceneRect().height();
    }
    if (width <= 0 || height <= 0) {
        BuildPreview(nullptr, QRectF(), QRectF(), QRectF(), QRectF(), 0);
        return;
    }
    const QRectF page(0, 0, width, height);
    // One rect serves as sheet, printable area, target and source, so the page shows 1:1 and
    // unturned.
    BuildPreview(scene, page, page, page, page, 0);
}

void PrintPreviewGraphicsView::SetGreyscale(bool grey)
{
    _greyscale = grey;
    // The cast holds because _pageItem is only ever set to a PreviewPageRenderItem.
    if (_pageItem)
        static_cast<PreviewPageRenderItem *>(_pageItem)->SetGreyscale(grey);
}

void PrintPreviewGraphicsView::FitPage()
{
    if (!HasArea(_pageRect))
        return;
    // The scroll bars are off during the fit, so they take no room from it, and are then restored
    // as they were.
    const Qt::ScrollBarPolicy horizontal = horizontalScrollBarPolicy();
    const Qt::ScrollBarPolicy vertical = verticalScrollBarPolicy();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fitInView(_pageRect, Qt::KeepAspectRatio);
    setHorizontalScrollBarPolicy(horizontal);
    setVerticalScrollBarPolicy(vertical);
    // m11 is the horizontal scale; the fit keeps the aspect ratio, so it is the zoom.
    _zoom = transform().m11();
    viewport()->update();
}

void PrintPreviewGraphicsView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    FitPage();
}
