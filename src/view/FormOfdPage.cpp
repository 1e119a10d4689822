/*
 * Holds one page of a page view: its document handle and page ID, a lazily built OfdPageScene, and
 * the zoom, rotation and double-page offset that size its displayed rectangle. SetViewArea sizes
 * the page before it has a scene. ShowViewReal builds the scene and applies the view status.
 * ShowPageViewLightweight only records changes, which ApplyPendingSceneUpdates carries to the
 * scene once the page is shown. Scene signals are re-emitted with the page attached. Mouse events
 * are mapped back through the rotation into scene events. ClearSceneCache unloads the scene unless
 * edits or unsaved work are at stake, and OfdPageRenderer paints page images and recordings from
 * the scene.
 */
#include "FormOfdPage.h"

#include "core/OfdUnits.h"
#include "model/OfdFileManage.h"
#include "render/PageLayerSelectInfo.h"
#include "view/FormPageManage.h"
#include "view/GraphicsItemLayerManage.h"
#include "view/NavPerfScope.h"
#include "view/OfdPageId.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"
#include "view/PageRotation.h"
#include "view/ViewLog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QThreadPool>
#include <QTransform>

#include <cmath>

namespace {
bool IsQuarterTurn(double rotation)
{
    // The rotation is truncated to whole degrees and compared with 90 and 270 only.
    const int degrees = int(rotation);
    return degrees == 90 || degrees == 270;
}
} // namespace

FormOfdPage::FormOfdPage(QObject *parent)
    : QObject(parent)
{
}

FormOfdPage::~FormOfdPage()
{
    // The scene is shared and may outlive the page, so its connections to this page are removed
    // before the pointers go.
    DisconnectScene();
    _layerDisplay.reset();
    _ofdViewStatus.reset();
    _ofdPageScene.reset();
    _ofdFileManage.reset();
}

void FormOfdPage::SetOfdFileManage(const QSharedPointer<OfdFileManage> &ofdFileManage)
{
    _ofdFileManage = ofdFileManage;
    // The cached size belongs to the old document or page, and -1 makes the cached getters report
    // no size until SetViewArea runs again.
    _pageWidth = -1.0;
    _pageHeight = -1.0;
}

void FormOfdPage::SetPageId(int pageId)
{
    _pageId = pageId;
    _pageWidth = -1.0;
    _pageHeight = -1.0;
}

int FormOfdPage::GetFileManageId() const
{
    // Both lookups give -1 while the page has no document.
    return _ofdFileManage ? _ofdFileManage->GetInstanceNo() : -1;
}

int FormOfdPage::GetPageLabel() const
{
    return _ofdFileManage ? _ofdFileManage->GetPageIndexById(_pageId) : -1;
}

QSharedPointer<OfdPageId> FormOfdPage::MakePageId() const
{
    return QSharedPointer<OfdPageId>::create(_ofdFileManage, _pageId);
}

QSharedPointer<OfdPageScene> FormOfdPage::GetOrCreatePageScene()
{
    if (!_ofdPageScene)
        CreatePageScene();
    return _ofdPageScene;
}

// Image usage: the text takes no glyph lists the preloader made for the view's own scene.
QSharedPointer<OfdPageScene> FormOfdPage::CreateDetachedScene() const
{
    // The scene is not bound to this page or connected to it, and it builds its items at once. It
    // shares the layer display, so layers hidden in the view stay hidden in the image.
    QSharedPointer<OfdPageScene> scene(new OfdPageScene);
    scene->SetOfdFileManage(_ofdFileManage);
    scene->SetPageId(_pageId);
    scene->SetViewStatus(_ofdViewStatus);
    scene->SetPageUsage(OfdPageSceneContext::ImageRenderPage);
    scene->SetLayerDisplay(_layerDisplay);
    scene->TryCreateScene(true);
    return scene;
}

