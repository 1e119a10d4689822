#ifndef FORMOFDPAGE_H
#define FORMOFDPAGE_H

#include "render/OfdGraphicsItem.h"
#include "render/OfdPageSceneContext.h"
#include "view/SceneMosueEvent.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSharedPointer>
#include <QSize>
#include <QSizeF>
#include <QStringList>
#include <QVector>

class AnnotLinkParamCallback;
struct AnnotItemChangeInfo;
class FormPageManage;
class OfdCustomTagObjectRef;
class OfdFileManage;
class OfdPageId;
class OfdPageScene;
class OfdViewStatus;
class PageAnnotSummary;
class PageLayerSelectInfo;
class TileRenderCmdBuffer;
class QGraphicsSceneMouseEvent;
class QImage;
class QPainter;

// The controller of one page of an open document: knows the page's size, zoom and
// rotation, owns its scene and re-emits the scene's signals under its own name.
// GUI thread only, except GetOfdFileManage and GetPageId.
class FormOfdPage : public QObject
{
    Q_OBJECT

public:
    explicit FormOfdPage(QObject *parent = nullptr);
    ~FormOfdPage() override;

    // An OfdPageSceneContext::PageUsage.
    void SetPageUsage(int usage) { _pageUsage = usage; }
    int GetPageUsage() const { return _pageUsage; }
    void SetPageManage(FormPageManage *formPageManage) { _formPageManage = formPageManage; }
    FormPageManage *GetPageManage() const { return _formPageManage; }
    void SetOfdFileManage(const QSharedPointer<OfdFileManage> &ofdFileManage);
    QSharedPointer<OfdFileManage> GetOfdFileManage() const { return _ofdFileManage; }
    int GetFileManageId() const;
    void SetViewStatus(const QSharedPointer<OfdViewStatus> &viewStatus) { _ofdViewStatus = viewStatus; }
    QSharedPointer<OfdViewStatus> GetViewStatus() const { return _ofdViewStatus; }
    void SetPageId(int pageId);
    int GetPageId() const { return _pageId; }
    void SetPageIndex(int pageIndex) { _pageIndex = pageIndex; }
    int GetPageIndex() const { return _pageIndex; }
    int GetPageLabel() const;
    QSharedPointer<OfdPageId> MakePageId() const;

    QSharedPointer<OfdPageScene> GetPageScene() const { return _ofdPageScene; }
    QSharedPointer<OfdPageScene> GetOrCreatePageScene();
    // A built scene of the page as the controller would build it, which the controller does
    // not keep: pictures of a page the view does not show are made from it, and it goes with
    // its last reference. Call ReleasePageModel once it has gone.
    QSharedPointer<OfdPageScene> CreateDetachedScene() const;
    void InitViewSize();
    // The size known without reading the page part (the document's default area until the
    // page is read), so that a long document is laid out without opening every page.
    void InitKnownViewSize();
    void CreatePageScene();
    void SetPageScene(const QSharedPointer<OfdPageScene> &scene);
    void DisconnectScene();
    void TryCreateScene(bool buildItems);

    bool ShowPageView(bool pageOffset, double zoom, double rotation);
    void ShowAtWidth(double width);
    bool ShowPageViewLightweight(bool pageOffset, double zoom, double rotation);
    void ApplyPendingSceneUpdates();
    bool IsViewShown() const { return _ofdPageScene && _viewShown; }
    // Lets the document drop the page's parsed content while no scene items are built from
    // it; the next build reads the page again.
    void ReleasePageModel();
    // Unloads the scene as the view unloads a page, when it was built for export or text and
    // the view does not show the page.
    void ReleaseUnshownScene();

    double GetZoom() const { return _zoom; }
    double GetRotation() const { return _rotation; }
    double GetViewWidth() const;
    double GetViewHeight() const;
    // The zoom-1 size a page of the given size shows at: a quarter turn swaps its sides and
    // the double-page offset widens an unturned page.
    static QSizeF DisplayedSize(double width, double height, double rotation, double offsetWidth);
    float ScaleChangeFactor(double newZoom) const;

    // A point of the displayed, unzoomed page in page-scene coordinates.
    QPointF MapToPage(const QPointF &point) const;
    QRectF MapRectToPage(const QRectF &rect) const;
    // Passes a mouse event of the page canvas into the scene.
    void HandleMouseEvent(QGraphicsSceneMouseEvent *event, QEvent::Type type);
    // The page rendered at the given scale; null without a scene.
    QPixmap GetPageImage(float scale) const;
    // The same painted into the target, whose memory is reused when its size and format
    // fit already; false without a scene, for an empty page or without memory.
    bool RenderPageImage(QImage &target, float scale) const;
    // The same recorded for rasterising on another thread (TileRasterizer::RasterizeToImage);
    // an empty buffer without a scene or for an empty page.
    TileRenderCmdBuffer RecordPageImage(float scale) const;

    // Search
    // An empty text clears the hits; another is searched once the page's text has painted.
    void SearchText(const QString &text);
    void ClearSearch();
    int GetSearchHitCount() const;
    QRectF GetSearchHitRect(int index) const;
    void SetCurrentSearchHit(int index);
    QStringList GetSearchHitTexts(int length) const;
    QString GetSearchText() const;
    int GetCurrentSearchHitIndex() const;

    // Text
    // Selects the text inside a scene rectangle that meets the page; false without a scene.
    bool SelectTextInRect(const QRectF &rect);
    // The same for a rectangle in document-view pixels.
    bool SelectTextInViewRect(const QRectF &rect);
    // Selects the text from one point to the other in reading order, points in page
    // coordinates before rotation; false without a scene.
    bool SelectTextBetween(const QPointF &from, const QPointF &to);
    QString GetPageText() const;
    QString GetSelectedTextList() const;
    void ClearSelectText();
    bool HasSelectedText() const;
    QRectF GetSelectionRect() const;

