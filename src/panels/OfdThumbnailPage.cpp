#include "panels/OfdThumbnailPage.h"

#include "core/DpiScope.h"
#include "model/OfdFileManage.h"
#include "panels/PanelsLog.h"
#include "render/ImageShrink.h"
#include "render/PageImageBudget.h"
#include "render/TileRasterizer.h"
#include "view/FormOfdPage.h"
#include "view/NavPerfScope.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"
#include "view/OfdPageScenePool.h"

#include <QFutureWatcher>
#include <QMouseEvent>
#include <QPainter>
#include <QtConcurrent>

#include <cmath>

namespace {
// Pages are drawn at twice the shown size and scaled down, which keeps small text sharp.
const int Oversampling = 2;
const int FrameMargin = 16;
const double FallbackAspect = 1.414;
const int FallbackWidth = 200;

// The oversampled picture is handed back once scaled: the next thumbnail of its size is
// painted into it, as fresh memory of that size is mapped and faulted in page by page.
bool IsOpaque(const QImage &image)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}

QImage RasterizeThumbnail(const TileRenderCmdBuffer &buffer, const QSize &shown)
{
    QImage full = TileRasterizer::RasterizeToImage(buffer);
    if (full.isNull())
        return QImage();
    QImage scaled = ImageShrink::Shrunk(full, full.size().scaled(shown, Qt::KeepAspectRatio));
    TileRasterizer::RecycleImage(std::move(full));
    // An opaque picture says so here, on the pool: the pixmap the GUI thread makes of it
    // then need not look through its pixels for transparent ones.
    if (IsOpaque(scaled))
        scaled.reinterpretAsFormat(QImage::Format_RGB32);
    return scaled;
}

// The picture shown and the oversampled one it is scaled from, for a page of the size in
// scene units; the shown size wanted, or the width wanted when that is unknown.
struct ThumbnailSizes
{
    QSize shown;
    QSize image;
};

ThumbnailSizes SizesFor(double pageWidth, double pageHeight, const QSize &displaySize, double targetWidth)
{
    QSizeF wanted(displaySize);
    if (displaySize.width() <= 0 || displaySize.height() <= 0) {
        const double width = targetWidth > 0 ? int(targetWidth) : FallbackWidth;
        wanted = QSizeF(width, width / pageWidth * pageHeight);
    }
    // A page of an extreme shape asks for a thumbnail of an extreme size: both the shown
    // picture and the oversampled one it is scaled from stay within the budget.
    ThumbnailSizes sizes;
    sizes.shown = PageImageBudget::Fit(wanted.width(), qMax(1.0, wanted.height()), "OfdThumbnailPage");
    sizes.image = PageImageBudget::Fit(Oversampling * double(sizes.shown.width()),
                                       Oversampling * double(sizes.shown.height()), "OfdThumbnailPage");
    return sizes;
}

// Pool thread: null when the page is left to the GUI thread or fails.
QImage RenderOffscreenThumbnail(const OfdPageRenderer::OffscreenPage &page, const QSize &displaySize,
                                double targetWidth, const std::shared_ptr<QStringList> &fontsWanted)
{
    QSize shown;
    const auto sizeOf = [&](const OfdPageRenderer &renderer) {
        const QRectF area = renderer.PageRect();
        if (area.width() <= 0 || area.height() <= 0)
            return QSize();
        const ThumbnailSizes sizes = SizesFor(area.width(), area.height(), displaySize, targetWidth);
        shown = sizes.shown;
        return sizes.image;
    };
    TileRenderCmdBuffer buffer;
    if (!OfdPageRenderer::RecordOffscreen(page, sizeOf, OfdPageRenderer::Purpose::Thumbnail, buffer,
                                          fontsWanted.get()))
        return QImage();
    return RasterizeThumbnail(buffer, shown);
}
} // namespace

OfdThumbnailPage::OfdThumbnailPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("OfdThumbnailPage"));
    resize(400, 300);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void OfdThumbnailPage::SetFormOfdPage(FormOfdPage *page)
{
    formPage = page;
    pageScene.reset();
}

void OfdThumbnailPage::SetPageScene(const QSharedPointer<OfdPageScene> &scene)
{
    pageScene = scene;
    formPage = nullptr;
}

void OfdThumbnailPage::SetThumbWidth(double width)
{
    if (std::abs(targetWidth - width) > 0.1) {
        ++generation;
        if (state == State_Ready)
            ClearThumbnail();
    }
    targetWidth = width;
    UpdateDisplaySize();
    if (displayWidth > 0 && displayHeight > 0)
        setFixedSize(displayWidth + FrameMargin, displayHeight + FrameMargin);
    else
        ApplyFallbackSize();
}

