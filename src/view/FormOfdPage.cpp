#include "FormOfdPage.h"

#include "core/OfdUnits.h"
#include "model/OfdFileManage.h"
#include "panels/PageLayerSelectInfo.h"
#include "view/NavPerfScope.h"
#include "view/OfdPageId.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QDebug>

namespace {
bool IsQuarterTurn(double rotation)
{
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
    DisconnectScene();
    _layerDisplay.reset();
    _ofdViewStatus.reset();
    _ofdPageScene.reset();
    _ofdFileManage.reset();
}

void FormOfdPage::SetOfdFileManage(const QSharedPointer<OfdFileManage> &ofdFileManage)
{
    _ofdFileManage = ofdFileManage;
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

void FormOfdPage::InitViewSize()
{
    if (!_ofdFileManage) {
        qWarning() << "InitViewSize: _ofdFileManage is null, pageId=" << _pageId;
        return;
    }
    const QRectF area = _ofdFileManage->GetPageArea(_pageId, 0);
    if (area.width() <= 0 || area.height() <= 0) {
        qWarning() << "InitViewSize: page area is empty, pageId=" << _pageId;
        return;
    }
    _pageWidth = area.width() * PixelsPerMm();
    _pageHeight = area.height() * PixelsPerMm();
    _pageRect.setWidth(qRound(_pageWidth));
    _pageRect.setHeight(qRound(_pageHeight));
}

void FormOfdPage::CreatePageScene()
{
    if (!_ofdPageScene) {
        _ofdPageScene = QSharedPointer<OfdPageScene>(new OfdPageScene);
        _ofdPageScene->SetOfdFileManage(_ofdFileManage);
        _ofdPageScene->SetPageId(_pageId);
        _ofdPageScene->SetViewStatus(_ofdViewStatus);
    }
    BindScene();
    ConnectScene();
}

void FormOfdPage::SetPageScene(const QSharedPointer<OfdPageScene> &scene)
{
    _ofdPageScene = scene;
    if (!scene)
        return;
    _pageWidth = scene->GetPageWidth();
    _pageHeight = scene->GetPageHeight();
    BindScene();
    ConnectScene();
}

// The scene keeps the back pointer only for document-view pages.
void FormOfdPage::BindScene()
{
    _ofdPageScene->SetPageUsage(_pageUsage);
    _ofdPageScene->SetFormOfdPage(_pageUsage == 1 ? this : nullptr);
}

void FormOfdPage::ConnectScene()
{
    OfdPageScene *scene = _ofdPageScene.data();
    connect(scene, &OfdPageScene::SignalSceneNeedsRepaint, this, &FormOfdPage::OnSceneNeedsRepaint,
            Qt::UniqueConnection);
    if (_pageUsage != 1)
        return;
    // Functor connections cannot be unique: connect once per scene object.
    if (scene->property("formOfdPageConnected").value<QObject *>() == this)
        return;
    scene->setProperty("formOfdPageConnected", QVariant::fromValue<QObject *>(this));
    connect(
        scene, &OfdPageScene::SignalAllTextPaintOver, scene, [this](OfdPageScene *) { emit SignalAllTextPaintOver(this); },
        Qt::DirectConnection);
}

void FormOfdPage::OnSceneNeedsRepaint()
{
    emit SignalSceneNeedsRepaint(this);
}

void FormOfdPage::DisconnectScene()
{
    if (!_ofdPageScene)
        return;
    disconnect(_ofdPageScene.data(), nullptr, this, nullptr);
    // The functor connections have the scene as context; drop those made for this page.
    if (_ofdPageScene->property("formOfdPageConnected").value<QObject *>() == this) {
        disconnect(_ofdPageScene.data(), &OfdPageScene::SignalAllTextPaintOver, _ofdPageScene.data(), nullptr);
        _ofdPageScene->setProperty("formOfdPageConnected", QVariant());
    }
}

void FormOfdPage::TryCreateScene(bool buildItems)
{
    if (!_ofdPageScene) {
        qWarning() << "TryCreateScene: _ofdPageScene is null, pageId=" << _pageId;
        return;
    }
    _ofdPageScene->TryCreateScene(buildItems);
}

void FormOfdPage::SetDisplayedSize(bool pageOffset, double pageWidth, double pageHeight)
{
    double width = pageWidth * _zoom;
    double height = pageHeight * _zoom;
    if (IsQuarterTurn(_rotation))
        qSwap(width, height);
    if (int(_rotation) == 0 && pageOffset)
        width += _ofdViewStatus->GetExtraPageWidth();
    _pageRect.setWidth(qRound(width));
    _pageRect.setHeight(qRound(height));
}

bool FormOfdPage::ShowPageView(bool pageOffset, double zoom, double rotation)
{
    if (!_ofdPageScene) {
        qWarning() << "ShowPageView: _ofdPageScene is null, pageId=" << _pageId;
        return false;
    }
    if (pageOffset && !_ofdViewStatus) {
        qWarning() << "ShowPageView: _ofdViewStatus is null, pageId=" << _pageId;
        return false;
    }
    if (zoom == _zoom && rotation == _rotation && pageOffset == _pageOffsetFlag)
        return false;
    const double oldZoom = _zoom;
    const double oldRotation = _rotation;
    _zoom = zoom;
    _rotation = rotation;
    _pageOffsetFlag = pageOffset;
    SetDisplayedSize(pageOffset, _ofdPageScene->GetPageWidth(), _ofdPageScene->GetPageHeight());
    if (rotation != oldRotation) {
        _ofdPageScene->InvalidateTiles();
        return true;
    }
    if (!qFuzzyCompare(oldZoom, zoom))
        _ofdPageScene->RefreshTiles();
    return true;
}

void FormOfdPage::ShowAtWidth(double width)
{
    const double pageWidth = SceneOrCachedWidth();
    if (width == 0 || pageWidth <= 0)
        return;
    ShowPageView(false, width / pageWidth, _rotation);
}

bool FormOfdPage::ShowPageViewLightweight(bool pageOffset, double zoom, double rotation)
{
    if (pageOffset && !_ofdViewStatus) {
        qWarning() << "ShowPageViewLightweight: _ofdViewStatus is null, pageId=" << _pageId;
        return false;
    }
    if (zoom == _zoom && rotation == _rotation && pageOffset == _pageOffsetFlag)
        return false;
    const bool offsetChanged = pageOffset != _pageOffsetFlag;
    const bool rotationChanged = rotation != _rotation;
    _zoom = zoom;
    _rotation = rotation;
    _pageOffsetFlag = pageOffset;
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
    if (!_sceneUpdatePending || !_ofdPageScene || !_viewShown)
        return;
    // The scene's rectangle follows the page size; an offset change needs no more here.
    _offsetUpdatePending = false;
    if (_rotationUpdatePending) {
        _ofdPageScene->InvalidateTiles();
        _rotationUpdatePending = false;
    }
    _sceneUpdatePending = false;
}

void FormOfdPage::ShowViewReal()
{
    NavPerfScope scope("ShowViewReal", GetPageLabel(), 4);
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
    _sceneUpdatePending = _offsetUpdatePending = _rotationUpdatePending = false;
}

void FormOfdPage::ClearSceneCache()
{
    if (!_ofdPageScene)
        return;
    if (_ofdViewStatus && (_ofdViewStatus->IsEditModel() || _ofdViewStatus->IsEditModified())) {
        qWarning() << "FormOfdPage::ClearSceneCache - Page" << _pageId
                   << "is in edit mode, skip unload to protect edit state";
        return;
    }
    _ofdPageScene->ForgetTileItem();
    _ofdPageScene->clear();
    _ofdPageScene->ResetSceneState();
    _viewShown = false;
    emit SignalPageUnloaded(this);
}

double FormOfdPage::SceneOrCachedWidth() const
{
    return _ofdPageScene ? _ofdPageScene->GetPageWidth() : _pageWidth;
}

double FormOfdPage::SceneOrCachedHeight() const
{
    return _ofdPageScene ? _ofdPageScene->GetPageHeight() : _pageHeight;
}

double FormOfdPage::GetViewHeight() const
{
    return IsQuarterTurn(_rotation) ? SceneOrCachedWidth() : SceneOrCachedHeight();
}

double FormOfdPage::GetViewWidth() const
{
    if (IsQuarterTurn(_rotation))
        return SceneOrCachedHeight();
    double width = SceneOrCachedWidth();
    if (_rotation == 0 && _ofdViewStatus && _pageOffsetFlag)
        width += _ofdViewStatus->GetExtraPageWidth();
    return width;
}

float FormOfdPage::ScaleChangeFactor(double newZoom) const
{
    if (newZoom == _zoom || !_ofdPageScene)
        return 0;
    const double side = IsQuarterTurn(_rotation) ? _ofdPageScene->GetPageWidth() : _ofdPageScene->GetPageHeight();
    return float((newZoom - _zoom) * side);
}
