#ifndef OFDPAGESCENE_H
#define OFDPAGESCENE_H

#include "core/XmlNode.h"
#include "render/OfdGraphicsItem.h"
#include "render/OfdPageSceneContext.h"
#include "view/SceneMosueEvent.h"
#include "view/PageTextSearch.h"
#include "view/SceneDragInfo.h"
#include "view/TextSelectTextManage.h"
#include "view/PageTileScheduler.h"
#include "view/TextMeasureQueue.h"

#include <QGraphicsScene>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QSharedPointer>
#include <QVector>

class AnnotLinkParamCallback;
struct AnnotItemChangeInfo;
class AnnotSelectItem;
class PageAnnotSummary;
class FormOfdPage;
class GraphicsItemLayerManage;
class OfdCommandStack;
class OfdGraphicsAnnot;
class OfdGraphicsCover;
class OfdPageAnnotLayer;
class OfdPageTool;
class OfdGraphicsText;
class OfdGraphicsTextInfo;
class QGraphicsSceneMouseEvent;
class OfdXmlPage;
class QGraphicsObject;
class QMenu;

// Counts the text items of a built scene that have painted once.
struct TextPaintCounter
{
    int expected = 0;
    int painted = 0;
    bool allPaintedSignalled = false;
};

// The scene of one page of an open document. Its items are built once from the page
// content, the page's templates and the layers of the registered layer providers (seals,
// annotations) through the layer manager, and stacked by layer group. Pointer and key
// events go to the page tool of its window. GUI thread only, but for the scenes the
// off-screen pool lends to pool threads (OfdPageScenePool).
class OfdPageScene : public QGraphicsScene, public OfdPageSceneContext
{
    Q_OBJECT

public:
    // Construction and what the page controller hands over.
    OfdPageScene();
    ~OfdPageScene() override;
    void SetOfdFileManage(const QSharedPointer<OfdFileManage> &fileManage);
    void SetViewStatus(const QSharedPointer<OfdViewStatus> &viewStatus);
    void SetPageId(int pageId) { _pageId = pageId; }
    int GetPageId() const { return _pageId; }
    // Keeps only a document-view controller; print and image controllers leave it.
    void SetFormOfdPage(FormOfdPage *formOfdPage);
    FormOfdPage *GetFormOfdPage() const;
    // 1 document-view page, 2 image-render page, 4 off-screen page.
    void SetPageUsage(int usage) { _pageUsage = usage; }

    // Building, unloading and the built items.
    // Makes sure the page area is known and, with build true, builds the items once.
    void TryCreateScene(bool build);
    bool IsSceneBuilt() const { return _sceneBuilt; }
    // Forgets the built state and the item lists after the page controller cleared the
    // scene, so the next build request builds again.
    void ResetSceneState();
    // Empties the scene and forgets its page, document and view state, so that another page
    // can be built in it as in a new scene (the off-screen scene pool).
    void ClearForReuse();
    // Whether a feature layer (seals, annotations) has items on the page: those are built on
    // the GUI thread only.
    bool HasFeatureItems() const;
    // Drops cached geometry and pictures of every item after a rotation change.
    void InvalidateRenderCaches();
    // Text glyph data and decoded pictures, dropped when the page unloads.
    void ReleaseItemCaches();
    // The scene rectangle and cover follow the page size plus the page-offset width.
    void UpdateSceneRect();
    const QList<OfdGraphicsAnnot *> &GetAnnotItems() const;
    // Turns the item index off (while many items come and go) or on again: always through
    // here, so that the index keeps its fixed depth.
    void SetItemIndexed(bool indexed);
    // Key handling for the page canvas when no scene item has focus.
    void HandleCanvasKeyPress(QKeyEvent *event);
    // In the edit models, the topmost item typed into (the page editor's text block) that takes
    // committed input-method text; null otherwise.
    QGraphicsItem *EditingTextTarget() const;
    QSharedPointer<OfdXmlPage> GetPageRecord() const;
    double GetPageWidthMm() const { return _pageAreaMm.width(); }
    double GetPageHeightMm() const { return _pageAreaMm.height(); }
    QSharedPointer<GraphicsItemLayerManage> GetLayerManage() const { return _layerManage; }
    OfdGraphicsCover *GetCover() const { return _cover; }
    QSharedPointer<TextPaintCounter> GetTextPaintCounter() const { return _textPaintCounter; }
    // Update of the whole scene and SignalSceneNeedsRepaint.
    void RequestRepaint();