// The page's shown size or turn changed: its picture is made again in the new shape, and a
// render on its way is dropped when it arrives.
void OfdThumbnailPage::Reshape()
{
    ++generation;
    ClearThumbnail();
    SetThumbWidth(targetWidth);
    update();
}

void OfdThumbnailPage::ApplyFallbackSize()
{
    setFixedSize(int(targetWidth + FrameMargin), int(FallbackAspect * targetWidth + FrameMargin));
}

void OfdThumbnailPage::SetSelected(bool value)
{
    if (selected == value)
        return;
    selected = value;
    update();
}

void OfdThumbnailPage::UpdateDisplaySize()
{
    double a = 0.0;
    double b = 0.0;
    if (formPage) {
        a = formPage->GetViewWidth();
        b = formPage->GetViewHeight();
    } else if (pageScene) {
        pageScene->TryCreateScene(false);
        a = pageScene->GetPageWidth();
        b = pageScene->GetPageHeight();
    }
    if (a <= 0 || b <= 0)
        return;
    displayWidth = int(targetWidth);
    displayHeight = int(targetWidth / a * b);
}

// The page view's own scene when it has built one, so its unsaved work shows too; any other
// page is drawn from a scene of its own that the thumbnail does not keep.
QSharedPointer<OfdPageScene> OfdThumbnailPage::GetPageScene() const
{
    if (pageScene || !formPage)
        return pageScene;
    const QSharedPointer<OfdPageScene> shown = formPage->GetPageScene();
    if (shown && shown->IsSceneBuilt())
        return shown;
    return formPage->CreateDetachedScene();
}

void OfdThumbnailPage::ClearThumbnail()
{
    state = State_Empty;
    picture = QPixmap();
}

void OfdThumbnailPage::Redraw()
{
    if (state == State_Empty)
        return;
    // A render on its way draws what was: its picture is dropped when it arrives.
    ++generation;
    state = State_Empty;
    GenerateThumbnail();
}

void OfdThumbnailPage::GenerateThumbnail()
{
    NavPerfScope perf("ThumbGenerate", pageIndex, 4);
    if (state != State_Empty)
        return;
    if (formPage && !pageScene && !(formPage->GetPageScene() && formPage->GetPageScene()->IsSceneBuilt()))
        StartOnThePool();
    else
        QueuePaintHere();
}

void OfdThumbnailPage::QueuePaintHere()
{
    state = State_Rendering;
    if (paintQueued)
        return;
    paintQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        paintQueued = false;
        // Cleared meanwhile, or a current render of the pool's is on its way.
        if (state != State_Rendering || (renderOnThePool && renderGeneration == generation))
            return;
        state = State_Empty;
        PaintHere();
    }, Qt::QueuedConnection);
}

void OfdThumbnailPage::PaintHere()
{
    QSharedPointer<OfdPageScene> scene = GetPageScene();
    if (!scene)
        return;
    const bool detached = formPage && scene != formPage->GetPageScene();
    RecordAndRasterize(*scene);
    if (!detached)
        return;
    // The picture is all the thumbnail keeps: the page's scene and parsed content go now.
    scene.reset();
    formPage->ReleasePageModel();
}

void OfdThumbnailPage::StartOnThePool()
{
    state = State_Rendering;
    OfdPageRenderer::OffscreenPage page;
    page.document = formPage->GetOfdFileManage();
    page.pageId = formPage->GetPageId();
    page.viewStatus = formPage->GetViewStatus();
    page.layerDisplay = formPage->GetLayerDisplay();
    page.dpi = DpiScope::CurrentDpi();
    OfdPageScenePool::Reserve(TileRasterizer::Pool()->maxThreadCount());
    renderOnThePool = true;
    fontsWanted = std::make_shared<QStringList>();
    auto slot = std::make_shared<QImage>();
    WatchRender(QtConcurrent::run(TileRasterizer::Pool(),
                                  [page, shown = QSize(displayWidth, displayHeight), width = targetWidth,
                                   fonts = fontsWanted, slot] {
                                      *slot = RenderOffscreenThumbnail(page, shown, width, fonts);
                                      // The picture is all the thumbnail keeps: the content parsed here is
                                      // freed here, as memory freed on another thread waits for the lock
                                      // of the thread that took it. A part the view shows lives on with it.
                                      if (page.document)
                                          page.document->ReleasePage(page.pageId);
                                  }),
                slot);
}

