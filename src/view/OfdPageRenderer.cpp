#include "view/OfdPageRenderer.h"

#include "core/PoolJobCancel.h"

#include "render/OfdGraphicsItem.h"
#include "render/OfdGraphicsWatermark.h"
#include "render/OfdPageTileItem.h"
#include "render/PageImageBudget.h"
#include "render/TileRasterizer.h"
#include "render/TileRecordingDevice.h"
#include "core/DpiScope.h"
#include "model/DocFontRegistry.h"
#include "model/OfdFileManage.h"
#include "view/OfdPageScene.h"
#include "view/OfdPageScenePool.h"
#include "view/PageRotation.h"
#include "view/PageTileScheduler.h"
#include "view/ViewLog.h"

#include <QBuffer>
#include <QDebug>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

namespace {
// How the tile of a page in tile mode takes part in a picture.
enum class TileHandling {
    // Painted as the scene shows: the tile in place of the content items.
    AsShown,
    // Tile mode is left for the picture, so that the items paint, and resumed after it.
    SetAside,
    // The hidden content items paint instead of the tile, overlays are left out.
    Recorded,
    // Only what lies above the tile paints.
    Overlay,
};

// What each purpose keeps of the painting its callers have always had.
struct PurposeTraits
{
    Qt::AspectRatioMode aspect = Qt::KeepAspectRatio;
    bool backgroundSkipped = false;
    TileHandling tiles = TileHandling::AsShown;
    // Painted within a saved painter state, with these hints turned on.
    bool painterSaved = false;
    QPainter::RenderHints hints;
    // Always clipped to the target, also unturned.
    bool clipped = false;
    // A picture of the document: the marks of the user's selection and search are left out.
    bool marksLeftOut = false;
    // The frame of the selected annotations is the view's, never the page's.
    bool selectionFrameLeftOut = false;
};

PurposeTraits TraitsOf(OfdPageRenderer::Purpose purpose)
{
    using Purpose = OfdPageRenderer::Purpose;
    PurposeTraits traits;
    switch (purpose) {
    case Purpose::TileRecording:
        traits.tiles = TileHandling::Recorded;
        break;
    case Purpose::TileOverlay:
        traits.backgroundSkipped = true;
        traits.tiles = TileHandling::Overlay;
        traits.painterSaved = true;
        break;
    case Purpose::View:
        break;
    case Purpose::Thumbnail:
        traits.backgroundSkipped = true;
        traits.tiles = TileHandling::SetAside;
        traits.selectionFrameLeftOut = true;
        break;
    case Purpose::Image:
        traits.aspect = Qt::IgnoreAspectRatio;
        traits.backgroundSkipped = true;
        break;
    case Purpose::ImageExport:
        traits.aspect = Qt::IgnoreAspectRatio;
        traits.backgroundSkipped = true;
        traits.tiles = TileHandling::SetAside;
        traits.marksLeftOut = true;
        break;
    case Purpose::Print:
        traits.aspect = Qt::IgnoreAspectRatio;
        traits.tiles = TileHandling::SetAside;
        traits.clipped = true;
        traits.marksLeftOut = true;
        break;
    case Purpose::PdfExport:
        traits.aspect = Qt::IgnoreAspectRatio;
        traits.tiles = TileHandling::SetAside;
        traits.marksLeftOut = true;
        break;
    case Purpose::Seal:
        traits.painterSaved = true;
        traits.hints = QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;
        break;
    }
    return traits;
}

// Annotations, seals, watermarks and the marks drawn over the page: never part of a tile,
// which would show a translucent watermark twice as dark under the live item.
bool IsOverlayItem(const QGraphicsItem *item)
{
    if (dynamic_cast<const OfdGraphicsWatermark *>(item))
        return true;
    const auto *ofdItem = dynamic_cast<const OfdGraphicsItem *>(item);
    return ofdItem && ofdItem->GetItemKind() >= 2 && ofdItem->GetItemKind() <= 5;
}

// Puts the scene into the modes of a purpose and back into its own when it goes.
class SceneModes
{
public:
    SceneModes(OfdPageScene &scene, const PurposeTraits &traits);
    ~SceneModes();
    SceneModes(const SceneModes &) = delete;
    SceneModes &operator=(const SceneModes &) = delete;

private:
    void SwapTileForContent();
    void SwapContentForTile();
    void HideOverlays();