void FormOfdPage::InitViewSize()
{
    if (!_ofdFileManage) {
        qCWarning(lcView) << "InitViewSize: _ofdFileManage is null, pageId=" << _pageId;
        return;
    }
    // Both paths size the page before it has a scene; an area with no width or height keeps the
    // previous size.
    SetViewArea(_ofdFileManage->GetPageArea(_pageId, 0));
}

void FormOfdPage::InitKnownViewSize()
{
    if (!_ofdFileManage) {
        qCWarning(lcView) << "InitKnownViewSize: _ofdFileManage is null, pageId=" << _pageId;
        return;
    }
    SetViewArea(_ofdFileManage->GetKnownPageArea(_pageId));
}

void FormOfdPage::SetViewArea(const QRectF &area)
{
    if (area.width() <= 0 || area.height() <= 0) {
        qCWarning(lcView) << "InitViewSize: page area is empty, pageId=" << _pageId;
        return;
    }
    // The unrounded pixel size feeds zoom and the cached getters, while _pageRect holds the
    // rounded one.
    _pageWidth = area.width() * PixelsPerMm();
    _pageHeight = area.height() * PixelsPerMm();
    _pageRect.setWidth(RoundPixels(_pageWidth));
    _pageRect.setHeight(RoundPixels(_pageHeight));
}

void FormOfdPage::CreatePageScene()
{
    // A new scene, including one rebuilt after an unload, gets the page's current search text so
    // its highlights come back.
    if (!_ofdPageScene) {
        _ofdPageScene = QSharedPointer<OfdPageScene>(new OfdPageScene);
        _ofdPageScene->SetOfdFileManage(_ofdFileManage);
        _ofdPageScene->SetPageId(_pageId);
        _ofdPageScene->SetViewStatus(_ofdViewStatus);
        if (_formPageManage)
            _ofdPageScene->SetCommandStack(_formPageManage->GetCommandStack());
        if (!_searchText.isEmpty())
            _ofdPageScene->GetSearch().SearchText(_searchText);
    }
    // Binding and connecting run on every call, even when the scene already existed.
    BindScene();
    ConnectScene();
}

void FormOfdPage::SetPageScene(const QSharedPointer<OfdPageScene> &scene)
{
    _ofdPageScene = scene;
    if (!scene)
        return;
    // The adopted scene's size replaces the cached one.
    _pageWidth = scene->GetPageWidth();
    _pageHeight = scene->GetPageHeight();
    BindScene();
    ConnectScene();
}

// The scene keeps the back pointer only for document-view pages.
void FormOfdPage::BindScene()
{
    _ofdPageScene->SetPageUsage(_pageUsage);
    // Only document-view pages give the scene a pointer back to this page; other usages get null.
    _ofdPageScene->SetFormOfdPage(_pageUsage == OfdPageSceneContext::DocumentViewPage ? this : nullptr);
    // A scene rebuilt after an unload keeps the layers the user hid.
    if (_layerDisplay)
        _ofdPageScene->SetLayerDisplay(_layerDisplay);
}

