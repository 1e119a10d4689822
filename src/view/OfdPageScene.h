#ifndef OFDPAGESCENE_H
#define OFDPAGESCENE_H

#include "render/OfdPageSceneContext.h"
#include "render/TileRenderCmdBuffer.h"
#include "view/SceneMosueEvent.h"
#include "annot/OfdGraphicsAnnot.h"

#include <QGraphicsScene>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QList>
#include <QRectF>
#include <QSharedPointer>

class FormOfdPage;
class GraphicsItemLayerManage;
class OfdGraphicsCover;
class OfdGraphicsItem;
class OfdPageTileItem;
class OfdXmlPage;
class QGraphicsObject;
class TileRasterizer;

// Counts the text items of a built scene that have painted once.
struct TextPaintCounter
{
    int expected = 0;
    int painted = 0;
    bool allPaintedSignalled = false;
};

// The scene of one page of an open document. Its items are built once from the page
// content, the page's templates, seals and annotations through the layer manager, and
// stacked by layer group. GUI thread only.
class OfdPageScene : public QGraphicsScene, public OfdPageSceneContext
{
    Q_OBJECT

public:
    OfdPageScene();
    ~OfdPageScene() override;

    void SetOfdFileManage(const QSharedPointer<OfdFileManage> &fileManage);
    void SetViewStatus(const QSharedPointer<OfdViewStatus> &viewStatus);
    void SetPageId(int pageId) { _pageId = pageId; }
    int GetPageId() const { return _pageId; }
    void SetFormOfdPage(FormOfdPage *formOfdPage) { _formOfdPage = formOfdPage; }
    FormOfdPage *GetFormOfdPage() const { return _formOfdPage; }
    // 1 document-view page, 2 image-render page, 4 off-screen page.
    void SetPageUsage(int usage) { _pageUsage = usage; }
    void SetLayerSelectInfo(const QSharedPointer<PageLayerSelectInfo> &layerDisplay) { _layerDisplay = layerDisplay; }

    // Makes sure the page area is known and, with build true, builds the items once.
    void TryCreateScene(bool build);
    bool IsSceneBuilt() const { return _sceneBuilt; }
    // Forgets the built state and the item lists after the page controller cleared the
    // scene, so the next build request builds again.
    void ResetSceneState();
    // Drops cached geometry and pictures of every item after a rotation change.
    void InvalidateRenderCaches();
    // Text glyph data and decoded pictures, dropped when the page unloads.
    void ReleaseItemCaches();
    // The scene rectangle and cover follow the page size plus the page-offset width.
    void UpdateSceneRect();
    const QList<OfdGraphicsAnnot *> &GetAnnotItems() const;
    // Key handling for the page canvas when no scene item has focus.
    void HandleCanvasKeyPress(QKeyEvent *event);

    QSharedPointer<OfdXmlPage> GetPageRecord() const;
    double GetPageWidthMm() const { return _pageAreaMm.width(); }
    double GetPageHeightMm() const { return _pageAreaMm.height(); }
    QSharedPointer<GraphicsItemLayerManage> GetLayerManage() const { return _layerManage; }
    OfdGraphicsCover *GetCover() const { return _cover; }
    QSharedPointer<TextPaintCounter> GetTextPaintCounter() const { return _textPaintCounter; }
    // The built items of a page object (0 for items without one).
    QList<OfdGraphicsItem *> GetItemsById(int objectId) const;
    // Update of the whole scene and SignalSceneNeedsRepaint.
    void RequestRepaint();

    // Tile mode.
    void RefreshTiles();
    void InvalidateTiles();
    void ActivateTileMode();
    void DeactivateTileMode();
    void SuspendTileMode();
    void ResumeTileMode();
    bool IsTileModeReady() const;
    bool IsUnrotated() const;
    bool TileFastPath(QPainter *painter, const QRectF &rect, int page);

