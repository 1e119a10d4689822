/*
 * Manages the left side bar: a column of checkable buttons and a stack of panels, linked by a
 * panel id stored as a dynamic property on both. Each panel is built on its first toggle. Panels
 * that need the document are filled one event-loop turn later, and only if they are still the
 * window's panel. Toggling the panel already shown hides it. Showing a panel animates the
 * splitter's second pane to the remembered width, and hiding it shrinks that pane to the button
 * column. DropSidePanels deletes every panel when another document opens, so the next toggle
 * builds them afresh. The thumbnail width follows the side width once splitter moves settle.
 */
#include "docwindow/FormOfdView.h"

#include "docwindow/DocwindowLog.h"
#include "model/OfdBookmarkItem.h"
#include "model/OfdFileManage.h"
#include "model/OfdOutlineElem.h"
#include "panels/FormAnnot.h"
#include "panels/FormOfdAttachment.h"
#include "panels/FormOfdBookmark.h"
#include "panels/FormOfdCustomtag.h"
#include "panels/CustomtagItem.h"
#include "model/OfdChangedPart.h"
#include "model/OfdCustomTagNode.h"
#include "model/OfdXmlCustomTag.h"
#include "model/OfdXmlCustomTagManage.h"
#include "view/CustomtagHighlights.h"
#include "view/OfdPageScene.h"
#include "panels/FormOfdOutline.h"
#include "panels/FormOfdPageLayer.h"
#include "panels/FormOfdThumbnail.h"
#include "panels/OfdBookmarkEditor.h"
#include "panels/OutlineItem.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/AnnotItemChangeInfo.h"
#include "view/NavPerfScope.h"
#include "view/OfdPageId.h"
#include "view/OfdViewStatus.h"
#include "view/PageLayerSelectInfoManage.h"

#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QVariantAnimation>

namespace {
// The property that holds the panel id on buttons and panels alike. OnSideButtonClicked and
// FindSidePanel read it.
const char SidePanelProperty[] = "LeftBarTypeName";
// The second pane's width with the panel hidden, leaving just the button column. HideSidePanel
// animates to it.
const int SideColumnWidth = 48;
// The width used when none was remembered yet (sideAreaWidth 0).
const int DefaultSideWidth = 350;
const int MinimumSideWidth = 150;
const int SidePaneAnimationMs = 200;
// The thumbnail width is the side width minus 130, at least 50. For example, 350 gives 220, and
// 160 gives 30, which is raised to 50.
const int ThumbnailWidthMargin = 130;
const int MinimumThumbnailWidth = 50;
const int SplitterSettleMs = 50;
const int PerfThresholdMs = 4;

// Fills a panel on the next turn of the event loop, when it is still the window's panel.
template<typename Panel, typename Fill>
void FillLater(Panel *panel, Panel *const &member, Fill fill)
{
    // member is a reference to the view's field and is read when the timer fires. A panel that
    // DropSidePanels nulled or that a new panel replaced is not filled. A deleted panel cancels
    // the timer, because the panel is the timer's context.
    QTimer::singleShot(0, panel, [panel, &member, fill] {
        if (member == panel)
            fill();
    });
}
} // namespace