    // What the scene's items read of their page (OfdPageSceneContext).
    QSharedPointer<OfdFileManage> GetOfdFileManage() const override { return _fileManage; }
    QSharedPointer<OfdViewStatus> GetViewStatus() const override { return _viewStatus; }
    double GetPageWidth() const override { return _pageAreaPx.width(); }
    double GetPageHeight() const override { return _pageAreaPx.height(); }
    QSharedPointer<PageLayerSelectInfo> GetLayerSelectInfo() const override { return _layerDisplay; }
    bool IsAnnotShown(int annotKey) const override;
    bool IsAnnotDrawView() const override;
    int GetPageUsage() const override { return _pageUsage; }

    // Tile mode: the page shown as one rasterised picture; the tile scheduler does the work.
    void RefreshTiles();
    void InvalidateTiles();
    void ActivateTileMode();
    void DeactivateTileMode();
    // The page editor picks pictures and shapes one by one: the batch layers hand their
    // items to the scene, stacked as the batches drew them.
    void ExpandBatchLayers();
    // The content items are as the document has them (never handed to the page editor, no text
    // object highlighted): a picture of the page may be recorded from the document elsewhere.
    bool ItemsMatchDocument() const { return !_itemsEdited && _highlightedIds.isEmpty(); }
    // So many glyphs or items that painting them takes long: the page waits for its tile
    // rather than paint them on the GUI thread.
    bool IsDense() const { return _dense; }
    void SuspendTileMode();
    void ResumeTileMode();
    bool IsTileModeReady() const;
    // A tile is on its way and will be shown when it arrives (SignalTileArrived).
    bool IsTileComing() const;
    // The tile shown is of the current zoom.
    bool IsTileSharp() const;
    // The page is being turned to: a tile render waiting out a delay starts now.
    void HurryTileRender();
    // The tile rasterised on the tile pool, when it covers the page with nothing shown above
    // it; a page turn shows it as it is. Null otherwise.
    QImage GetTurnTile() const;
    bool IsTileModeActive() const;
    bool IsUnrotated() const;
    int GetTileGeneration() const;
    bool TileFastPath(QPainter *painter, const QRectF &rect, int page);
    // Takes the tile item out before the controller clears the scene's items.
    void ForgetTileItem();
    PageTileScheduler *GetTileScheduler() const { return _tileScheduler; }
    // Set by the page renderer while painting into a target already filled, or above the tile.
    void SetBackgroundSkipped(bool skipped) { _backgroundSkipped = skipped; }
    void SetMarksHidden(bool hidden) { _marksHidden = hidden; }
    bool IsMarksHidden() const override { return _marksHidden; }
    // The frame and handles of the selected annotations; null without a selection.
    QGraphicsItem *GetAnnotSelectionFrame() const;
    bool IsBackgroundSkipped() const { return _backgroundSkipped; }
    // A scene whose pictures stand for tiles builds no feature layers (seals, annotations),
    // which tiles never show.
    void SetFeatureLayersSkipped(bool skipped) { _featureLayersSkipped = skipped; }

    // The text search of the page.
    PageTextSearch &GetSearch() { return _search; }
    const PageTextSearch &GetSearch() const { return _search; }
    // Every text item of the built page has painted once.
    bool IsAllTextPainted() const;

    // Text selection.
    // Selects the text inside a scene rectangle; returns the number of selected items
    // (in tile mode the number of text items kept visible above the tile).
    int SelectTextByRect(const QRectF &rect);
    // Selects the text from the character at one point to the character at the other in
    // reading order; returns the number of text items that hold selected characters.
    int SelectTextBetween(const QPointF &from, const QPointF &to);
    // A drag move: selects between the press point and the event's scene position.
    void SelectTextByDrag(QGraphicsSceneMouseEvent *event);
    void ClearSelectText();
    bool HasSelectedText();
    // The selected text in reading order, lines joined by CR LF.
    QString GetSelectedText();
    QList<int> GetSelectedTextIds();
    // All text of the page in reading order.
    QString GetPageText() const;
    QRectF GetSelectionRect() const { return _selectionRect; }
    QSharedPointer<SceneDragInfo> GetDragInfo() const { return _dragInfo; }
    // Topmost first.
    void CollectTextItems(QList<OfdGraphicsText *> &textItems) const;
    void CollectCharRectsInRect(const QRectF &rect, QList<QRectF> &charRects) const;
    // The scene rectangles of the selected characters, item by item.
    void CollectSelectedCharRects(QList<QRectF> &charRects) const;
    QVector<QSharedPointer<OfdGraphicsTextInfo>> &CollectPageChars(
        bool includeAnnotationText, QVector<QSharedPointer<OfdGraphicsTextInfo>> &chars) const;
    // Removes references to destroyed text items; returns how many. Logs nothing.
    static int PruneDeadTextRefs(QList<QPointer<OfdGraphicsText>> &refs);