    // --- Tile mode additions (page controller) ---
    // Takes the tile item out before the controller clears the scene's items.
    void ForgetTileItem();
    int GetTileGeneration() const { return _tileGeneration; }
    bool IsTileModeActive() const { return _tileModeActive; }

private:
    bool DeferTileRender();
    TileRenderCmdBuffer RecordTile(const QRectF &rect, int width, int height);
    void EnsureTileItem(const QRectF &rect);
    void SetContentVisible(bool visible);
    void DropTiles();
    void AskForTileRender();
    // Leaves tile mode and forgets pending work when the page unloads.
    void ResetTileState();

public:
    // --- end of tile mode additions ---

    // OfdPageSceneContext
    QSharedPointer<OfdFileManage> GetOfdFileManage() const override { return _fileManage; }
    QSharedPointer<OfdViewStatus> GetViewStatus() const override { return _viewStatus; }
    double GetPageWidth() const override { return _pageAreaPx.width(); }
    double GetPageHeight() const override { return _pageAreaPx.height(); }
    QSharedPointer<PageLayerSelectInfo> GetLayerSelectInfo() const override { return _layerDisplay; }
    bool IsAnnotShown(int annotKey) const override;
    int GetPageUsage() const override { return _pageUsage; }

signals:
    void SignalSelectPageText(OfdPageScene *sender);
    void SignalMouseDragMove(QPointF lastPointOfScreen, QPointF curPointOfScreen);
    void SignalDrawAnnotEnd(OfdPageScene *sender, OfdGraphicsAnnot *annot);
    void SignalAnnotChanged(OfdPageScene *sender);
    void SignalCopyDoc(OfdPageScene *sender);
    void SignalSceneNeedsRepaint(OfdPageScene *sender);
    void SignalAllTextPaintOver(OfdPageScene *sender);
    void SignalSceneMouseEvent(QSharedPointer<SceneMosueEvent> mouseEvent);
    void SignalKeyPressEvent(OfdPageScene *sender, QKeyEvent *event);
    void SignalShowAnnotEditMenu(OfdGraphicsAnnot *annot, QPointF pt);

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void ScheduleTileRender();
    void OnTileReady(QImage image, int generation, QRectF tileSceneRect);
    void OnTextItemFirstPainted(OfdGraphicsItem *item);

private:
    void BuildSceneItems();
    void ReadPageArea();
    void BuildTemplates(const QSharedPointer<OfdXmlPage> &page);
    QList<OfdGraphicsItem *> StackItems();
    void AddItemsToScene(const QList<OfdGraphicsItem *> &items);
    double StackValue(OfdGraphicsItem *item, int index, double pageAreaMm2) const;
    static void DropItemCaches(QGraphicsItem *item);

    int _pageId = -1;
    bool _sceneBuilt = false;
    FormOfdPage *_formOfdPage = nullptr;
    int _pageUsage = 1;
    QSharedPointer<OfdFileManage> _fileManage;
    QSharedPointer<OfdViewStatus> _viewStatus;
    QRectF _pageAreaMm;
    QRectF _pageAreaPx;
    QSharedPointer<GraphicsItemLayerManage> _layerManage;
    bool _coverShown = false;
    OfdGraphicsCover *_cover = nullptr;
    QHash<int, QSharedPointer<QList<OfdGraphicsItem *>>> _textItemsById;
    QSharedPointer<PageLayerSelectInfo> _layerDisplay;
    QSharedPointer<TextPaintCounter> _textPaintCounter;
    QList<QGraphicsObject *> _retiredItems;

    OfdPageTileItem *_tileItem = nullptr;
    TileRasterizer *_tileRasterizer = nullptr;
    bool _tileModeActive = false;
    int _tileGeneration = 0;
    bool _tileRenderPending = false;
    bool _tileRenderDeferred = false;
    int _tileSuspendCount = 0;
    bool _paintingTileOverlay = false;
    QImage _tileFallbackImage;
};

// Restarted on every vertical scroll of the document view; tile recording waits for
// the scroll to settle.
void RestartTileIdleTimer();
bool IsWithinTileIdleWindow(int ms);
int TileIdleWindowRemaining(int ms);

#endif // OFDPAGESCENE_H
