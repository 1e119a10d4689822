#ifndef VECTORSEALPICTUREJOB_H
#define VECTORSEALPICTUREJOB_H

#include <QByteArray>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QPoint>
#include <QRectF>
#include <QSharedPointer>
#include <QSize>
#include <QTransform>
#include <QWaitCondition>

#include <atomic>

class OfdPageScene;

// The picture of a vector seal (a seal whose picture is an OFD package) for one placement on
// the device, drawn on the tile pool before the paint that copies it: the package is parsed, its
// first page built in a scene of the off-screen scene pool and painted as the seal item paints it
// on the GUI thread (Draw), so both give the same pixels. The job keeps its own copy of what it
// draws: the seal item, its page and its document may go while it runs.
class VectorSealPictureJob
{
public:
    // Where the picture falls on the device: the seal's rectangle in page pixels mapped by the
    // painter's transform, less the whole device pixels of its top left corner (origin).
    struct Placement
    {
        QTransform placed;
        QSize size;
        // The painter's hints with those the seal's page is always painted with.
        QPainter::RenderHints hints;
        QPoint origin;

        bool IsValid() const { return !size.isEmpty(); }
        // Two placements give the same picture, wherever on the device it is copied.
        bool SamePicture(const Placement &other) const
        {
            return size == other.size && placed == other.placed && hints == other.hints;
        }
    };

    // The placement of the seal rectangle for a painter transform that only scales and moves;
    // invalid (empty size) for one that turns, or a picture over the side limit.
    static Placement PlacementFor(const QTransform &world, QPainter::RenderHints hints, const QRectF &sealRect);

    // The seal's page (scene) cut to the source rectangle, drawn into the seal rectangle at the
    // placement, transparent around it; null without memory.
    static QImage Draw(OfdPageScene &scene, const QRectF &sealRect, const QRectF &source, const Placement &placement);

    // GUI thread: starts the job on the tile pool. clipFraction is the part of the seal's page
    // shown, as fractions of its size; dpi the resolution the seal's page is built at.
    static QSharedPointer<VectorSealPictureJob> Start(const QByteArray &package, const QRectF &sealRect,
                                                      const QRectF &clipFraction, const Placement &placement,
                                                      double dpi);

    const Placement &GetPlacement() const { return placement; }
    // The picture once drawn, else null: a job still queued is cancelled, one running is waited
    // for up to waitMs and then cancelled. Null also when the pool could not draw the seal (no
    // idle scene, a font only the GUI thread registers, a package that does not open).
    QImage Take(int waitMs);
    // The job ends at its next step; its picture is dropped.
    void Cancel();

    // Larger seals are drawn from their page each time: each seal keeps its picture, and one of
    // 4096 pixels a side would hold 64 MiB.
    static constexpr int MaxPictureSide = 1024;

private:
    enum class State { Queued, Running, Finished };

    void Run();
    QImage DrawOnPool() const;

    QByteArray package;
    QRectF sealRect;
    QRectF clipFraction;
    Placement placement;
    double dpi = 96;
    std::atomic<bool> cancelled{false};
    QMutex lock;
    QWaitCondition finished;
    State state = State::Queued;
    QImage picture;
};

#endif // VECTORSEALPICTUREJOB_H