void FormOfdView::SetupSideButtons()
{
    // Runs once; a second pass would connect every button twice and make a second timer.
    if (sideButtonsReady)
        return;
    sideButtonsReady = true;
    const struct
    {
        QPushButton *button;
        int id;
        const char *tip;
    } entries[] = {
        {ui->btnThumb, SidePanel_Thumbnails, "缩略图"},   {ui->btnOutline, SidePanel_Outline, "大纲"},
        {ui->btnCustomFlag, SidePanel_CustomTags, "标引"}, {ui->btnPageLayer, SidePanel_Layers, "图层"},
        {ui->btnAttachment, SidePanel_Attachments, "附件"}, {ui->btnAnnotation, SidePanel_AnnotList, "注释"},
        {ui->btnPageBookmark, SidePanel_Bookmarks, "书签"},
    };
    for (const auto &entry : entries) {
        QPushButton *button = entry.button;
        button->setCheckable(true);
        button->setProperty(SidePanelProperty, entry.id);
        button->setToolTip(tr(entry.tip));
        // The button is captured so one slot can serve every button.
        connect(button, &QPushButton::clicked, this, [this, button] { OnSideButtonClicked(button); });
    }
    // The panels built so far; the others come with their subsystems.
    for (QPushButton *button : {ui->btnThumb, ui->btnOutline, ui->btnCustomFlag, ui->btnPageLayer, ui->btnAttachment,
                                ui->btnPageBookmark, ui->btnAnnotation})
        button->setEnabled(true);
    // Each splitter move restarts this single-shot timer, so FitThumbnailWidth runs once, 50 ms
    // after the last move.
    splitterSettleTimer = new QTimer(this);
    splitterSettleTimer->setObjectName(QStringLiteral("splitterSettleTimer"));
    splitterSettleTimer->setSingleShot(true);
    connect(splitterSettleTimer, &QTimer::timeout, this, &FormOfdView::FitThumbnailWidth);
    connect(splitter, &QSplitter::splitterMoved, this, &FormOfdView::OnSplitterMoved);
}

QList<QPushButton *> FormOfdView::SideButtons() const
{
    return {ui->btnThumb,      ui->btnOutline,    ui->btnCustomFlag,  ui->btnPageLayer,
            ui->btnAttachment, ui->btnAnnotation, ui->btnPageBookmark};
}

void FormOfdView::SetSideButtonChecked(QObject *button)
{
    // Checks at most one button; nullptr unchecks them all.
    for (QPushButton *side : SideButtons())
        side->setChecked(side == button);
}

void FormOfdView::OnSideButtonClicked(QObject *button)
{
    // Checking comes first. When the clicked panel is already shown, its toggle calls
    // HideSidePanel, which unchecks every button again, so a second click leaves none checked.
    SetSideButtonChecked(button);
    switch (button ? button->property(SidePanelProperty).toInt() : SidePanel_None) {
    case SidePanel_Thumbnails:
        ToggleThumbnails();
        break;
    case SidePanel_Outline:
        ToggleOutline();
        break;
    case SidePanel_CustomTags:
        ToggleCustomTags();
        break;
    case SidePanel_Attachments:
        ToggleAttachments();
        break;
    case SidePanel_Bookmarks:
        ToggleBookmarks();
        break;
    case SidePanel_Layers:
        ToggleLayers();
        break;
    case SidePanel_AnnotList:
        ToggleAnnotList();
        break;
    // A null button or an unknown id only hides the bar.
    default:
        if (ui->leftBarView->isVisible())
            HideSidePanel();
        break;
    }
}

void FormOfdView::ShowSidePanel(int id)
{
    // Set before the panel is looked up. If no panel carries the id, the stack keeps its current
    // page.
    currentSidePanel = id;
    if (auto *panel = qobject_cast<QWidget *>(FindSidePanel(id)))
        ui->stackedWidgetLeftBar->setCurrentWidget(panel);
    ui->leftBarView->show();
    // 0 means no width was remembered yet and becomes 350. A width below 150, say 120, is raised
    // to 150.
    if (sideAreaWidth == 0)
        sideAreaWidth = DefaultSideWidth;
    else if (sideAreaWidth < MinimumSideWidth)
        sideAreaWidth = MinimumSideWidth;
    AnimateSidePane(sideAreaWidth);
}

void FormOfdView::HideSidePanel()
{
    SetSideButtonChecked(nullptr);
    currentSidePanel = SidePanel_None;
    ui->leftBarView->hide();
    // Read before collapsing, and kept only when wider than the button column, so the collapsed
    // width is never remembered as the panel width.
    const QList<int> sizes = splitter->sizes();
    if (sizes.size() > 1 && sizes.at(1) > SideColumnWidth)
        sideAreaWidth = sizes.at(1);
    AnimateSidePane(SideColumnWidth);
}

