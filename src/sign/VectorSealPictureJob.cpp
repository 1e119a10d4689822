/*
 * Draws a vector seal's picture on the tile pool for one device placement, so a later paint only
 * copies pixels. PlacementFor turns the painter's transform into a pixel-aligned picture size and
 * transform. Start copies every input into a shared job and queues Run. Run draws through
 * DrawOnPool, which parses the package into its own document and paints its first page in a leased
 * off-screen scene using the same Draw that the GUI thread uses. The GUI thread calls Take to
 * collect the picture, waiting a bounded time, or calls Cancel. The cancelled flag, the state
 * under lock and the finished condition coordinate the two threads.
 */
#include "sign/VectorSealPictureJob.h"

#include "core/DpiScope.h"
#include "core/OfdFileReader.h"
#include "core/PoolJobCancel.h"
#include "model/DocFontRegistry.h"
#include "model/OfdFileManage.h"
#include "render/TileRasterizer.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"
#include "view/OfdPageScenePool.h"

#include <QDeadlineTimer>
#include <QThreadPool>
#include <QtConcurrent>

#include <cmath>

namespace {

// The hints the seal's page is always painted with (the renderer's seal purpose): a painter's
// hints among them draw the same picture as without them.
constexpr QPainter::RenderHints SealHints =
    QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;

// Jobs queued or running: each running one needs a scene of the off-screen pool.
std::atomic<int> jobsInFlight{0};

} // namespace

VectorSealPictureJob::Placement VectorSealPictureJob::PlacementFor(const QTransform &world,
                                                                   QPainter::RenderHints hints, const QRectF &sealRect)
{
    Placement placement;
    // Types up to TxScale only move and scale. A turned or sheared transform, or an empty seal,
    // returns the default placement, whose empty size marks it invalid.
    if (world.type() > QTransform::TxScale || sealRect.isEmpty())
        return placement;
    const QRectF device = world.mapRect(sealRect);
    // Origin is floored and the far edges ceiled, so the picture covers every touched pixel. For
    // example, device left 10.3, top 20.7, right 60.5 and bottom 50.7 give origin (10,20) and size
    // 51×31.
    const QPoint origin(int(std::floor(device.left())), int(std::floor(device.top())));
    const QSize size(int(std::ceil(device.right())) - origin.x(), int(std::ceil(device.bottom())) - origin.y());
    if (size.isEmpty() || size.width() > MaxPictureSide || size.height() > MaxPictureSide)
        return placement;
    // Shifting by minus the origin after the world transform puts the seal's top left device pixel
    // at picture pixel (0,0).
    placement.placed = world * QTransform::fromTranslate(-origin.x(), -origin.y());
    placement.size = size;
    placement.hints = hints | SealHints;
    placement.origin = origin;
    return placement;
}

QImage VectorSealPictureJob::Draw(OfdPageScene &scene, const QRectF &sealRect, const QRectF &source,
                                  const Placement &placement)
{
    QImage picture(placement.size, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return picture;
    // Filled transparent so that only the seal's own pixels cover what the paint copies onto.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHints(placement.hints);
    painter.setTransform(placement.placed);
    OfdPageRenderer(scene).Paint(&painter, sealRect, source, OfdPageRenderer::Purpose::Seal);
    // Ends painting before the image is returned, so every pixel is written.
    painter.end();
    return picture;
}

QSharedPointer<VectorSealPictureJob> VectorSealPictureJob::Start(const QByteArray &package, const QRectF &sealRect,
                                                                 const QRectF &clipFraction, const Placement &placement,
                                                                 double dpi)
{
    const auto job = QSharedPointer<VectorSealPictureJob>::create();
    job->package = package;
    job->sealRect = sealRect;
    job->clipFraction = clipFraction;
    job->placement = placement;
    job->dpi = dpi;
    // No more than the pool runs at once: the scenes are kept for good.
    OfdPageScenePool::Reserve(qMin(jobsInFlight.fetch_add(1) + 1, TileRasterizer::Pool()->maxThreadCount()));
    // The lambda holds the shared job, so the job outlives a caller that drops it before Run ends.
    QtConcurrent::run(TileRasterizer::Pool(), [job] { job->Run(); });
    return job;
}

void VectorSealPictureJob::Run()
{
    {
        const QMutexLocker locker(&lock);
        // A job cancelled while still queued goes straight to Finished without drawing.
        state = cancelled ? State::Finished : State::Running;
    }
    const QImage drawn = state == State::Running ? DrawOnPool() : QImage();
    --jobsInFlight;
    const QMutexLocker locker(&lock);
    // A cancel that arrives during drawing still drops the drawn image here, under the lock Take
    // reads with.
    picture = cancelled ? QImage() : drawn;
    state = State::Finished;
    finished.wakeAll();
}

// As the GUI thread builds the seal's page (OfdGraphicsSeal::PrepareVectorSeal), in a scene lent
// by the off-screen pool; the document goes after the scene has let it go.
QImage VectorSealPictureJob::DrawOnPool() const
{
    const PoolJobCancel cancelScope(&cancelled);
    const auto reader = QSharedPointer<OfdFileReader>::create();
    if (!reader->Open(package))
        return QImage();
    const DpiScope dpiScope(dpi);
    const DocFontRegistry::PoolBuildScope fonts;
    const QSharedPointer<OfdFileManage> document = OfdFileManage::OpenParsed(reader, 0);
    // The cancel flag is checked between the costly steps, so a cancelled job stops early.
    if (!document || document->GetPageCount() < 1 || cancelled)
        return QImage();
    const OfdPageScenePool::Lease lease;
    OfdPageScene *scene = lease.Scene();
    if (!scene)
        return QImage();
    scene->SetOfdFileManage(document);
    scene->SetPageId(document->GetPageIdAt(0));
    scene->SetPageUsage(OfdPageSceneContext::ImageRenderPage);
    scene->TryCreateScene(true);
    // A transparent background keeps the page's own background from filling the area around the
    // seal.
    scene->setBackgroundBrush(QBrush(Qt::transparent));
    const QRectF page = scene->sceneRect();
    if (cancelled || fonts.NeedsGuiThread() || page.width() <= 0 || page.height() <= 0)
        return QImage();
    // The clip fractions scale to the page size. With (0.25, 0, 0.5, 1) on a 200×100 page, the
    // source is (50, 0, 100, 100).
    const QRectF source(clipFraction.x() * page.width(), clipFraction.y() * page.height(),
                        clipFraction.width() * page.width(), clipFraction.height() * page.height());
    const QImage image = Draw(*scene, sealRect, source, placement);
    return cancelled || fonts.NeedsGuiThread() ? QImage() : image;
}

QImage VectorSealPictureJob::Take(int waitMs)
{
    QMutexLocker locker(&lock);
    const QDeadlineTimer deadline(waitMs);
    // wait returns false at the deadline, which ends the loop with the job still Running.
    while (state == State::Running) {
        if (!finished.wait(&lock, deadline))
            break;
    }
    // A job that is still Queued or Running is marked cancelled, so Run later skips drawing or
    // drops its picture.
    if (state != State::Finished) {
        cancelled = true;
        return QImage();
    }
    QImage taken = picture;
    // The picture is handed out once; a second Take returns null.
    picture = QImage();
    return taken;
}

void VectorSealPictureJob::Cancel()
{
    // The flag is set before the lock is taken, so a drawing job sees the cancel without waiting
    // for Take's lock.
    cancelled = true;
    const QMutexLocker locker(&lock);
    picture = QImage();
}