void FormOfdPage::ConnectScene()
{
    OfdPageScene *scene = _ofdPageScene.data();
    // These member-function connections are made unique, so repeated ConnectScene calls do not
    // duplicate them.
    connect(scene, &OfdPageScene::SignalSceneMouseEvent, this, &FormOfdPage::SignalSceneMouseEvent,
            Qt::UniqueConnection);
    connect(scene, &OfdPageScene::SignalKeyPressEvent, this, &FormOfdPage::SignalKeyPressEvent, Qt::UniqueConnection);
    connect(scene, &OfdPageScene::SignalSelectPageText, this, &FormOfdPage::OnSelectPageText, Qt::UniqueConnection);
    connect(scene, &OfdPageScene::SignalAnnotChanged, this, &FormOfdPage::OnAnnotChanged, Qt::UniqueConnection);
    connect(scene, &OfdPageScene::SignalSceneNeedsRepaint, this, &FormOfdPage::OnSceneNeedsRepaint,
            Qt::UniqueConnection);
    connect(scene, &OfdPageScene::SignalMouseDragMove, this, &FormOfdPage::OnMouseDragMove, Qt::UniqueConnection);
    connect(scene, &OfdPageScene::SignalDrawAnnotEnd, this, &FormOfdPage::OnDrawAnnotEnd, Qt::UniqueConnection);
    connect(scene, &OfdPageScene::SignalShowAnnotEditMenu, this, &FormOfdPage::OnShowAnnotEditMenu,
            Qt::UniqueConnection);
    connect(scene, &OfdPageScene::SignalPageAreaRead, this, &FormOfdPage::OnPageAreaRead, Qt::UniqueConnection);
    if (_pageUsage != OfdPageSceneContext::DocumentViewPage)
        return;
    // Functor connections cannot be unique: connect once per scene object.
    if (scene->property("formOfdPageConnected").value<QObject *>() == this)
        return;
    // The property names this page as the one connected, so a later call, or DisconnectScene, can
    // tell whether the two lambda connections below exist.
    scene->setProperty("formOfdPageConnected", QVariant::fromValue<QObject *>(this));
    // Both lambdas capture this, run directly in the emitting thread, and replace the scene
    // argument with the page.
    connect(
        scene, &OfdPageScene::SignalCopyDoc, scene, [this](OfdPageScene *) { emit SignalCopyDoc(this); },
        Qt::DirectConnection);
    connect(
        scene, &OfdPageScene::SignalAllTextPaintOver, scene, [this](OfdPageScene *) { emit SignalAllTextPaintOver(this); },
        Qt::DirectConnection);
}

void FormOfdPage::OnSelectPageText()
{
    // These handlers re-emit the scene's signals with the page, or the same arguments, for the
    // page view.
    emit SignalSelectPageText(this);
}

void FormOfdPage::OnAnnotChanged()
{
    emit SignalAnnotChanged(this);
}

void FormOfdPage::OnSceneNeedsRepaint()
{
    emit SignalSceneNeedsRepaint(this);
}

void FormOfdPage::OnMouseDragMove(QPointF lastPointOfScreen, QPointF curPointOfScreen)
{
    emit SignalMouseDragMove(lastPointOfScreen, curPointOfScreen);
}

void FormOfdPage::OnDrawAnnotEnd(OfdPageScene *, OfdGraphicsItem *annot)
{
    emit SignalDrawAnnotEnd(this, annot);
}

void FormOfdPage::OnShowAnnotEditMenu(OfdGraphicsItem *annot, QPointF pt)
{
    emit SignalShowAnnotEditMenu(this, annot, pt);
}

void FormOfdPage::OnPageAreaRead()
{
    // Reading the page area asks the page view to check page sizes again, when the page belongs to
    // one.
    if (_formPageManage)
        _formPageManage->PostPageSizeCheck();
}

void FormOfdPage::DisconnectScene()
{
    if (!_ofdPageScene)
        return;
    // A disconnect with this page as receiver cannot reach the lambda connections, whose context
    // is the scene. Those are removed by signal, only when the property names this page.
    disconnect(_ofdPageScene.data(), nullptr, this, nullptr);
    // The functor connections have the scene as context; drop those made for this page.
    if (_ofdPageScene->property("formOfdPageConnected").value<QObject *>() == this) {
        disconnect(_ofdPageScene.data(), &OfdPageScene::SignalCopyDoc, _ofdPageScene.data(), nullptr);
        disconnect(_ofdPageScene.data(), &OfdPageScene::SignalAllTextPaintOver, _ofdPageScene.data(), nullptr);
        _ofdPageScene->setProperty("formOfdPageConnected", QVariant());
    }
}