QObject *FormOfdView::FindSidePanel(int id) const
{
    // Searches the stack's direct children; the first one tagged with the id is returned.
    for (QObject *child : ui->stackedWidgetLeftBar->children()) {
        const QVariant value = child->property(SidePanelProperty);
        if (value.isValid() && value.toInt() == id)
            return child;
    }
    return nullptr;
}

void FormOfdView::AnimateSidePane(int width)
{
    const QList<int> sizes = splitter->sizes();
    // Nothing is animated while the splitter has fewer than two panes or no size yet.
    if (sizes.size() < 2)
        return;
    const int a = sizes.at(0);
    const int b = sizes.at(1);
    if (a == 0 && b == 0)
        return;
    // A running animation is stopped so two do not set sizes at once. b was read before stopping,
    // so the new animation starts from where the old one left off.
    if (sidePanelAnimation) {
        sidePanelAnimation->stop();
        sidePanelAnimation->deleteLater();
        sidePanelAnimation = nullptr;
    }
    // Already at the target width: the old animation is stopped and no new one starts.
    if (b == width)
        return;
    sidePanelAnimation = new QVariantAnimation(this);
    sidePanelAnimation->setDuration(SidePaneAnimationMs);
    sidePanelAnimation->setEasingCurve(QEasingCurve::OutCubic);
    sidePanelAnimation->setStartValue(b);
    sidePanelAnimation->setEndValue(width);
    // The first pane takes what the second gives up, keeping the total. For example, with a 900, b
    // 48 and a target of 350, the value 200 sets sizes {748, 200}.
    connect(sidePanelAnimation, &QVariantAnimation::valueChanged, this, [this, a, b](const QVariant &value) {
        const int v = value.toInt();
        splitter->setSizes({a + b - v, v});
    });
    QVariantAnimation *animation = sidePanelAnimation;
    // The member is cleared only if it still points to this animation, so a newer animation is not
    // forgotten. DeleteWhenStopped frees it.
    connect(animation, &QVariantAnimation::finished, this, [this, animation] {
        if (sidePanelAnimation == animation)
            sidePanelAnimation = nullptr;
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void FormOfdView::AddSidePanel(QWidget *panel, int id)
{
    // Tagging lets FindSidePanel match the panel to its button's id.
    panel->setProperty(SidePanelProperty, id);
    ui->stackedWidgetLeftBar->addWidget(panel);
    panel->show();
}

void FormOfdView::ToggleThumbnails()
{
    NavPerfScope perf("ShowThumbImage", -1, PerfThresholdMs);
    // Built once per document; DropSidePanels clears it on the next open.
    if (!thumbnailPanel) {
        // The page view's changes reach OnPageViewChanged from the open on.
        thumbnailPanel = CreateThumbnailPanel();
        AddSidePanel(thumbnailPanel, SidePanel_Thumbnails);
    }
    if (currentSidePanel == SidePanel_Thumbnails) {
        HideSidePanel();
        return;
    }
    ShowSidePanel(SidePanel_Thumbnails);
    // ShowSidePanel has already set the current panel and the width, so the fit below takes
    // effect.
    FitThumbnailWidth();
    thumbnailPanel->SetCurrentPage(GetCurrentPageIndex());
}

FormOfdThumbnail *FormOfdView::CreateThumbnailPanel()
{
    NavPerfScope perf("CreateFormOfdThumbnail", -1, PerfThresholdMs);
    auto *panel = new FormOfdThumbnail(this);
    connect(panel, &FormOfdThumbnail::SignalSelectPage, this, &FormOfdView::OnThumbnailSelectPage);
    connect(panel, &FormOfdThumbnail::SignalClickClose, this, [this] { HideSidePanel(); });
    // Without a page view the panel stays empty until OnPageViewChanged fills it.
    if (pageManage) {
        panel->ThumbCreateView(pageManage->GetPageList());
        panel->SetCurrentPage(GetCurrentPageIndex());
    }
    return panel;
}

void FormOfdView::FitThumbnailWidth()
{
    if (currentSidePanel == SidePanel_Thumbnails && thumbnailPanel)
        thumbnailPanel->SetThumbWidth(qMax(MinimumThumbnailWidth, sideAreaWidth - ThumbnailWidthMargin));
}

void FormOfdView::OnThumbnailSelectPage(FormOfdThumbnail *sender, int pageIndex)
{
    Q_UNUSED(sender)
    NavPerfScope perf("ThumbnailSelectPage", pageIndex, 0);
    if (!pageManage)
        return;
    // The clamped target is compared with the current page. The flag is true when moving forward,
    // and no move happens when they are equal.
    const int target = pageManage->ClampPageIndex(pageIndex);
    const int current = pageManage->GetCurrentPageIndex();
    if (target != current)
        pageManage->MoveToPage(target, target >= current);
}

void FormOfdView::OnPageViewChanged()
{
    if (!thumbnailPanel || !pageManage)
        return;
    // The thumbnails are rebuilt even while hidden; their width and current page are set only when
    // the panel is shown.
    thumbnailPanel->ThumbCreateView(pageManage->GetPageList());
    if (currentSidePanel == SidePanel_Thumbnails) {
        FitThumbnailWidth();
        thumbnailPanel->SetCurrentPage(GetCurrentPageIndex());
    }
}

void FormOfdView::OnSplitterMoved(int pos, int index)
{
    Q_UNUSED(pos)
    Q_UNUSED(index)
    const QList<int> sizes = splitter->sizes();
    // Widths no wider than the button column are not remembered.
    if (sizes.size() > 1 && sizes.at(1) > SideColumnWidth)
        sideAreaWidth = sizes.at(1);
    StartSplitterSettle(SplitterSettleMs);
}

void FormOfdView::StartSplitterSettle(int ms)
{
    // Only a shown thumbnail panel needs refitting after a move.
    if (splitterSettleTimer && currentSidePanel == SidePanel_Thumbnails && thumbnailPanel)
        splitterSettleTimer->start(qMax(ms, 0));
}

void FormOfdView::ToggleOutline()
{
    if (!outlinePanel) {
        outlinePanel = new FormOfdOutline(this);
        connect(outlinePanel, &FormOfdOutline::SignalClickClose, this, [this] { HideSidePanel(); });
        connect(outlinePanel, &FormOfdOutline::signalOutlineAction, this, &FormOfdView::EventOutlineAction);
        AddSidePanel(outlinePanel, SidePanel_Outline);
        FormOfdOutline *panel = outlinePanel;
        // The panel is added and shown now, and its tree is built on the next turn. A document
        // gone by then leaves it empty.
        FillLater(panel, outlinePanel, [this, panel] {
            if (!document)
                return;
            panel->SetOutlines(document->GetOutlines());
            panel->BuildTree();
        });
    }
    if (currentSidePanel == SidePanel_Outline)
        HideSidePanel();
    else
        ShowSidePanel(SidePanel_Outline);
}

void FormOfdView::EventOutlineAction(FormOfdOutline *sender, OutlineItem *item,
                                     const QSharedPointer<OfdOutlineAction> &action)
{
    Q_UNUSED(sender)
    RunOutlineAction(item ? item->GetOutlineElem() : QSharedPointer<OfdOutlineElem>(), action);
}

void FormOfdView::ToggleBookmarks()
{
    if (!bookmarkPanel) {
        bookmarkPanel = new FormOfdBookmark(this);
        connect(bookmarkPanel, &FormOfdBookmark::SignalClickClose, this, [this] { HideSidePanel(); });
        connect(bookmarkPanel, &FormOfdBookmark::SignalBookmarkAction, this,
                [this](FormOfdBookmark *, EN_BookmarkAction action) {
                    // Only Add is handled here; other actions from the panel are ignored.
                    if (action == EN_BookmarkAction_Add)
                        AddBookmarkAtCurrentPage();
                });
        connect(bookmarkPanel, &FormOfdBookmark::SignalBookmarkSelected, this,
                [this](FormOfdBookmark *, const QSharedPointer<OfdBookmarkItem> &bookmark) {
                    OnBookmarkSelected(bookmark);
                });
        connect(bookmarkPanel, &FormOfdBookmark::SignalBookmarksRemoved, this,
                [this](FormOfdBookmark *, const QList<QSharedPointer<OfdBookmarkItem>> &bookmarks) {
                    OnBookmarksRemoved(bookmarks);
                });
        connect(bookmarkPanel, &FormOfdBookmark::SignalBookmarkRenamed, this,
                [this](FormOfdBookmark *, const QSharedPointer<OfdBookmarkItem> &bookmark, const QString &name) {
                    OnBookmarkRenamed(bookmark, name);
                });
        AddSidePanel(bookmarkPanel, SidePanel_Bookmarks);
        FormOfdBookmark *panel = bookmarkPanel;
        FillLater(panel, bookmarkPanel, [this, panel] {
            if (document)
                panel->SetBookmarks(document->GetBookmarks());
        });
    }
    if (currentSidePanel == SidePanel_Bookmarks)
        HideSidePanel();
    else
        ShowSidePanel(SidePanel_Bookmarks);
}

void FormOfdView::ToggleAttachments()
{
    if (!attachmentPanel) {
        attachmentPanel = new FormOfdAttachment(this);
        connect(attachmentPanel, &FormOfdAttachment::SignalClickClose, this, [this] { HideSidePanel(); });
        AddSidePanel(attachmentPanel, SidePanel_Attachments);
        FormOfdAttachment *panel = attachmentPanel;
        FillLater(panel, attachmentPanel, [this, panel] {
            if (!document)
                return;
            // A document with no attachment list leaves the panel empty.
            if (const QSharedPointer<OfdAttachmentList> list = document->GetAttachments()) {
                panel->SetFileManage(document);
                panel->LoadAttachments(list);
            }
        });
    }
    if (currentSidePanel == SidePanel_Attachments)
        HideSidePanel();
    else
        ShowSidePanel(SidePanel_Attachments);
}

void FormOfdView::ToggleCustomTags()
{
    if (!customTagPanel) {
        customTagPanel = new FormOfdCustomtag(this);
        connect(customTagPanel, &FormOfdCustomtag::SignalClickClose, this, [this] { HideSidePanel(); });
        connect(customTagPanel, &FormOfdCustomtag::SignalShowCustomtagNode, this, &FormOfdView::EventShowCustomtagNode);
        connect(customTagPanel, &FormOfdCustomtag::SignalCustomtagDataModify, this,
                &FormOfdView::EventCustomtagDataModify);
        // The panel calls this when it needs the selection, so it always gets the selection as it
        // stands then.
        customTagPanel->SetSelectionSource([this] { return SelectedTextRefs(); });
        AddSidePanel(customTagPanel, SidePanel_CustomTags);
        FormOfdCustomtag *panel = customTagPanel;
        FillLater(panel, customTagPanel, [this, panel] {
            if (!document)
                return;
            // Existing tags are shown. Otherwise the panel gets a creator, and the document's tags
            // are made only when the panel calls it.
            if (const QSharedPointer<OfdXmlCustomTagManage> tags = document->GetCustomTags())
                panel->SetCustomTags(tags, false);
            else
                panel->SetTagsCreator([this] {
                    return document ? document->CreateCustomTags() : QSharedPointer<OfdXmlCustomTagManage>();
                });
        });
    }
    if (currentSidePanel == SidePanel_CustomTags)
        HideSidePanel();
    else
        ShowSidePanel(SidePanel_CustomTags);
}

void FormOfdView::ToggleLayers()
{
    if (!layerPanel) {
        layerPanel = new FormOfdPageLayer(this);
        connect(layerPanel, &FormOfdPageLayer::SignalClickClose, this, [this] { HideSidePanel(); });
        connect(layerPanel, &FormOfdPageLayer::SignalPageLayerSelectChanged, this,
                [this](FormOfdPageLayer *, const QSharedPointer<PageLayerInfo> &info) {
                    if (pageManage)
                        pageManage->GotoPageLayer(info);
                });
        connect(layerPanel, &FormOfdPageLayer::SignalPageLayerStatChanged, this,
                [this](FormOfdPageLayer *, const QSharedPointer<PageLayerSelectInfoManage> &manage) {
                    if (pageManage)
                        pageManage->ApplyPageLayerState(manage);
                });
        AddSidePanel(layerPanel, SidePanel_Layers);
        FormOfdPageLayer *panel = layerPanel;
        // The page lists are enough; no document is needed.
        FillLater(panel, layerPanel, [this, panel] {
            // The layer tree reads the page lists, which BuildDocPageList fills when a document is
            // opened.
            panel->SetFileManage(docPageLists);
            panel->RefreshTree();
        });
    }
    if (currentSidePanel == SidePanel_Layers)
        HideSidePanel();
    else
        ShowSidePanel(SidePanel_Layers);
}

void FormOfdView::ToggleAnnotList()
{
    if (!annotListPanel) {
        annotListPanel = CreateAnnotListPanel();
        AddSidePanel(annotListPanel, SidePanel_AnnotList);
    }
    if (currentSidePanel == SidePanel_AnnotList) {
        HideSidePanel();
        return;
    }
    ShowSidePanel(SidePanel_AnnotList);
    // Updates the list collected while hidden are applied when it is shown.
    annotListPanel->ApplyPendingUpdates();
}

// The list follows every page's annotation notice, so drawing, deleting and undoing on the
// pages show in it.
FormAnnot *FormOfdView::CreateAnnotListPanel()
{
    auto *panel = new FormAnnot(this);
    // The document may be null here; the panel gets whatever the view currently holds.
    panel->SetFileManage(document);
    panel->SetPageManage(pageManage);
    connect(panel, &FormAnnot::SignalClickClose, this, [this] { HideSidePanel(); });
    // Without a page view, no page notices reach the list and it is not refreshed.
    if (!pageManage)
        return panel;
    // Direct, so a check change reaches the pages within the panel's own emit.
    connect(panel, &FormAnnot::SignalAnnotCheckChanged, pageManage, &FormPageManage::DealAnnotItemChanged,
            Qt::DirectConnection);
    // Only the page that changed is updated, not the whole list.
    connect(pageManage, &FormPageManage::SignalAnnotChanged, panel,
            [panel](FormPageManage *, const QSharedPointer<OfdPageId> &pageId) { panel->UpdatePageAnnots(pageId); });
    panel->RefreshAnnots();
    return panel;
}

void FormOfdView::EventShowCustomtagNode(FormOfdCustomtag *sender, CustomtagItem *item)
{
    Q_UNUSED(sender)
    if (!pageManage || !item || !item->GetNode())
        return;
    OfdCustomTagNode::ObjectRefList refs;
    item->GetNode()->CollectObjectRefs(refs);
    // The tag's object references are highlighted on the pages of the current document.
    CustomtagHighlights::Of(pageManage)->Show(document, refs);
}

// Only pages with a scene can hold selected text.
QList<QPair<int, int>> FormOfdView::SelectedTextRefs() const
{
    QList<QPair<int, int>> refs;
    // pageManage is checked on every round, so a null page view gives an empty list.
    for (int index = 0; pageManage && index < pageManage->GetPageCount(); ++index) {
        const FormOfdPage *page = pageManage->GetBuiltPageAt(index);
        const QSharedPointer<OfdPageScene> scene = page ? page->GetPageScene() : nullptr;
        if (!scene)
            continue;
        // Each pair is the page id from the model and a selected text object's id.
        for (const int objectId : scene->GetSelectedTextIds())
            refs.append(qMakePair(scene->GetPageIdFromModel(), objectId));
    }
    return refs;
}

void FormOfdView::EventCustomtagDataModify(FormOfdCustomtag *sender, const QByteArray &xmlData)
{
    Q_UNUSED(sender)
    viewStatus->SetFileModified(true);
    const QSharedPointer<OfdXmlCustomTagManage> tags = document ? document->GetCustomTags() : nullptr;
    const QSharedPointer<OfdXmlCustomTag> first = tags ? tags->GetFirstTag() : nullptr;
    if (!first)
        return;
    // The panel's whole XML is recorded as a change to the first tag's path only.
    auto part = QSharedPointer<OfdChangedPart>::create();
    part->Path = first->GetPath();
    part->Data = xmlData;
    document->AddChangedPart(part);
}

void FormOfdView::AddBookmarkAtCurrentPage()
{
    if (!pageManage || !document || !bookmarkPanel)
        return;
    // The view as it stands: the first page shown and the point of it at the view's top left.
    const int index = qMax(0, pageManage->GetFirstVisiblePageIndex());
    const FormOfdPage *page = pageManage->GetPageAt(index);
    if (!page)
        return;
    OfdBookmarkEditor editor(document);
    const QSharedPointer<OfdBookmarkItem> bookmark = editor.AddBookmark(
        tr("新建的书签"), page->GetPageId(), viewStatus->GetZoom(), pageManage->GetScrollPositionInPage(index));
    if (!bookmark)
        return;
    bookmarkPanel->AddBookmarkItem(bookmark);
    viewStatus->SetFileModified(true);
}

void FormOfdView::OnBookmarkSelected(const QSharedPointer<OfdBookmarkItem> &bookmark)
{
    if (pageManage && bookmark)
        pageManage->DealAnnotLink(bookmark);
}

void FormOfdView::OnBookmarksRemoved(const QList<QSharedPointer<OfdBookmarkItem>> &bookmarks)
{
    if (!document)
        return;
    OfdBookmarkEditor editor(document);
    // The document is marked modified only when the editor reports a change; the same holds for a
    // rename.
    if (editor.RemoveBookmarks(bookmarks))
        viewStatus->SetFileModified(true);
}

void FormOfdView::OnBookmarkRenamed(const QSharedPointer<OfdBookmarkItem> &bookmark, const QString &name)
{
    if (!document)
        return;
    OfdBookmarkEditor editor(document);
    if (editor.RenameBookmark(bookmark, name))
        viewStatus->SetFileModified(true);
}

void FormOfdView::DropSidePanels()
{
    // Hiding first resets the current panel and remembers the width before the panels go.
    if (currentSidePanel != SidePanel_None)
        HideSidePanel();
    // The panels hold pages and records of the document shown before.
    for (QWidget *panel : {static_cast<QWidget *>(thumbnailPanel), static_cast<QWidget *>(outlinePanel),
                           static_cast<QWidget *>(bookmarkPanel), static_cast<QWidget *>(attachmentPanel),
                           static_cast<QWidget *>(customTagPanel), static_cast<QWidget *>(layerPanel),
                           static_cast<QWidget *>(annotListPanel)}) {
        if (panel) {
            // Removed from the stack before the deferred delete, so the stack never shows a dying
            // panel.
            ui->stackedWidgetLeftBar->removeWidget(panel);
            panel->deleteLater();
        }
    }
    // Nulled fields make pending FillLater calls skip their fill and make the next toggle build a
    // new panel.
    thumbnailPanel = nullptr;
    outlinePanel = nullptr;
    bookmarkPanel = nullptr;
    attachmentPanel = nullptr;
    customTagPanel = nullptr;
    layerPanel = nullptr;
    annotListPanel = nullptr;
}