    // Page objects by ID and their highlights.
    void IndexTextItemsById(const QList<OfdGraphicsItem *> &items);
    // Null when no item of the page object was built.
    QSharedPointer<QList<OfdGraphicsItem *>> TextItemsById(int objectId) const;
    // The page-object boundary of the first item of that ID; null without one.
    QRectF TextObjectBoundary(int objectId) const;
    // IDs without items on this page are ignored.
    void HighlightTextObjects(const QList<int> &objectIds);
    void ClearTextObjectHighlights();

    // Services to the page controller, the items and the copy menu.
    // The view status's zoom; 1.0 without a view status.
    float GetZoom() const;
    // The document's index of the page; -1 when the document does not know it.
    int GetPageIndex() const;
    // The page part's own ID; 0 without a page part.
    int GetPageIdFromModel() const;
    void SetLayerDisplay(const QSharedPointer<PageLayerSelectInfo> &layerDisplay);
    QSharedPointer<PageLayerSelectInfo> GetLayerDisplay() const { return _layerDisplay; }
    // Takes the item out when it is in this scene.
    void RemoveItemIfOwned(QGraphicsItem *item);
    AnnotLinkParamCallback *GetAnnotLinkParamCallback() const;
    // A click of the reading tools on a link hands its target to the page view, which asks
    // before following it; false when no link is there.
    bool FollowLinkAt(const QPointF &scenePos);
    // An annotation or watermark changed; undoable when a step of the undo stack covers it, so
    // that undoing back to the saved state leaves nothing pending.
    void SetFileModified(bool undoable = true);
    // The whole scene as SVG at the page's zoom-1 pixel size (truncated); always true.
    bool RenderToSvg(QByteArray &bytes);
    void ShowAllItems();
    // The copy menu; the caller owns it. ShowContextMenu pops it up.
    QMenu *BuildContextMenu();
    void ShowContextMenu(QGraphicsSceneMouseEvent *event);

    // The tool of the scene's window; without one the process-wide fallback serves.
    void SetPageTool(OfdPageTool *tool);
    OfdPageTool *GetPageTool() const;
    // Before the page controller deletes the scene's items on unload.
    void PrepareUnload();

    // Annotation commands: the window's undo stack, guarded (a scene kept by the page list can
    // outlive the window), and the items the commands put in and take out.
    void SetCommandStack(OfdCommandStack *commandStack);
    OfdCommandStack *GetCommandStack() const;

    // The tool changed: the pointer-drag state ends and every layer hears of it.
    void ToolChanged(int oldType, int newType);

    // What the window still asks the annotation layer through the scene (nothing without one).
    // The selection frames of every layer follow the selection and the tool again.
    void RefreshAnnotSelectItem();
    void DeleteSelectedAnnots();
    // The page's annotations for the annotation list: those shown by their appearance,
    // then the annotation items by ID.
    QSharedPointer<PageAnnotSummary> GetPageAnnotSummary();
    // Puts the page's unsaved annotations into the document's annotation store: those of the
    // annotation layer when the scene is built (a scene not built leaves the store's as they
    // are), and the watermark annotations of its items.
    void StoreAnnotations();
    // The annotation layer's part alone, after each step: a watermark's annotation takes new
    // IDs and resources each time it is built, so watermarks are stored only when read.
    void StoreAnnotationChanges();
    // Whether the annotation layer holds work that is not data yet (a shape being drawn, a
    // picture being placed).
    bool HoldsTransientAnnotWork() const;
    // After a save into the opened file: the annotations and watermarks shown are the saved
    // ones now (the annotation layer's AdoptSaved); the watermark items, whose annotations the
    // file holds, are gone.
    void AdoptSavedAnnotations();
    // A markup annotation of the tool's kind over the selected text.
    void CreateAnnotFromSelection(int viewType);
    // A change from the annotation list: visibility, deletion or modification.
    void DealAnnotItemChanged(const QSharedPointer<AnnotItemChangeInfo> &change);
    // Review marks (OfdPageScene_Review.cpp).
    // Shows or hides every review mark without touching the selection; true when there is any.
    bool SetReviewMarksShown(bool shown);
    // Deletes every review mark as one undoable step and repaints when there was any.
    void DeleteReviewMarks();
    // The marked area of the review mark with that annotation ID; null for an ID below 1 or none.
    QRectF FindReviewMarkRect(int annotId) const;

signals:
    void SignalSelectPageText(OfdPageScene *sender);
    void SignalMouseDragMove(QPointF lastPointOfScreen, QPointF curPointOfScreen);
    void SignalDrawAnnotEnd(OfdPageScene *sender, OfdGraphicsItem *annot);
    void SignalAnnotChanged(OfdPageScene *sender);
    void SignalCopyDoc(OfdPageScene *sender);
    void SignalSceneNeedsRepaint(OfdPageScene *sender);
    void SignalAllTextPaintOver(OfdPageScene *sender);
    void SignalSceneMouseEvent(QSharedPointer<SceneMosueEvent> mouseEvent);
    void SignalKeyPressEvent(OfdPageScene *sender, QKeyEvent *event);
    // The page's own area was read; a page laid out at another size moves.
    void SignalPageAreaRead();
    void SignalShowAnnotEditMenu(OfdGraphicsItem *annot, QPointF pt);
    // A tile job of the page ended: a view showing the page repaints it.
    void SignalTileArrived();

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private slots:
    // Building.
    void OnTextItemFirstPainted(OfdGraphicsItem *item);
    // Tile mode.
    void ScheduleTileRender();
    void OnTileReady(QImage image, int generation, QRectF tileSceneRect);
    // The copy menu.
    void ActionCopySelectClick();
    void ActionCopyPageClick();

private:
    // Building.
    void BuildSceneItems();
    void ReadPageArea();
    void BuildTemplates(const QSharedPointer<OfdXmlPage> &page);
    QList<OfdGraphicsItem *> StackItems();
    void AddItemsToScene(const QList<OfdGraphicsItem *> &items);
    // floor is the value of the last object of the item's layer group that is not text.
    double StackValue(OfdGraphicsItem *item, int index, double pageAreaMm2, double floor) const;
    static void DropItemCaches(QGraphicsItem *item);

