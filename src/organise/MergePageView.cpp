/*
 * Draws one page card's page and offers its context menu. paintEvent hands the page to
 * OfdPageRenderer over the whole viewport, so the fixed widget size set by SetScale is the page's
 * drawn size. SetScene and SetScale both have to run before a page shows, and EnsureSceneBuilt
 * builds the scene's items the first time they are needed. Mouse presses and menu choices go out
 * as signals that carry this view.
 */
#include "organise/MergePageView.h"

#include "organise/FormMergeItem.h"
#include "organise/PageMenuInfo.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"
#include "view/PageRotation.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Painted while there is no scene or its items are not built yet.
const QColor UnbuiltFill(240, 240, 240);

struct MenuEntry
{
    const char *text;
    PageMenuKind kind;
    bool forClipboard; // shown when pages are copied, else when the card is selected
};

// The paste-before entry comes first, though its kind follows paste-after's.
const MenuEntry MenuEntries[] = {
    {"复制", PageMenu_Copy, false},
    {"剪切", PageMenu_Cut, false},
    {"粘贴--本页之前", PageMenu_PasteBefore, true},
    {"粘贴--本页之后", PageMenu_PasteAfter, true},
    {"粘贴--替换本页", PageMenu_Replace, true},
    {"删除", PageMenu_Delete, false},
};

// A quarter turn swaps the page's width and height.
bool IsQuarterTurn(int degrees)
{
    const int normalized = NormalizedDegrees(degrees);
    return normalized == 90 || normalized == 270;
}
} // namespace

MergePageView::MergePageView(QWidget *parent)
    : QGraphicsView(parent)
{
    // The viewport is the whole view: the page fills what SetScale sizes.
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptDrops(true);
}

void MergePageView::SetScene(const QSharedPointer<OfdPageScene> &scene)
{
    // Signals of the old scene are cut, so it no longer repaints this view.
    if (pageScene)
        disconnect(pageScene.data(), nullptr, this, nullptr);
    pageScene = scene;
    repaintPending = true;
    if (!pageScene) {
        resetTransform();
        // Without a scene the view shrinks to one pixel.
        setFixedSize(1, 1);
        return;
    }
    // Asks the scene to create itself when its page size is not known yet.
    if (pageScene->GetPageWidth() <= 0 || pageScene->GetPageHeight() <= 0)
        pageScene->TryCreateScene(false);
    connect(pageScene.data(), &OfdPageScene::SignalSceneNeedsRepaint, this, [this] { viewport()->update(); });
}

void MergePageView::SetScale(double value)
{
    pageScale = value > 0 ? value : 1.0;
    // The transform is rebuilt from identity on each call, so scales and turns never pile up.
    resetTransform();
    if (!pageScene) {
        setFixedSize(1, 1);
        return;
    }
    if (pageScene->GetPageWidth() <= 0 || pageScene->GetPageHeight() <= 0)
        pageScene->TryCreateScene(false);
    double width = qMax(1.0, pageScene->GetPageWidth()) * pageScale;
    double height = qMax(1.0, pageScene->GetPageHeight()) * pageScale;
    // A page of 600 by 800 at scale 0.5, turned 90 degrees, gives 300 by 400, swapped to a 400 by
    // 300 view.
    if (IsQuarterTurn(rotation))
        std::swap(width, height);
    // At least a pixel, so that a tiny page still shows.
    setFixedSize(qMax(1, int(width)), qMax(1, int(height)));
    rotate(rotation);
    scale(pageScale, pageScale);
}

void MergePageView::SetRotation(int degrees)
{
    rotation = degrees;
    // Reapplies the current scale so the size and transform follow the new turn.
    SetScale(pageScale);
}

void MergePageView::EnsureSceneBuilt()
{
    if (!pageScene)
        return;
    if (!pageScene->IsSceneBuilt()) {
        pageScene->TryCreateScene(true);
        viewport()->update();
    } else if (repaintPending) {
        viewport()->update();
    }
    // Cleared on every path, so a later call repaints only after a new SetScene.
    repaintPending = false;
}

QPixmap MergePageView::GrabPixmap(float value)
{
    EnsureSceneBuilt();
    ++grabCount;
    const double previous = pageScale;
    // Scales the view just for the picture and restores its scale afterwards.
    SetScale(value);
    // The first picture of a view may come out before its page settled; it is thrown away.
    if (grabCount < 2)
        grab();
    const QPixmap pixmap = grab();
    SetScale(previous);
    return pixmap;
}

int MergePageView::GetPageId() const
{
    return pageScene ? pageScene->GetPageIdFromModel() : 0;
}

QString MergePageView::GetPageText() const
{
    return pageScene ? pageScene->GetPageText() : QString();
}

void MergePageView::mousePressEvent(QMouseEvent *event)
{
    // The base press handling does not run; the owner reacts to the signal.
    emit SignalMosueDown(this, event);
}

void MergePageView::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a right-button release opens the menu.
    if (event->button() != Qt::RightButton)
        return;
    ShowContextMenu(event->globalPos());
    event->accept();
}

// Left empty so that the base view does nothing on double click or mouse move.
void MergePageView::mouseDoubleClickEvent(QMouseEvent *)
{
}

void MergePageView::mouseMoveEvent(QMouseEvent *)
{
}

void MergePageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    if (!pageScene || !pageScene->IsSceneBuilt()) {
        painter.fillRect(event->rect(), UnbuiltFill);
        return;
    }
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF target = viewport()->rect();
    // The paper: the page is painted without the scene's background.
    painter.fillRect(target, Qt::white);
    // The renderer draws the page rect into the viewport and applies the view's rotation itself.
    const OfdPageRenderer renderer(*pageScene);
    renderer.Paint(&painter, target, renderer.PageRect(), OfdPageRenderer::Purpose::Image, rotation);
}

void MergePageView::dragEnterEvent(QDragEnterEvent *)
{
}

void MergePageView::dragMoveEvent(QDragMoveEvent *)
{
}

void MergePageView::dropEvent(QDropEvent *)
{
}

void MergePageView::OnMenuAction(QAction *action)
{
    auto info = QSharedPointer<PageMenuInfo>::create();
    // The menu kind travels as the action's data.
    info->kind = action->data().toInt();
    info->card = ownerCard;
    emit SignalMenuAction(this, info);
}

void MergePageView::ShowContextMenu(const QPoint &globalPos)
{
    const bool selected = ownerCard && ownerCard->IsSelected();
    const bool clipboard = ownerCard && ownerCard->HasClipboardPages();
    // An unselected card with nothing copied has no entries, and an empty box is not shown.
    if (!selected && !clipboard)
        return;
    auto *menu = new QMenu(this);
    // The menu deletes itself when closed, so each right click builds a fresh one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const MenuEntry &entry : MenuEntries) {
        // Paste entries need copied pages; the other entries need the card to be selected.
        if (entry.forClipboard ? clipboard : selected)
            menu->addAction(QString::fromUtf8(entry.text))->setData(int(entry.kind));
    }
    connect(menu, &QMenu::triggered, this, &MergePageView::OnMenuAction);
    menu->popup(globalPos);
}
