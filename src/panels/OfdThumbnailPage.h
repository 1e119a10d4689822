#ifndef OFDTHUMBNAILPAGE_H
#define OFDTHUMBNAILPAGE_H

#include <QImage>
#include <QPixmap>
#include <QSharedPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

class FormOfdPage;
class OfdPageScene;
template<typename T>
class QFutureWatcher;
template <typename T>
class QFuture;

// A small picture of one page with its frame and the current-page mark. The page is
// recorded on the GUI thread and rasterised on the tile pool, so a slow page never
// blocks the panel; the picture stays until the width changes, the page's scene does not.
class OfdThumbnailPage : public QWidget
{
    Q_OBJECT

public:
    enum State : int {
        State_Empty = 0,
        State_Rendering = 1,
        State_Ready = 2,
    };

    explicit OfdThumbnailPage(QWidget *parent = nullptr);

    // Binds to a page controller and drops any bound scene.
    void SetFormOfdPage(FormOfdPage *page);
    // Binds to a scene and drops any controller.
    void SetPageScene(const QSharedPointer<OfdPageScene> &scene);
    void SetPageIndex(int index) { pageIndex = index; }
    int GetPageIndex() const { return pageIndex; }
    void SetThumbWidth(double width);
    void Reshape();
    void SetSelected(bool selected);
    bool IsSelected() const { return selected; }
    State GetState() const { return state; }
    QPixmap GetPicture() const { return picture; }
    // The scene the picture is drawn from: the bound one, the controller's when built, else
    // a new one the thumbnail drops once drawn.
    QSharedPointer<OfdPageScene> GetPageScene() const;
    // Starts a render when there is no picture and none is running.
    void GenerateThumbnail();
    void ClearThumbnail();
    // What the page draws changed: a picture is made anew when there is or comes one; the old
    // one stays shown until then.
    void Redraw();
    void UpdateDisplaySize();

signals:
    void SignalShowSelectFlag(OfdThumbnailPage *page);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // A page the view has not built: built, recorded and rasterised on the tile pool.
    void StartOnThePool();
    // From the view's scene, or one built here for the thumbnail alone.
    void PaintHere();
    // PaintHere once the event loop turns: a pass over many pages puts the pool's ones to work
    // before this thread records any.
    void QueuePaintHere();
    void RecordAndRasterize(OfdPageScene &scene);
    // The job leaves its picture in the slot, not as the future's result, which would keep a
    // reference to it and make handing it to the pixmap a copy on this thread.
    void WatchRender(const QFuture<void> &render, std::shared_ptr<QImage> slot);
    void OnRenderFinished();
    void ApplyFallbackSize();

    QSharedPointer<OfdPageScene> pageScene;
    FormOfdPage *formPage = nullptr;
    int pageIndex = -1;
    State state = State_Empty;
    QPixmap picture;
    double targetWidth = 0.0;
    int displayWidth = -1;
    int displayHeight = -1;
    bool selected = false;
    // A width change while a render runs makes its result stale.
    int generation = 0;
    int renderGeneration = 0;
    QFutureWatcher<void> *renderWatcher = nullptr;
    std::shared_ptr<QImage> rendered;
    // The render running is the pool's: a null result sends the page to this thread.
    bool renderOnThePool = false;
    bool paintQueued = false;
    // The font files the pool's render left the page for, to register here.
    std::shared_ptr<QStringList> fontsWanted;
};

#endif // OFDTHUMBNAILPAGE_H