    OfdPageScene &scene;
    OfdPageTileItem *tileItem = nullptr;
    const bool backgroundWasSkipped;
    const bool marksWereHidden;
    QGraphicsItem *hiddenSelectionFrame = nullptr;
    bool tilesSetAside = false;
    bool tileWasSuppressed = false;
    bool tileWasVisible = false;
    bool tileSwapped = false;
    TileHandling tiles;
    QList<QGraphicsItem *> shownContent;
    QList<QGraphicsItem *> hiddenOverlays;
};

SceneModes::SceneModes(OfdPageScene &scene, const PurposeTraits &traits)
    : scene(scene)
    , tileItem(scene.GetTileScheduler()->GetTileItem())
    , backgroundWasSkipped(scene.IsBackgroundSkipped())
    , marksWereHidden(scene.IsMarksHidden())
    , tiles(traits.tiles)
{
    if (traits.marksLeftOut)
        scene.SetMarksHidden(true);
    if (traits.marksLeftOut || traits.selectionFrameLeftOut) {
        QGraphicsItem *frame = scene.GetAnnotSelectionFrame();
        if (frame && frame->isVisible()) {
            frame->hide();
            hiddenSelectionFrame = frame;
        }
    }
    switch (tiles) {
    case TileHandling::AsShown:
        break;
    case TileHandling::SetAside:
        tilesSetAside = scene.IsTileModeActive();
        if (tilesSetAside)
            scene.SuspendTileMode();
        break;
    case TileHandling::Recorded:
        if (scene.GetTileScheduler()->IsTileShown())
            SwapTileForContent();
        HideOverlays();
        break;
    case TileHandling::Overlay:
        if (tileItem) {
            tileWasSuppressed = tileItem->IsSuppressed();
            tileItem->SetSuppressed(true);
        }
        break;
    }
    scene.SetBackgroundSkipped(traits.backgroundSkipped || backgroundWasSkipped);
}

SceneModes::~SceneModes()
{
    scene.SetBackgroundSkipped(backgroundWasSkipped);
    scene.SetMarksHidden(marksWereHidden);
    if (hiddenSelectionFrame)
        hiddenSelectionFrame->show();
    for (QGraphicsItem *item : qAsConst(hiddenOverlays))
        item->show();
    if (tileSwapped)
        SwapContentForTile();
    if (tiles == TileHandling::Overlay && tileItem)
        tileItem->SetSuppressed(tileWasSuppressed);
    if (tilesSetAside)
        scene.ResumeTileMode();
}

// Index off while many items change visibility: the tree would be rebuilt for each.
void SceneModes::SwapTileForContent()
{
    scene.SetItemIndexed(false);
    for (QGraphicsItem *item : scene.items(Qt::DescendingOrder)) {
        if (item != tileItem && PageTileScheduler::IsContentItem(item) && !item->isVisible()) {
            item->show();
            shownContent.append(item);
        }
    }
    tileWasVisible = tileItem->isVisible();
    tileItem->hide();
    scene.SetItemIndexed(true);
    tileSwapped = !shownContent.isEmpty() || tileWasVisible;
}

void SceneModes::SwapContentForTile()
{
    scene.SetItemIndexed(false);
    for (QGraphicsItem *item : qAsConst(shownContent))
        item->hide();
    tileItem->setVisible(tileWasVisible);
    scene.SetItemIndexed(true);
}

void SceneModes::HideOverlays()
{
    for (QGraphicsItem *item : scene.items(Qt::DescendingOrder)) {
        if (item->isVisible() && IsOverlayItem(item)) {
            item->hide();
            hiddenOverlays.append(item);
        }
    }
}
} // namespace

OfdPageRenderer::OfdPageRenderer(OfdPageScene &scene)
    : _scene(scene)
{
}

QSharedPointer<OfdPageScene> OfdPageRenderer::BuildPageScene(const QSharedPointer<OfdFileManage> &document,
                                                             int pageId, OfdPageSceneContext::PageUsage usage)
{
    QSharedPointer<OfdPageScene> scene(new OfdPageScene);
    scene->SetOfdFileManage(document);
    scene->SetPageId(pageId);
    scene->SetPageUsage(usage);
    scene->TryCreateScene(true);
    return scene;
}

