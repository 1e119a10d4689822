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
// pages the pool cannot draw alone (fonts only the GUI thread has) get none. GUI thread only.
class PageTurnPictures : public QObject
{
    Q_OBJECT

public:
    // Pictures made at most; the view keeps no more than this many either.
    static constexpr int MaxPictures = 6;
    // Pictures being made at once, beside the preloader's tasks: half the cores, 2 to 4, so
    // that the pictures keep ahead of keys repeating faster than one page draws.
    static int MaxJobs();

    // A page drawn on the pool, with the shrunk copy its tile keeps (the page itself when small).
    struct Picture
    {
        QImage image;
        QImage fallback;
    };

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
    // Pages moved or changed: everything made or on its way is forgotten.
    void Reset();
    // A picture of the page at the zoom wanted last is being made or waits for a free job.
    bool IsComing(int index) const;
signals:
    // The fallback is the picture shrunk for the page's tile, or the picture when it is small.
    void SignalPictureReady(int index, const QImage &picture, const QImage &fallback);

private:
    struct Job
    {
        int index = -1;
        double zoom = 0;
        int generation = 0;
    };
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
    QHash<QFutureWatcher<Picture> *, Job> _jobs;
};

#endif // PAGETURNPICTURES_H