    // Tile mode.
    void ConnectTileScheduler();

    // Text painting.
    void OnAllTextPainted();

    // Text selection.
    // Takes back the text items kept visible above the tile image for a selection.
    void ReleaseTileSelectedTexts(const char *operation, bool clearSelection, bool hide);
    // Leaving tile mode: the selection made over the tile ends.
    void ClearTileTextState();
    void UpdateTextDragState(int selectedTextCount);
    // Unloading: the items are gone, so only the references and the state are dropped.
    void ResetTextSelectState();

    // Page objects.
    void RefreshTilesForMarks(bool changed);

    // Pointer events.
    bool EmitEditMouseEvent(QGraphicsSceneMouseEvent *event, int eventType);
    // The layers' route for the event (a PointerPhase); true when it went to a layer or its items.
    bool RouteToLayers(QGraphicsSceneMouseEvent *event, int phase);
    void ResetTextDragState();
    // The tool's controls (a selection frame) take the press only when it is on them.
    void PressItems(QGraphicsSceneMouseEvent *event);
    // A move or release while a control of the tool holds the pointer belongs to it.
    bool IsToolControlGrabbing() const;
    void EmitHandDragMove(QGraphicsSceneMouseEvent *event);
    // A release of the hand or text tool close to its press.
    bool IsReadingClick(QGraphicsSceneMouseEvent *event) const;
    OfdPageAnnotLayer *AnnotLayer() const;

    // The page, its controller and the document.
    int _pageId = -1;
    // Guarded: a scene kept by the page list can outlive its controller.
    QPointer<FormOfdPage> _formOfdPage;
    QPointer<OfdCommandStack> _commandStack;
    QPointer<OfdPageTool> _pageTool;
    int _pageUsage = DocumentViewPage;
    QSharedPointer<OfdFileManage> _fileManage;
    QSharedPointer<OfdViewStatus> _viewStatus;
    QSharedPointer<PageLayerSelectInfo> _layerDisplay;

    // The built items.
    bool _sceneBuilt = false;
    QRectF _pageAreaMm;
    QRectF _pageAreaPx;
    QSharedPointer<GraphicsItemLayerManage> _layerManage;
    bool _coverShown = false;
    OfdGraphicsCover *_cover = nullptr;
    QSharedPointer<TextPaintCounter> _textPaintCounter;
    QList<QGraphicsObject *> _retiredItems;
    bool _itemsEdited = false;
    bool _dense = false;

    // Tile mode.
    PageTileScheduler *_tileScheduler = nullptr;
    TextMeasureQueue *_textMeasure = nullptr;
    bool _backgroundSkipped = false;
    bool _marksHidden = false;
    bool _featureLayersSkipped = false;

    // Search.
    PageTextSearch _search;

    // Text selection.
    TextSelectTextManage _textSelect;
    QRectF _selectionRect;
    // A text-markup drag: set by the markup tool's press, cleared by release and other presses.
    bool _textDragActive = false;
    bool _textDragHasSelection = false;
    int _textDragItemCount = -1;
    QList<QPointer<OfdGraphicsText>> _tileSelectedTexts;
    QSharedPointer<SceneDragInfo> _dragInfo = QSharedPointer<SceneDragInfo>::create();

    // Page objects.
    QHash<int, QSharedPointer<QList<OfdGraphicsItem *>>> _textItemsById;
    QSet<int> _highlightedIds;
};

#endif // OFDPAGESCENE_H
