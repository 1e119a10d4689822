/*
 * Forwards page operations to the page's scene: painting state, tile mode, layer display,
 * annotation changes and the drag rectangle. It also reads the page's bytes through the file
 * manager and draws the printed page label. Most methods do nothing, or return an empty value,
 * when there is no scene or no file manager.
 */
#include "view/FormOfdPage.h"

#include "model/OfdFileManage.h"
#include "model/OfdPageEntry.h"
#include "render/PageLayerSelectInfo.h"
#include "view/FormPageManage.h"
#include "view/OfdPageScene.h"
#include "view/PageAnnotSummary.h"
#include "view/ViewLog.h"

#include <QDebug>
#include <QKeyEvent>
#include <QPaintDevice>
#include <QPainter>

namespace {
const QPen &PageLabelPen()
{
    // Built once, on first use, and shared by every page label drawn after that.
    static const QPen pen(QBrush(QColor(1, 90, 159)), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}
} // namespace

bool FormOfdPage::IsAllTextPainted() const
{
    return _ofdPageScene && _ofdPageScene->IsAllTextPainted();
}

void FormOfdPage::EnsureSceneItems()
{
    if (IsAllTextPainted())
        return;
    // GetOrCreatePageScene makes sure a scene exists before its items are built.
    GetOrCreatePageScene()->TryCreateScene(true);
}

void FormOfdPage::UpdateScene()
{
    if (_ofdPageScene)
        _ofdPageScene->RequestRepaint();
}

void FormOfdPage::ShowAllItems()
{
    if (!_ofdPageScene)
        return;
    ShowViewReal();
    _ofdPageScene->ShowAllItems();
}

bool FormOfdPage::RenderToSvg(QByteArray *bytes) const
{
    if (!_ofdPageScene || !bytes)
        return false;
    return _ofdPageScene->RenderToSvg(*bytes);
}

void FormOfdPage::DrawPageLabel(QPainter *painter) const
{
    if (!painter)
        return;
    // save and restore keep the caller's pen and other painter state as they were.
    painter->save();
    painter->setPen(PageLabelPen());
    // The paint device's width is used when there is one, otherwise the layout width. On an
    // 800-pixel device the text starts at x = 400 with its baseline at y = 16. The label is
    // shifted by one, so label 0 prints as page 1.
    const int width = painter->device() ? painter->device()->width() : _pageRect.width();
    painter->drawText(width / 2, 16, QStringLiteral("第%1页").arg(GetPageLabel() + 1));
    painter->restore();
}

void FormOfdPage::SuspendTileMode()
{
    if (_ofdPageScene)
        _ofdPageScene->SuspendTileMode();
}

void FormOfdPage::ResumeTileMode()
{
    if (_ofdPageScene)
        _ofdPageScene->ResumeTileMode();
}

QString FormOfdPage::GetPageContentPath() const
{
    if (!_ofdFileManage)
        return QString();
    // An unknown page ID gives a negative index, which leads to an empty path.
    const int index = _ofdFileManage->GetPageIndexById(_pageId);
    const QSharedPointer<OfdPageEntry> entry = index >= 0 ? _ofdFileManage->GetPageEntry(index) : nullptr;
    return entry ? entry->BaseLoc : QString();
}

QByteArray FormOfdPage::ReadPageContent() const
{
    const QString path = GetPageContentPath();
    // An empty path also covers a missing file manager, so _ofdFileManage is non-null whenever
    // ReadFile runs.
    return path.isEmpty() ? QByteArray() : _ofdFileManage->ReadFile(path);
}

QByteArray FormOfdPage::GetPackageBytes() const
{
    return _ofdFileManage ? _ofdFileManage->ReadPackageBytes() : QByteArray();
}

void FormOfdPage::SetLayerDisplay(const QSharedPointer<PageLayerSelectInfo> &layerDisplay)
{
    // Without an annotations node for the page its annotations stay shown.
    if (layerDisplay && !layerDisplay->hasAnnotState)
        layerDisplay->annotVisible = true;
    // Stored even without a scene, so GetLayerDisplay returns it before any scene exists.
    _layerDisplay = layerDisplay;
    if (_ofdPageScene)
        _ofdPageScene->SetLayerDisplay(layerDisplay);
}

void FormOfdPage::DealAnnotItemChanged(const QSharedPointer<AnnotItemChangeInfo> &change)
{
    if (!_ofdPageScene) {
        qCWarning(lcView) << "DealAnnotItemChanged: _ofdPageScene is null, pageId=" << _pageId;
        return;
    }
    _ofdPageScene->DealAnnotItemChanged(change);
}

QSharedPointer<PageAnnotSummary> FormOfdPage::GetPageAnnotSummary()
{
    // A scene is built only for pages that have stored annotations, so summaries of pages without
    // annotations do not build scenes.
    if (!_ofdPageScene && _ofdFileManage && _ofdFileManage->HasPageAnnotations(_pageId))
        CreatePageScene();
    if (_ofdPageScene)
        return _ofdPageScene->GetPageAnnotSummary();
    // An empty summary rather than null, so callers need no null check.
    return QSharedPointer<PageAnnotSummary>::create();
}

void FormOfdPage::RefreshAnnotSelectItem()
{
    if (_ofdPageScene)
        _ofdPageScene->RefreshAnnotSelectItem();
}

QRectF FormOfdPage::GetMouseDragRect() const
{
    if (!_ofdPageScene)
        return QRectF(0, 0, 0, 0);
    const QSharedPointer<SceneDragInfo> drag = _ofdPageScene->GetDragInfo();
    // normalized keeps the width and height positive for a drag up or to the left. A press at
    // (50,50) dragged to (10,20) gives a rectangle at (10,20) that is 40 by 30.
    return QRectF(drag->pressScenePos, drag->scenePos).normalized();
}

AnnotLinkParamCallback *FormOfdPage::GetAnnotLinkParamCallback() const
{
    // The page manager serves as the callback; this is null until SetPageManage has been called.
    return _formPageManage;
}
