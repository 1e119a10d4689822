#ifndef OFDPAGERENDERER_H
#define OFDPAGERENDERER_H

#include "render/OfdPageSceneContext.h"
#include "render/TileRenderCmdBuffer.h"

#include <QByteArray>
#include <QPixmap>
#include <QRectF>
#include <QSharedPointer>
#include <QSize>
#include <QStringList>

#include <atomic>
#include <functional>

class OfdFileManage;
class OfdPageScene;
class OfdViewStatus;
class PageLayerSelectInfo;
class QImage;
class QPainter;

// Every picture of a page is painted through here: tiles, the view's page canvas,
// thumbnails, page images, image, PDF and SVG export, printing and seal pictures. The
// purpose decides how the scene paints (background, aspect ratio, tile mode, overlays);
// the scene comes back in the modes it had. GUI thread only, like the scene, but for
// RecordOffscreen.
class OfdPageRenderer
{
public:
    enum class Purpose {
        // The page content a tile is rasterised from: from the items even while the tile
        // shows, without overlays.
        TileRecording,
        // What shows above the tile: the items over it, without the tile and the background.
        TileOverlay,
        // The page as the view shows it, shape kept.
        View,
        // From the items, without background, shape kept.
        Thumbnail,
        // As the page shows, without background, stretched to the target.
        Image,
        // Image files: from the items, without background, stretched to the target.
        ImageExport,
        // Paper and the print preview: from the items, stretched to the target, clipped to it.
        Print,
        // PDF pages: from the items, stretched to the target.
        PdfExport,
        // A seal picture on its page: shape kept, smoothed.
        Seal,
    };

    // A page an off-screen picture is made of, away from any page view.
    struct OffscreenPage
    {
        QSharedPointer<OfdFileManage> document;
        int pageId = -1;
        OfdPageSceneContext::PageUsage usage = OfdPageSceneContext::ImageRenderPage;
        QSharedPointer<OfdViewStatus> viewStatus;
        QSharedPointer<PageLayerSelectInfo> layerDisplay;
        // The resolution the page is built and recorded at (DpiScope).
        double dpi = 96;
    };
    // The recording size of a built page.
    using SizeOfPage = std::function<QSize(const OfdPageRenderer &renderer)>;

    explicit OfdPageRenderer(OfdPageScene &scene);

    // Any thread, and meant for pool threads: the whole page built in a scene of the
    // off-screen scene pool (OfdPageScenePool::Reserve first) and recorded at the size sizeOf
    // gives. False with an empty buffer when the GUI thread has to paint the page itself:
    // seals or annotations on it (tile recordings leave them out), a font only the GUI thread's font database gives, no idle
    // scene, an empty size or one beyond the tile caps. fontsWanted receives the document's
    // font files that were not registered yet: once the GUI thread registered them
    // (RegisterFonts), the pool can record the page.
    // A set cancel flag ends the work at its next step, with an empty buffer.
    static bool RecordOffscreen(const OffscreenPage &page, const SizeOfPage &sizeOf, Purpose purpose,
                                TileRenderCmdBuffer &buffer, QStringList *fontsWanted = nullptr,
                                const std::atomic<bool> *cancelled = nullptr);
    // GUI thread: registers the document's font files that RecordOffscreen found wanting.
    static void RegisterFonts(const QSharedPointer<OfdFileManage> &document, const QStringList &fontFiles);

    // The scene of a page no view shows, with its items built, for pictures only; it goes
    // with its last reference.
    static QSharedPointer<OfdPageScene> BuildPageScene(const QSharedPointer<OfdFileManage> &document, int pageId,
                                                       OfdPageSceneContext::PageUsage usage);

    // The page at zoom 1, in scene units.
    QRectF PageRect() const;
    // The pixel size of the whole page at the scale, within the page image budget, whose log
    // line names the caller; empty for an empty page.
    QSize PageImageSize(double scale, const char *caller) const;

    // Paints the source rectangle of the scene into the target rectangle of the painter,
    // turned clockwise by the rotation (a multiple of 90 degrees). A turned page is
    // stretched to the target and clipped to it, as printing places pages.
    void Paint(QPainter *painter, const QRectF &target, const QRectF &source, Purpose purpose,
               int rotation = 0) const;
    // The source rectangle recorded at the size, for rasterising on another thread
    // (TileRasterizer::RasterizeToImage).
    TileRenderCmdBuffer Record(const QSize &size, const QRectF &source, Purpose purpose) const;
    // The whole page painted on white into the target at the size; the target's memory is
    // reused when its size and format fit. False for an empty size or without memory.
    bool PaintImage(QImage &target, const QSize &size, Purpose purpose) const;
    // The same as a pixmap, painted into page memory let go earlier; null on failure.
    QPixmap PaintPixmap(const QSize &size, Purpose purpose) const;
    // The whole scene as SVG at the page's zoom-1 pixel size (truncated).
    QByteArray PaintSvg() const;

private:
    OfdPageScene &_scene;
};

#endif // OFDPAGERENDERER_H