void FormOfdPage::TryCreateScene(bool buildItems)
{
    // CreatePageScene must have run first; without a scene this only logs.
    if (!_ofdPageScene) {
        qCWarning(lcView) << "TryCreateScene: _ofdPageScene is null, pageId=" << _pageId;
        return;
    }
    _ofdPageScene->TryCreateScene(buildItems);
}

void FormOfdPage::SetDisplayedSize(bool pageOffset, double pageWidth, double pageHeight)
{
    // Worked case: a page of 800 by 1100 at zoom 0.5, turned 90 degrees, shows as 550 by 400. The
    // extra double-page width is added only at rotation 0.
    double width = pageWidth * _zoom;
    double height = pageHeight * _zoom;
    if (IsQuarterTurn(_rotation))
        qSwap(width, height);
    if (int(_rotation) == 0 && pageOffset)
        width += _ofdViewStatus->GetExtraPageWidth();
    _pageRect.setWidth(RoundPixels(width));
    _pageRect.setHeight(RoundPixels(height));
}

bool FormOfdPage::ShowPageView(bool pageOffset, double zoom, double rotation)
{
    if (!_ofdPageScene) {
        qCWarning(lcView) << "ShowPageView: _ofdPageScene is null, pageId=" << _pageId;
        return false;
    }
    if (pageOffset && !_ofdViewStatus) {
        qCWarning(lcView) << "ShowPageView: _ofdViewStatus is null, pageId=" << _pageId;
        return false;
    }
    // An exact repeat of zoom, rotation and offset changes nothing and returns false.
    if (zoom == _zoom && rotation == _rotation && pageOffset == _pageOffsetFlag)
        return false;
    const double oldZoom = _zoom;
    const double oldRotation = _rotation;
    const bool oldOffset = _pageOffsetFlag;
    _zoom = zoom;
    _rotation = rotation;
    _pageOffsetFlag = pageOffset;
    SetDisplayedSize(pageOffset, _ofdPageScene->GetPageWidth(), _ofdPageScene->GetPageHeight());
    if (pageOffset != oldOffset)
        _ofdPageScene->UpdateSceneRect();
    // A rotation change invalidates the render caches and returns without RefreshTiles.
    if (rotation != oldRotation) {
        _ofdPageScene->InvalidateRenderCaches();
        return true;
    }
    // Zoom is compared fuzzily here, so a tiny zoom change resizes the rectangle without
    // refreshing tiles.
    if (!qFuzzyCompare(oldZoom, zoom))
        _ofdPageScene->RefreshTiles();
    return true;
}

void FormOfdPage::ShowAtWidth(double width)
{
    // Worked case: fitting a page 800 wide into 600 gives zoom 0.75. The offset is turned off, and
    // the unturned width is used even when the page is turned.
    const double pageWidth = SceneOrCachedWidth();
    if (width == 0 || pageWidth <= 0)
        return;
    ShowPageView(false, width / pageWidth, _rotation);
}

bool FormOfdPage::ShowPageViewLightweight(bool pageOffset, double zoom, double rotation)
{
    if (pageOffset && !_ofdViewStatus) {
        qCWarning(lcView) << "ShowPageViewLightweight: _ofdViewStatus is null, pageId=" << _pageId;
        return false;
    }
    if (zoom == _zoom && rotation == _rotation && pageOffset == _pageOffsetFlag)
        return false;
    // The scene is left untouched: the offset and rotation changes are only flagged, and a zoom
    // change alone flags nothing.
    const bool offsetChanged = pageOffset != _pageOffsetFlag;
    const bool rotationChanged = rotation != _rotation;
    _zoom = zoom;
    _rotation = rotation;
    _pageOffsetFlag = pageOffset;
    // Before the page has a scene, the size from SetViewArea is used. With no size known, the call
    // returns false without resizing, though the new values are already stored.
    const double pageWidth = SceneOrCachedWidth();
    const double pageHeight = SceneOrCachedHeight();
    if (pageWidth <= 0 || pageHeight <= 0)
        return false;
    SetDisplayedSize(pageOffset, pageWidth, pageHeight);
    if (offsetChanged)
        _sceneUpdatePending = _offsetUpdatePending = true;
    if (rotationChanged)
        _sceneUpdatePending = _rotationUpdatePending = true;
    return true;
}

