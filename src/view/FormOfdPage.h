#ifndef FORMOFDPAGE_H
#define FORMOFDPAGE_H

#include "annot/OfdGraphicsAnnot.h"
#include "view/SceneMosueEvent.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QSharedPointer>

class FormPageManage;
class OfdFileManage;
class OfdPageId;
class OfdPageScene;
class OfdViewStatus;
class PageLayerSelectInfo;
class QGraphicsSceneMouseEvent;

// The controller of one page of an open document: knows the page's size, zoom and
// rotation, owns its scene and re-emits the scene's signals under its own name.
// GUI thread only, except GetOfdFileManage and GetPageId.
class FormOfdPage : public QObject
{
    Q_OBJECT

public:
    explicit FormOfdPage(QObject *parent = nullptr);
    ~FormOfdPage() override;

    // 1 document-view page, 2 image-render page, 4 off-screen page.
    void SetPageUsage(int usage) { _pageUsage = usage; }
    int GetPageUsage() const { return _pageUsage; }
    void SetPageManage(FormPageManage *formPageManage) { _formPageManage = formPageManage; }
    void SetOfdFileManage(const QSharedPointer<OfdFileManage> &ofdFileManage);
    QSharedPointer<OfdFileManage> GetOfdFileManage() const { return _ofdFileManage; }
    int GetFileManageId() const;
    void SetViewStatus(const QSharedPointer<OfdViewStatus> &viewStatus) { _ofdViewStatus = viewStatus; }
    void SetPageId(int pageId);
    int GetPageId() const { return _pageId; }
    void SetPageIndex(int pageIndex) { _pageIndex = pageIndex; }
    int GetPageIndex() const { return _pageIndex; }
    int GetPageLabel() const;
    QSharedPointer<OfdPageId> MakePageId() const;

    QSharedPointer<OfdPageScene> GetPageScene() const { return _ofdPageScene; }
    QSharedPointer<OfdPageScene> GetOrCreatePageScene();
    void InitViewSize();
    void CreatePageScene();
    void SetPageScene(const QSharedPointer<OfdPageScene> &scene);
    void DisconnectScene();
    void TryCreateScene(bool buildItems);

    bool ShowPageView(bool pageOffset, double zoom, double rotation);
    void ShowAtWidth(double width);
    bool ShowPageViewLightweight(bool pageOffset, double zoom, double rotation);
    void ApplyPendingSceneUpdates();
    bool IsViewShown() const { return _ofdPageScene && _viewShown; }

    double GetZoom() const { return _zoom; }
    double GetRotation() const { return _rotation; }
    double GetViewWidth() const;
    double GetViewHeight() const;
    float ScaleChangeFactor(double newZoom) const;

    // A point of the displayed, unzoomed page in page-scene coordinates.
    QPointF MapToPage(const QPointF &point) const;
    QRectF MapRectToPage(const QRectF &rect) const;
    // Passes a mouse event of the page canvas into the scene.
    void HandleMouseEvent(QGraphicsSceneMouseEvent *event, QEvent::Type type);
    // The page rendered at the given scale; null without a scene.
    QPixmap GetPageImage(float scale) const;

    // Set by the page view's layout; read by navigation.
    QRect _pageRect;

signals:
    void SignalSelectPageText(FormOfdPage *sender);
    void SignalPageMousePress(FormOfdPage *sender);
    void SignalMouseDragMove(QPointF lastPointOfScreen, QPointF curPointOfScreen);
    void SignalDrawAnnotEnd(FormOfdPage *sender, OfdGraphicsAnnot *annot);
    void SignalAnnotChanged(FormOfdPage *sender);
    void SignalCopyDoc(FormOfdPage *sender);
    void SignalAllTextPaintOver(FormOfdPage *sender);
    void SignalShowAnnotEditMenu(FormOfdPage *sender, OfdGraphicsAnnot *annot, QPointF pt);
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
    void OnDrawAnnotEnd(OfdPageScene *sender, OfdGraphicsAnnot *annot);
    void OnShowAnnotEditMenu(OfdGraphicsAnnot *annot, QPointF pt);
    bool HoldsUnsavedAnnotWork() const;
    void SetDisplayedSize(bool pageOffset, double pageWidth, double pageHeight);
    double SceneOrCachedWidth() const;
    double SceneOrCachedHeight() const;

    int _pageUsage = 0;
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
};

#endif // FORMOFDPAGE_H