    // Operations
    // Marks the page outside the page view's visible range.
    void SetOutOfView(bool outOfView) { _outOfView = outOfView; }
    bool IsOutOfView() const { return _outOfView; }
    bool IsAllTextPainted() const;
    // Builds the scene's items unless all text has painted already.
    void EnsureSceneItems();
    void UpdateScene();
    void ShowAllItems();
    bool RenderToSvg(QByteArray *bytes) const;
    // "第n页" at the top centre, for printed pages.
    void DrawPageLabel(QPainter *painter) const;
    void SetShowPageLabel(bool show) { _showPageLabel = show; }
    bool IsShowPageLabel() const { return _showPageLabel; }
    // The selected page of the print preview.
    void SetSelectFlag(bool selected) { _selectFlag = selected; }
    bool IsSelectFlag() const { return _selectFlag; }
    // Nestable: the page's tile mode stays off until the last resume.
    void SuspendTileMode();
    void ResumeTileMode();
    QString GetPageContentPath() const;
    QByteArray ReadPageContent() const;
    QByteArray GetPackageBytes() const;
    void SetLayerDisplay(const QSharedPointer<PageLayerSelectInfo> &layerDisplay);
    QSharedPointer<PageLayerSelectInfo> GetLayerDisplay() const { return _layerDisplay; }
    QRectF GetMouseDragRect() const;
    // A change from the annotation list, handed to the page's scene.
    void DealAnnotItemChanged(const QSharedPointer<AnnotItemChangeInfo> &change);
    // The page's annotations from its scene, which is built first when the document stores
    // annotations for the page; an empty summary otherwise.
    QSharedPointer<PageAnnotSummary> GetPageAnnotSummary();
    // The scene's selection frame follows the selection and the current tool.
    void RefreshAnnotSelectItem();
    // The page view as link-parameter callback; null without a page view.
    AnnotLinkParamCallback *GetAnnotLinkParamCallback() const;

private:
    bool _outOfView = false;
    bool _selectFlag = false;
    bool _showPageLabel = false;

public:
    // --- end of operations ---

    // Objects
    // The boundary of the page object rotated by the page's rotation about the origin and
    // scaled by its zoom; null when the page has no item of that ID.
    QRectF GetObjectViewRect(int objectId) const;
    // Marks the objects the references name (the digit runs of each object ID), after
    // clearing the previous marks. Needs the scene.
    void HighlightCustomtagObjects(const QVector<QSharedPointer<OfdCustomTagObjectRef>> &refs);
    void ClearObjectHighlight();
    // --- end of objects ---

    // Where the page view's layout placed the page, in document-view pixels; read by navigation.
    QRect GetPageRect() const { return _pageRect; }
    void SetPageRect(const QRect &rect) { _pageRect = rect; }

signals:
    void SignalSelectPageText(FormOfdPage *sender);
    void SignalPageMousePress(FormOfdPage *sender);
    void SignalMouseDragMove(QPointF lastPointOfScreen, QPointF curPointOfScreen);
    void SignalDrawAnnotEnd(FormOfdPage *sender, OfdGraphicsItem *annot);
    void SignalAnnotChanged(FormOfdPage *sender);
    void SignalCopyDoc(FormOfdPage *sender);
    void SignalAllTextPaintOver(FormOfdPage *sender);
    void SignalShowAnnotEditMenu(FormOfdPage *sender, OfdGraphicsItem *annot, QPointF pt);
    void SignalSceneNeedsRepaint(FormOfdPage *sender);
    void SignalSceneMouseEvent(QSharedPointer<SceneMosueEvent> sceneMouseEvent);
    void SignalKeyPressEvent(OfdPageScene *sender, QKeyEvent *event);
    void SignalPageUnloaded(FormOfdPage *sender);

public slots:
    void ShowViewReal();
    void ClearSceneCache();

private:
    void BindScene();
    void ConnectScene();
    void OnSelectPageText();
    void OnAnnotChanged();
    void OnSceneNeedsRepaint();
    void OnMouseDragMove(QPointF lastPointOfScreen, QPointF curPointOfScreen);
    void OnDrawAnnotEnd(OfdPageScene *sender, OfdGraphicsItem *annot);
    void OnShowAnnotEditMenu(OfdGraphicsItem *annot, QPointF pt);
    void OnPageAreaRead();
    void SetViewArea(const QRectF &area);
    bool HoldsUnsavedAnnotWork() const;
    void SetDisplayedSize(bool pageOffset, double pageWidth, double pageHeight);
    double SceneOrCachedWidth() const;
    double SceneOrCachedHeight() const;
    QSizeF ViewSize() const;

    int _pageUsage = OfdPageSceneContext::UnsetUsage;
    QRect _pageRect;
    bool _viewShown = false;
    bool _pageOffsetFlag = false;
    double _zoom = 1.0;
    double _rotation = 0.0;
    bool _sceneUpdatePending = false;
    bool _offsetUpdatePending = false;
    bool _rotationUpdatePending = false;
    int _pageId = -1;
    int _pageIndex = -1;
    FormPageManage *_formPageManage = nullptr;
    QSharedPointer<OfdFileManage> _ofdFileManage;
    QSharedPointer<OfdPageScene> _ofdPageScene;
    QSharedPointer<OfdViewStatus> _ofdViewStatus;
    QSharedPointer<PageLayerSelectInfo> _layerDisplay;
    double _pageWidth = -1.0;
    double _pageHeight = -1.0;
    QString _searchText;
};

#endif // FORMOFDPAGE_H