void OfdThumbnailPage::RecordAndRasterize(OfdPageScene &scene)
{
    state = State_Rendering;
    renderOnThePool = false;
    scene.TryCreateScene(true);
    const double w = scene.GetPageWidth();
    const double h = scene.GetPageHeight();
    if (w <= 0 || h <= 0) {
        qCWarning(lcPanels) << "OfdThumbnailPage::GenerateThumbnail - Invalid scene size:" << w << "x" << h;
        state = State_Empty;
        return;
    }
    const ThumbnailSizes sizes = SizesFor(w, h, QSize(displayWidth, displayHeight), targetWidth);
    if (sizes.image.isEmpty()) {
        state = State_Empty;
        return;
    }
    const OfdPageRenderer renderer(scene);
    TileRenderCmdBuffer buffer =
        renderer.Record(sizes.image, renderer.PageRect(), OfdPageRenderer::Purpose::Thumbnail);
    auto slot = std::make_shared<QImage>();
    WatchRender(QtConcurrent::run(TileRasterizer::Pool(),
                                  [buffer = std::move(buffer), shown = sizes.shown, slot] {
                                      *slot = RasterizeThumbnail(buffer, shown);
                                  }),
                slot);
}

void OfdThumbnailPage::WatchRender(const QFuture<void> &render, std::shared_ptr<QImage> slot)
{
    renderGeneration = generation;
    rendered = std::move(slot);
    if (!renderWatcher) {
        renderWatcher = new QFutureWatcher<void>(this);
        connect(renderWatcher, &QFutureWatcher<void>::finished, this, &OfdThumbnailPage::OnRenderFinished);
    }
    renderWatcher->setFuture(render);
}

void OfdThumbnailPage::OnRenderFinished()
{
    QImage image = rendered ? std::move(*rendered) : QImage();
    const bool pooled = renderOnThePool;
    renderOnThePool = false;
    if (state != State_Rendering)
        return;
    if (pooled && formPage) {
        // The picture is all the thumbnail keeps: the parsed content goes, unless the view built it meanwhile.
        formPage->ReleasePageModel();
        if (image.isNull() && renderGeneration == generation && !fontsWanted->isEmpty()) {
            // The fonts are registered here; then the pool can build the page after all.
            OfdPageRenderer::RegisterFonts(formPage->GetOfdFileManage(), *fontsWanted);
            state = State_Empty;
            StartOnThePool();
            return;
        }
        if (image.isNull() && renderGeneration == generation) {
            // Left to this thread (seals, annotations) or failed: painted here.
            qCDebug(lcPanels) << "[OfdThumbnailPage::OnRenderFinished] page left to this thread:" << pageIndex;
            state = State_Empty;
            PaintHere();
            return;
        }
    }
    if (renderGeneration != generation || image.isNull()) {
        // Stale or failed: a picture asked for meanwhile is painted when its queued turn comes,
        // which skips an empty thumbnail; otherwise the next visibility pass tries again.
        if (!paintQueued)
            state = State_Empty;
        update();
        return;
    }
    picture = QPixmap::fromImage(std::move(image));
    state = State_Ready;
    setFixedSize(picture.width() + FrameMargin, picture.height() + FrameMargin);
    update();
}

void OfdThumbnailPage::mousePressEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
    if (selected)
        return;
    SetSelected(true);
    emit SignalShowSelectFlag(this);
}

void OfdThumbnailPage::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRect r = rect();
    if (selected)
        painter.fillRect(r, QColor(229, 243, 255));
    if (picture.isNull()) {
        if (!selected)
            painter.fillRect(r, QColor(245, 247, 249));
        painter.setPen(QPen(QColor(192, 192, 192), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(0, 0, width() - 2, height() - 2));
        if (state == State_Rendering) {
            painter.setPen(QColor(153, 153, 153));
            painter.drawText(r, Qt::AlignCenter, QStringLiteral("..."));
        }
        return;
    }
    const int pw = picture.width();
    const int ph = picture.height();
    const int x = (width() - pw) / 2;
    const int y = (height() - ph) / 2;
    painter.setBrush(Qt::NoBrush);
    if (selected) {
        painter.setPen(QPen(QColor(0, 120, 215), 2));
        painter.drawRect(QRect(x - 2, y - 2, pw + 3, ph + 3));
    } else {
        painter.setPen(QPen(QColor(192, 192, 192), 1));
        painter.drawRect(QRect(x - 1, y - 1, pw + 1, ph + 1));
    }
    painter.drawPixmap(x, y, picture);
}
