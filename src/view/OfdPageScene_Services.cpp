/*
 * Links the scene to its form page and view status, and offers the services built on them. These
 * include the page index and id, zoom, layer display, change recording, the context menu and
 * copying. Only a form page of the document view is kept, so off-screen pages have no form page,
 * no link callback and no menu copy of the selection, and they keep the fallback tool.
 */
#include "view/OfdPageScene.h"

#include "model/OfdFileManage.h"
#include "model/OfdXmlPage.h"
#include "render/PageLayerSelectInfo.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageRenderer.h"
#include "view/FormPageManage.h"
#include "view/GraphicsItemLayerManage.h"
#include "view/OfdViewStatus.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>

void OfdPageScene::SetFormOfdPage(FormOfdPage *formOfdPage)
{
    // A form of any other usage, or null, leaves the current form page in place.
    if (formOfdPage && formOfdPage->GetPageUsage() == DocumentViewPage)
        _formOfdPage = formOfdPage;
    // The window's tool; off-screen pages keep the fallback.
    if (_formOfdPage && _formOfdPage->GetPageManage() && _formOfdPage->GetPageManage()->GetPageTool())
        SetPageTool(_formOfdPage->GetPageManage()->GetPageTool());
}

FormOfdPage *OfdPageScene::GetFormOfdPage() const
{
    return _formOfdPage.data();
}

float OfdPageScene::GetZoom() const
{
    // 1 when there is no view status.
    return _viewStatus ? float(_viewStatus->GetZoom()) : 1.0f;
}

int OfdPageScene::GetPageIndex() const
{
    // -1 when there is no file manager.
    return _fileManage ? _fileManage->GetPageIndexById(_pageId) : -1;
}

int OfdPageScene::GetPageIdFromModel() const
{
    const QSharedPointer<OfdXmlPage> page = GetPageRecord();
    // 0 when the page record is missing.
    return page ? page->GetPageId() : 0;
}

void OfdPageScene::SetLayerDisplay(const QSharedPointer<PageLayerSelectInfo> &layerDisplay)
{
    // A null display is stored and skips the layer update, but the caches are still invalidated.
    _layerDisplay = layerDisplay;
    if (layerDisplay)
        _layerManage->ApplyLayerDisplay(*layerDisplay);
    // Tiles and item caches were painted by the layers shown before.
    InvalidateRenderCaches();
}

void OfdPageScene::RemoveItemIfOwned(QGraphicsItem *item)
{
    // removeItem applies only to an item in this scene, so null items and items elsewhere are
    // skipped.
    if (item && item->scene() == this)
        removeItem(item);
}

AnnotLinkParamCallback *OfdPageScene::GetAnnotLinkParamCallback() const
{
    return _formOfdPage ? _formOfdPage->GetAnnotLinkParamCallback() : nullptr;
}

void OfdPageScene::SetFileModified(bool undoable)
{
    // Undoable and non-undoable changes are recorded as different kinds. Nothing is recorded
    // without a view status.
    if (_viewStatus)
        _viewStatus->RecordChange(undoable ? DocumentChangeRecord::ChangeKind_Annotation : DocumentChangeRecord::ChangeKind_Document,
                                  undoable ? QStringLiteral("注释") : QStringLiteral("注释文字"));
}

void OfdPageScene::ShowAllItems()
{
    update();
    for (QGraphicsItem *item : items()) {
        item->show();
        item->update();
    }
}

QMenu *OfdPageScene::BuildContextMenu()
{
    // The menu has no parent; ShowContextMenu frees it when it hides.
    auto *menu = new QMenu;
    // The actions belong to the scene, as the menu entries act on it; they go with the menu.
    const auto addAction = [this, menu](const QString &text) {
        auto *action = new QAction(text, this);
        menu->addAction(action);
        // The actions are parented to the scene and would live as long as it, so each one is
        // deleted when its menu goes.
        connect(menu, &QObject::destroyed, action, &QObject::deleteLater);
        return action;
    };
    // The entry for copying the selection is added only when text is selected.
    if (HasSelectedText())
        connect(addAction(QStringLiteral("复制选中")), &QAction::triggered, this, &OfdPageScene::ActionCopySelectClick);
    connect(addAction(QStringLiteral("复制本页")), &QAction::triggered, this, &OfdPageScene::ActionCopyPageClick);
    // Queued: the document is copied after the menu has closed.
    connect(
        addAction(QStringLiteral("复制文档")), &QAction::triggered, this, [this] { emit SignalCopyDoc(this); },
        Qt::QueuedConnection);
    return menu;
}

void OfdPageScene::ShowContextMenu(QGraphicsSceneMouseEvent *event)
{
    QMenu *menu = BuildContextMenu();
    // deleteLater on hide frees the menu once control returns to the event loop.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    menu->popup(event->screenPos());
    event->accept();
}

void OfdPageScene::ActionCopySelectClick()
{
    // The page's link callback is its page view, which holds the selection across pages.
    auto *pageManage =
        _formOfdPage ? dynamic_cast<FormPageManage *>(_formOfdPage->GetAnnotLinkParamCallback()) : nullptr;
    // The dynamic_cast gives null when the callback is some other type, and then nothing is
    // copied.
    if (pageManage)
        pageManage->CopySelectionToClipboard();
}

void OfdPageScene::ActionCopyPageClick()
{
    QApplication::clipboard()->setText(GetPageText(), QClipboard::Clipboard);
}

bool OfdPageScene::RenderToSvg(QByteArray &bytes)
{
    // This always reports success, and the bytes are whatever PaintSvg returns.
    bytes = OfdPageRenderer(*this).PaintSvg();
    return true;
}