bool OfdPageRenderer::RecordOffscreen(const OffscreenPage &page, const SizeOfPage &sizeOf, Purpose purpose,
                                      TileRenderCmdBuffer &buffer, QStringList *fontsWanted,
                                      const std::atomic<bool> *cancelled)
{
    const PoolJobCancel cancelScope(cancelled);
    const auto isCancelled = [] { return PoolJobCancel::IsCancelled(); };
    buffer = TileRenderCmdBuffer();
    if (fontsWanted)
        fontsWanted->clear();
    const OfdPageScenePool::Lease lease;
    OfdPageScene *scene = lease.Scene();
    if (!scene || !page.document)
        return false;
    const DpiScope dpi(page.dpi);
    const DocFontRegistry::PoolBuildScope fonts;
    scene->SetOfdFileManage(page.document);
    scene->SetPageId(page.pageId);
    scene->SetPageUsage(page.usage);
    scene->SetViewStatus(page.viewStatus);
    if (page.layerDisplay)
        scene->SetLayerDisplay(page.layerDisplay);
    // A tile never shows seals or annotations, so a page that has them is still recorded as one.
    const bool tileOnly = purpose == Purpose::TileRecording;
    scene->SetFeatureLayersSkipped(tileOnly);
    scene->TryCreateScene(false);
    if (isCancelled() || (!tileOnly && scene->HasFeatureItems()))
        return false;
    scene->TryCreateScene(true);
    if (isCancelled())
        return false;
    const OfdPageRenderer renderer(*scene);
    const QSize size = sizeOf(renderer);
    if (!fonts.NeedsGuiThread() && !size.isEmpty() && TileRasterizer::FitsTileCaps(size.width(), size.height()))
        buffer = renderer.Record(size, renderer.PageRect(), purpose);
    if (fontsWanted)
        *fontsWanted = fonts.WantedFonts();
    if (!fonts.NeedsGuiThread() && buffer.width > 0)
        return true;
    buffer = TileRenderCmdBuffer();
    return false;
}

void OfdPageRenderer::RegisterFonts(const QSharedPointer<OfdFileManage> &document, const QStringList &fontFiles)
{
    for (const QString &fontFile : fontFiles)
        document->GetDocumentFontFamily(fontFile);
}

QRectF OfdPageRenderer::PageRect() const
{
    return QRectF(0, 0, _scene.GetPageWidth(), _scene.GetPageHeight());
}

QSize OfdPageRenderer::PageImageSize(double scale, const char *caller) const
{
    return PageImageBudget::Fit(_scene.GetPageWidth() * scale, _scene.GetPageHeight() * scale, caller);
}

void OfdPageRenderer::Paint(QPainter *painter, const QRectF &target, const QRectF &source, Purpose purpose,
                            int rotation) const
{
    const PurposeTraits traits = TraitsOf(purpose);
    const SceneModes modes(_scene, traits);
    if (traits.painterSaved)
        painter->save();
    if (traits.hints)
        painter->setRenderHints(traits.hints, true);
    if (traits.clipped || NormalizedDegrees(rotation) != 0)
        DrawSceneRotated(painter, &_scene, target, source, rotation);
    else
        _scene.render(painter, target, source, traits.aspect);
    if (traits.painterSaved)
        painter->restore();
}

TileRenderCmdBuffer OfdPageRenderer::Record(const QSize &size, const QRectF &source, Purpose purpose) const
{
    TileRecordingDevice device(size.width(), size.height());
    QPainter painter(&device);
    painter.setRenderHints(TileRasterizer::PainterHints());
    Paint(&painter, QRectF(0, 0, size.width(), size.height()), source, purpose);
    painter.end();
    return device.TakeBuffer();
}

bool OfdPageRenderer::PaintImage(QImage &target, const QSize &size, Purpose purpose) const
{
    if (size.isEmpty())
        return false;
    if (target.size() != size || target.format() != QImage::Format_ARGB32_Premultiplied)
        target = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (target.isNull()) {
        qCWarning(lcView) << "[OfdPageRenderer::PaintImage] no memory for" << size << ", pageId=" << _scene.GetPageId();
        return false;
    }
    target.fill(Qt::white);
    QPainter painter(&target);
    // Deprecated, yet the raster engine still strokes thin lines differently with it.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform
                           | QPainter::HighQualityAntialiasing);
    Paint(&painter, QRectF(QPointF(0, 0), QSizeF(size)), PageRect(), purpose);
    return true;
}

QPixmap OfdPageRenderer::PaintPixmap(const QSize &size, Purpose purpose) const
{
    // Memory of a page image let go since, or fresh on huge pages: first touches of fresh
    // memory page by page cost more than painting most pages.
    QImage image = TileRasterizer::TakeImage(size);
    if (!PaintImage(image, size, purpose))
        return QPixmap();
    // Moved in, the image becomes the pixmap's memory without a copy.
    return QPixmap::fromImage(std::move(image));
}

QByteArray OfdPageRenderer::PaintSvg() const
{
    const int width = int(_scene.GetPageWidth());
    const int height = int(_scene.GetPageHeight());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setResolution(96);
    generator.setSize(QSize(width, height));
    generator.setViewBox(QRect(0, 0, width, height));
    QPainter painter(&generator);
    Paint(&painter, QRectF(), QRectF(), Purpose::View);
    painter.end();
    return bytes;
}