void FormOfdPage::ApplyPendingSceneUpdates()
{
    // Nothing is applied before the scene exists and the view is shown.
    if (!_sceneUpdatePending || !_ofdPageScene || !_viewShown)
        return;
    if (_offsetUpdatePending) {
        _ofdPageScene->UpdateSceneRect();
        _offsetUpdatePending = false;
    }
    if (_rotationUpdatePending) {
        _ofdPageScene->InvalidateRenderCaches();
        _rotationUpdatePending = false;
    }
    _sceneUpdatePending = false;
}

void FormOfdPage::ShowViewReal()
{
    NavPerfScope scope("ShowViewReal", GetPageLabel(), 4);
    // A page already shown only catches up on the updates recorded since.
    if (_viewShown) {
        if (_sceneUpdatePending)
            ApplyPendingSceneUpdates();
        return;
    }
    _viewShown = true;
    CreatePageScene();
    TryCreateScene(true);
    if (_ofdViewStatus)
        ShowPageView(_ofdViewStatus->IsDoublePageFlag(), _ofdViewStatus->GetZoom(), _ofdViewStatus->GetRotation());
    else
        ShowPageView(_pageOffsetFlag, _zoom, _rotation);
    if (_sceneUpdatePending)
        ApplyPendingSceneUpdates();
    // All flags are cleared, so changes recorded before the first show are not applied again
    // later.
    _sceneUpdatePending = _offsetUpdatePending = _rotationUpdatePending = false;
}

void FormOfdPage::ClearSceneCache()
{
    if (!_ofdPageScene)
        return;
    // In edit mode, or with unsaved edits, the scene is kept and nothing is unloaded.
    if (_ofdViewStatus && (_ofdViewStatus->IsEditModel() || _ofdViewStatus->IsEditModified())) {
        qCWarning(lcView) << "FormOfdPage::ClearSceneCache - Page" << _pageId
                   << "is in edit mode, skip unload to protect edit state";
        return;
    }
    if (HoldsUnsavedAnnotWork()) {
        qCWarning(lcView) << "FormOfdPage::ClearSceneCache - Page" << _pageId
                   << "has unsaved annotations, skip unload to prevent data loss";
        return;
    }
    // The unsaved annotations stay in the document's store; the next build draws them.
    _ofdPageScene->StoreAnnotations();
    // The selection and its frame must not outlive the items they point at.
    _ofdPageScene->PrepareUnload();
    // Item caches are released before the tile item is forgotten and the scene cleared.
    _ofdPageScene->ReleaseItemCaches();
    // The tile item is the scene's own; take it out before clear() deletes the items.
    _ofdPageScene->ForgetTileItem();
    _ofdPageScene->clear();
    _ofdPageScene->ResetSceneState();
    // The page counts as unshown, so the next ShowViewReal rebuilds the scene from the document.
    _viewShown = false;
    ReleasePageModel();
    emit SignalPageUnloaded(this);
}

void FormOfdPage::ReleaseUnshownScene()
{
    // Used for scenes built off the view, as a search does: a shown page keeps its scene.
    if (_ofdPageScene && _ofdPageScene->IsSceneBuilt() && !_viewShown)
        ClearSceneCache();
}

void FormOfdPage::ReleasePageModel()
{
    // The parsed page stays while a built scene may still need it.
    if (!_ofdFileManage || (_ofdPageScene && _ofdPageScene->IsSceneBuilt()))
        return;
    // Taking a parsed page apart takes milliseconds: a pool thread does it, so that a page
    // let go costs the GUI thread nothing. The part holds its document weakly only.
    QSharedPointer<OfdXmlPage> released = _ofdFileManage->ReleasePage(_pageId);
    // The lambda takes the only reference this page got and drops it on a pool thread.
    if (released)
        QThreadPool::globalInstance()->start([part = std::move(released)]() mutable { part.reset(); });
}

