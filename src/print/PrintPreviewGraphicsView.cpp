#include "print/PrintPreviewGraphicsView.h"

#include "core/DpiScope.h"
#include "core/PrintRenderScope.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"

#include <QCoreApplication>
#include <QGraphicsItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPen>
#include <QScrollBar>

namespace {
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

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        if (!_scene || _bounds.width() <= 0 || _bounds.height() <= 0 || _sourceRect.width() <= 0
            || _sourceRect.height() <= 0)
            return;
        // The print copies were built at 72 dpi; their items convert at that resolution.
        DpiScope dpi(72);
        PrintRenderScope printing;
        painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform
                                | QPainter::TextAntialiasing);
        OfdPageRenderer(*_scene).Paint(painter, _bounds, _sourceRect, OfdPageRenderer::Purpose::Print, _rotation);
    }

private:
    OfdPageScene *_scene = nullptr;
    QRectF _sourceRect;
    int _rotation = 0;
    QRectF _bounds;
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
    _scene->clear();
    _pageRect = QRectF(0, 0, 0, 0);
    if (!pageScene || !HasArea(sheet) || !HasArea(target) || !HasArea(source)) {
        _scene->setSceneRect(QRectF(0, 0, 0, 0));
        return;
    }
    _scene->addRect(sheet.translated(10, 12), Qt::NoPen, QColor(0, 0, 0, 24));
    QPen sheetPen(QColor(QStringLiteral("#D9D9D9")), 1.2, Qt::SolidLine);
    _scene->addRect(sheet, sheetPen, Qt::white);
    QPen printablePen(QColor(QStringLiteral("#8C8C8C")), 1, Qt::DashLine);
    _scene->addRect(printable, printablePen, Qt::NoBrush);
    auto *page = new PreviewPageRenderItem(pageScene, source, rotation, target.size());
    page->setPos(target.topLeft());
    _scene->addItem(page);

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
    BuildPreview(scene, page, page, page, page, 0);
}

void PrintPreviewGraphicsView::FitPage()
{
    if (!HasArea(_pageRect))
        return;
    const Qt::ScrollBarPolicy horizontal = horizontalScrollBarPolicy();
    const Qt::ScrollBarPolicy vertical = verticalScrollBarPolicy();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fitInView(_pageRect, Qt::KeepAspectRatio);
    setHorizontalScrollBarPolicy(horizontal);
    setVerticalScrollBarPolicy(vertical);
    _zoom = transform().m11();
    viewport()->update();
}

void PrintPreviewGraphicsView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    FitPage();
}
