#ifndef PAGETURNPICTURES_H
#define PAGETURNPICTURES_H

#include "view/OfdPageRenderer.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>

#include <functional>

template <typename T>
class QFutureWatcher;

// Whole pictures of the pages a run of page turns goes on to, recorded and painted on the global
// pool at the view's zoom, so that a page turned to before its scene is built or its tile has
// arrived shows its content at once, and the GUI thread builds nothing while the keys come.
// Like tiles, pictures leave out seals and annotations, which the page's scene adds once built;
// pages the pool cannot draw alone (fonts only the GUI thread has) get none. Each page first gets
// a quick draft at a fraction of the zoom, so that a turn shows the page while its sharp picture
// is still being made; a draft is never a page's tile. GUI thread only.
class PageTurnPictures : public QObject
{
    Q_OBJECT

public:
    // Pictures made at most; the view keeps no more than this many either.
    static constexpr int MaxPictures = 6;
    // Pictures being made at once, beside the preloader's tasks: half the cores, 2 to 4, so
    // that the pictures keep ahead of keys repeating faster than one page draws; one more may
    // be a draft.
    static int MaxJobs();
    // A draft is drawn at this fraction of the zoom: a sixteenth of the pixels.
    static constexpr double DraftScale = 0.25;
    // The global pool runs drafts and the picture of the page the next turn shows, then the other
    // pictures, before the work of priority 0 waiting there.
    static constexpr int DraftPriority = 2;
    static constexpr int PicturePriority = 1;
    // Called on the pool thread before a picture (draft or not) is drawn, so tests can hold
    // pictures back; null for none.
    using PaintHook = void (*)(bool draft);
    static void SetPaintHook(PaintHook hook);

    // A page drawn on the pool, with the shrunk copy its tile keeps (the page itself when small).
    struct Picture
    {
        QImage image;
        QImage fallback;
    };

    // Pool thread: the page recorded as its tile would be, at the zoom, with the tile's fallback
    // (none for a draft); a null image when the GUI thread has to draw it.
    static Picture PaintPicture(const OfdPageRenderer::OffscreenPage &page, double zoom, bool draft);

    // The page at an index as the pool is to draw it; false for none (or a turned page).
    using PageSource = std::function<bool(int index, OfdPageRenderer::OffscreenPage &page)>;

    explicit PageTurnPictures(QObject *parent = nullptr);
    ~PageTurnPictures() override;

    void SetPageSource(const PageSource &source);
    // The pages to have pictures of at the zoom, most urgent first, replacing the earlier list;
    // pages pictured at another zoom are made again.
    void Want(const QList<int> &pages, double zoom);
    // The page's picture was let go: it is made again when wanted again.
    void Forget(int index);
    // The same for the page's draft alone.
    void ForgetDraft(int index);
    // Pages moved or changed: everything made or on its way is forgotten.
    void Reset();
    // A picture of the page at the zoom wanted last is being made or waits for a free job.
    bool IsComing(int index) const;
signals:
    // The fallback is the picture shrunk for the page's tile, or the picture when it is small.
    void SignalPictureReady(int index, const QImage &picture, const QImage &fallback);
    // The page drawn at DraftScale of the zoom, before its picture.
    void SignalDraftReady(int index, const QImage &draft);

private:
    struct Job
    {
        int index = -1;
        double zoom = 0;
        int generation = 0;
        bool draft = false;
    };
    // Starts the job when a job is free; false when none is.
    bool StartJob(int index, bool draft);
    void StartJobs();
    void OnJobFinished(QFutureWatcher<Picture> *watcher, const Job &job);
    bool IsPictured(int index, double zoom) const;
    // Made for the present document and zoom, not for an earlier one.
    bool IsCurrent(const Job &job) const;

    PageSource _source;
    QList<int> _wanted;
    double _zoom = 1.0;
    int _generation = 0;
    // The zoom each page was pictured or is being pictured at.
    QHash<int, double> _pictured;
    // The same for drafts.
    QHash<int, double> _drafted;
    QHash<QFutureWatcher<Picture> *, Job> _jobs;
};

#endif // PAGETURNPICTURES_H