// Seals being placed, shapes being drawn, pictures being placed and watermarks live only in the
// scene until the document is saved; annotations live in the document's store.
bool FormOfdPage::HoldsUnsavedAnnotWork() const
{
    // The scene must exist; ClearSceneCache checks it before calling.
    return _ofdPageScene->HoldsTransientAnnotWork() || _ofdPageScene->GetLayerManage()->HoldsUnsavedWork();
}

double FormOfdPage::SceneOrCachedWidth() const
{
    // Before a scene exists these give the size from SetViewArea, or -1 when none was set.
    return _ofdPageScene ? _ofdPageScene->GetPageWidth() : _pageWidth;
}

double FormOfdPage::SceneOrCachedHeight() const
{
    return _ofdPageScene ? _ofdPageScene->GetPageHeight() : _pageHeight;
}

QSizeF FormOfdPage::DisplayedSize(double width, double height, double rotation, double offsetWidth)
{
    // Worked case: 800 by 1100 with an offset of 40 gives 840 by 1100 at rotation 0, and 1100 by
    // 800 at 90 degrees, where the offset is not added. No zoom is applied here.
    if (IsQuarterTurn(rotation))
        return QSizeF(height, width);
    return QSizeF(rotation == 0 ? width + offsetWidth : width, height);
}

QSizeF FormOfdPage::ViewSize() const
{
    // The extra width counts only when there is a view status and the offset flag is set.
    const double offsetWidth = _ofdViewStatus && _pageOffsetFlag ? _ofdViewStatus->GetExtraPageWidth() : 0;
    return DisplayedSize(SceneOrCachedWidth(), SceneOrCachedHeight(), _rotation, offsetWidth);
}

double FormOfdPage::GetViewHeight() const
{
    return ViewSize().height();
}

double FormOfdPage::GetViewWidth() const
{
    return ViewSize().width();
}

float FormOfdPage::ScaleChangeFactor(double newZoom) const
{
    if (newZoom == _zoom || !_ofdPageScene)
        return 0;
    // Worked case: a side of 1100 with zoom going from 1 to 1.5 gives 550. The side is the page
    // height, or the width when quarter-turned, and the result is 0 for an unchanged zoom or a
    // missing scene.
    const double side = IsQuarterTurn(_rotation) ? _ofdPageScene->GetPageWidth() : _ofdPageScene->GetPageHeight();
    return float((newZoom - _zoom) * side);
}

QPointF FormOfdPage::MapToPage(const QPointF &point) const
{
    if (!_ofdPageScene)
        return point;
    const double width = _ofdPageScene->GetPageWidth();
    const double height = _ofdPageScene->GetPageHeight();
    const int degrees = NormalizedDegrees(_rotation);
    const bool quarterTurn = degrees == 90 || degrees == 270;
    // Only the rotation is undone, since zoom is not divided out. A transform that cannot be
    // inverted, or a missing scene, leaves the point unchanged.
    const QTransform display
        = PageToDisplayTransform(degrees, quarterTurn ? height : width, quarterTurn ? width : height);
    bool invertible = false;
    const QTransform inverse = display.inverted(&invertible);
    return invertible ? inverse.map(point) : point;
}

QRectF FormOfdPage::MapRectToPage(const QRectF &rect) const
{
    const QRectF normal = rect.normalized();
    if (!_ofdPageScene)
        return normal;
    // All four corners are mapped because a turn moves the top-left to another corner, and their
    // bounding box is the page rectangle.
    const QPointF corners[] = {MapToPage(normal.topLeft()), MapToPage(normal.topRight()),
                               MapToPage(normal.bottomRight()), MapToPage(normal.bottomLeft())};
    double left = corners[0].x(), right = left, top = corners[0].y(), bottom = top;
    for (const QPointF &corner : corners) {
        left = qMin(left, corner.x());
        right = qMax(right, corner.x());
        top = qMin(top, corner.y());
        bottom = qMax(bottom, corner.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

void FormOfdPage::HandleMouseEvent(QGraphicsSceneMouseEvent *event, QEvent::Type type)
{
    // A right click opens the copy menu over the selection it must keep.
    if (type == QEvent::MouseButtonPress && !(event && event->button() == Qt::RightButton))
        emit SignalPageMousePress(this);
    // Print and export pages take no input.
    if (!event || !_ofdPageScene || _pageUsage == OfdPageSceneContext::OffScreenPage)
        return;
    QEvent::Type sceneType;
    // Only press, release, double-click and move are passed on; any other type is dropped.
    switch (type) {
    case QEvent::MouseButtonPress: sceneType = QEvent::GraphicsSceneMousePress; break;
    case QEvent::MouseButtonRelease: sceneType = QEvent::GraphicsSceneMouseRelease; break;
    case QEvent::MouseButtonDblClick: sceneType = QEvent::GraphicsSceneMouseDoubleClick; break;
    case QEvent::MouseMove: sceneType = QEvent::GraphicsSceneMouseMove; break;
    default: return;
    }
    QGraphicsSceneMouseEvent sceneEvent(sceneType);
    // The position and scene position both take the page coordinates, while the screen positions
    // pass through unmapped. The event is sent synchronously.
    sceneEvent.setPos(MapToPage(event->pos()));
    sceneEvent.setScenePos(MapToPage(event->pos()));
    sceneEvent.setLastPos(MapToPage(event->lastPos()));
    sceneEvent.setLastScenePos(MapToPage(event->lastPos()));
    sceneEvent.setScreenPos(event->screenPos());
    sceneEvent.setLastScreenPos(event->lastScreenPos());
    sceneEvent.setButton(event->button());
    sceneEvent.setButtons(event->buttons());
    sceneEvent.setModifiers(event->modifiers());
    sceneEvent.setAccepted(false);
    QCoreApplication::sendEvent(_ofdPageScene.data(), &sceneEvent);
}

QPixmap FormOfdPage::GetPageImage(float scale) const
{
    if (!_ofdPageScene) {
        qCWarning(lcView) << "GetPageImage: _ofdPageScene is null, pageId=" << _pageId;
        return QPixmap();
    }
    const OfdPageRenderer renderer(*_ofdPageScene);
    // The scale sets the image size through PageImageSize, and a page without a scene gives an
    // empty pixmap.
    return renderer.PaintPixmap(renderer.PageImageSize(scale, "FormOfdPage"), OfdPageRenderer::Purpose::Image);
}

bool FormOfdPage::RenderPageImage(QImage &target, float scale) const
{
    if (!_ofdPageScene)
        return false;
    const OfdPageRenderer renderer(*_ofdPageScene);
    // The image is painted into the caller's target; false without a scene, otherwise PaintImage's
    // result.
    return renderer.PaintImage(target, renderer.PageImageSize(scale, "FormOfdPage"), OfdPageRenderer::Purpose::Image);
}

TileRenderCmdBuffer FormOfdPage::RecordPageImage(float scale) const
{
    if (!_ofdPageScene)
        return TileRenderCmdBuffer();
    const OfdPageRenderer renderer(*_ofdPageScene);
    const QSize size = renderer.PageImageSize(scale, "FormOfdPage");
    // An empty image size records nothing and returns an empty buffer.
    if (size.isEmpty())
        return TileRenderCmdBuffer();
    return renderer.Record(size, renderer.PageRect(), OfdPageRenderer::Purpose::Image);
}
