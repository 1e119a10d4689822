/*
 * Runs the page organiser workspace: a scroll area whose content widget holds a grid of page cards
 * over a list of PageEntry records in display order. Only cards for rows near the viewport exist
 * as widgets. RefreshVisibleCards turns the scroll position into an index band, ShowCard fills a
 * pooled card from its entry, and ReleaseCard copies the card's selection and rotation back into
 * the entry before pooling the card. Edits are bracketed by BeginStep and EndStep, which push one
 * OrganisePagesCmd holding the list before and after, and undo and redo replace the whole list
 * through ApplyPageList. Renumbering, card relayout and page rendering are deferred to a
 * single-shot timer, a 50 ms polling timer and zero-delay timer passes.
 */
#include "organise/FormPagesMerge.h"

#include "organise/DelayedLayoutRequest.h"
#include "organise/DocSource.h"
#include "organise/FormDropLine.h"
#include "organise/FormMergeItem.h"
#include "organise/OrganiseLog.h"
#include "organise/OrganisePagesCmd.h"
#include "organise/PageMergeAction.h"
#include "model/OfdFileManage.h"
#include "view/OfdCommandStack.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace {
// Quotient truncated toward zero, as the grid arithmetic is defined.
int Div(int a, int b)
{
    // Division by zero gives 0. C++ division truncates toward zero, so Div(-5, 100) is 0, which
    // RefreshVisibleCards relies on at the top of the list.
    return b == 0 ? 0 : a / b;
}
} // namespace

FormPagesMerge::FormPagesMerge(QWidget *parent)
    : QWidget(parent), undoStack(new OfdCommandStack(this, OfdCommandStack::DocumentWindowLimit))
{
    SetupUi();
    indexTimer.setSingleShot(true);
    connect(&indexTimer, &QTimer::timeout, this, &FormPagesMerge::OnDelayedIndexUpdate);
    // Polls the delayed layout requests every 50 ms for the life of the workspace; the destructor
    // kills this timer.
    layoutTimerId = startTimer(50, Qt::CoarseTimer);
    // Builds InitialCards cards ahead of time, so the first screen can take its cards from the
    // pool.
    for (int i = 0; i < InitialCards; ++i)
        cardPool.append(CreateCard());
}

FormPagesMerge::~FormPagesMerge()
{
    killTimer(layoutTimerId);
    for (FormMergeItem *card : qAsConst(shownCards))
        card->deleteLater();
    for (FormMergeItem *card : qAsConst(cardPool))
        card->deleteLater();
}

void FormPagesMerge::SetupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("FormPagesMerge"));
    resize(677, 531);
    horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setLineWidth(0);
    scrollArea->setWidgetResizable(true);
    // The filter catches the viewport's own resizes; see eventFilter.
    scrollArea->viewport()->installEventFilter(this);
    scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    scrollAreaWidgetContents->setGeometry(QRect(0, 0, 675, 529));
    // Fixed vertical policy, because Relayout sets the content height from the row count rather
    // than from the viewport.
    scrollAreaWidgetContents->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    scrollArea->setWidget(scrollAreaWidgetContents);
    horizontalLayout->addWidget(scrollArea);
    setWindowTitle(QStringLiteral("Form"));
    setAcceptDrops(true);
    scrollArea->verticalScrollBar()->setSingleStep(20);
    scrollArea->horizontalScrollBar()->setSingleStep(20);
    // Scrolling changes which rows are near the viewport, so cards are swapped on every change of
    // value.
    connect(scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { RefreshVisibleCards(); });
}

void FormPagesMerge::SetFileManage(const QSharedPointer<DocSource> &source)
{
    docSource = source;
    // Cards go back to the pool while the old list is still in place, so ReleaseCard writes their
    // state into the old entries.
    ReleaseAllCards();
    QList<PageEntry> list;
    // 0 is used when there is no document.
    const int docKey = source && source->doc ? source->doc->GetInstanceNo() : 0;
    // When sceneAt is set, the count comes from pageCount and scenes is not read; for example,
    // pageCount 12 with an empty scenes list still gives 12 entries.
    const int count = !source ? 0 : source->sceneAt ? source->pageCount : source->scenes.size();
    for (int i = 0; i < count; ++i) {
        auto page = QSharedPointer<PageSource>::create();
        page->docKey = docKey;
        page->path = source->path;
        page->data = source->data;
        page->doc = source->doc;
        if (source->sceneAt)
            page->sceneOf = [sceneAt = source->sceneAt, i](bool create) { return sceneAt(i, create); };
        else
            page->scene = source->scenes.at(i);
        page->pageIndex = i;
        PageEntry entry;
        entry.source = page;
        entry.index = i;
        list.append(entry);
    }
    entries = list;
    // ApplyPageList compares the list against this copy to decide whether the tab counts as
    // modified.
    loadedEntries = list;
    selection.clear();
    Relayout();
    RefreshVisibleCards();
    if (!entries.isEmpty())
        SetEntrySelected(0, true);
    // Set last, so the steps taken while loading push no undo command, since EndStep checks
    // loaded.
    loaded = true;
}

// ---- undo steps

void FormPagesMerge::BeginStep()
{
    // Only the outermost BeginStep records the list, so nested pairs join one step: Begin, Begin,
    // End, End pushes a single command.
    if (stepDepth++ == 0)
        stepBefore = entries;
}

void FormPagesMerge::EndStep()
{
    if (--stepDepth > 0)
        return;
    // The list is moved out, which leaves stepBefore empty for the next outer step.
    const QList<PageEntry> before = std::move(stepBefore);
    stepBefore.clear();
    // A step that left the pages as they were, or one taken before loading, adds nothing to the
    // stack.
    if (loaded && !OrganisePagesCmd::SamePages(before, entries))
        undoStack->Push(new OrganisePagesCmd(this, before, entries));
}

// A renumbering still waiting would mark the tab after the step was taken back.
void FormPagesMerge::Undo()
{
    FlushIndexUpdate();
    undoStack->Undo();
}

void FormPagesMerge::Redo()
{
    FlushIndexUpdate();
    undoStack->Redo();
}

void FormPagesMerge::ApplyPageList(const QList<PageEntry> &list)
{
    // A pending renumbering belongs to the list being replaced, so it is dropped; the loop below
    // renumbers the new list at once.
    indexTimer.stop();
    pendingIndexFirst = -1;
    pendingIndexLast = -1;
    ReleaseAllCards();
    entries = list;
    selection.clear();
    for (int i = 0; i < entries.size(); ++i) {
        entries[i].index = i;
        // Selection is cleared and is not restored by undo or redo.
        entries[i].selected = false;
    }
    Relayout();
    RefreshVisibleCards();
    if (viewStatus)
        viewStatus->SetOrganiseModified(!OrganisePagesCmd::SamePages(entries, loadedEntries));
}

// ---- selection

void FormPagesMerge::SetEntrySelected(int index, bool selected)
{
    if (index < 0 || index >= entries.size())
        return;
    entries[index].selected = selected;
    // A card exists only while its index is shown; otherwise the flag waits in the entry until
    // ShowCard reads it.
    if (FormMergeItem *card = shownCards.value(index))
        card->SetSelected(selected, false);
    if (selected)
        selection.insert(index);
    else
        selection.remove(index);
}

QList<int> FormPagesMerge::GetSelectedIndexes() const
{
    // The set has no order, so the indexes are sorted ascending.
    QList<int> list = selection.values();
    std::sort(list.begin(), list.end());
    return list;
}

int FormPagesMerge::GetFirstSelectedIndex() const
{
    // -1 when nothing is selected.
    return selection.isEmpty() ? -1 : *std::min_element(selection.cbegin(), selection.cend());
}

void FormPagesMerge::SelectCard(FormMergeItem *card, bool additive)
{
    const int index = FindCardIndex(card);
    // A card that is not in shownCards, such as a pooled one, selects nothing.
    if (index < 0)
        return;
    if (!additive)
        ClearSelection();
    SetEntrySelected(index, true);
}

void FormPagesMerge::SelectOnly(FormMergeItem *card)
{
    SelectCard(card, false);
}

void FormPagesMerge::ClearSelection()
{
    for (int index : GetSelectedIndexes()) {
        // Skips indexes beyond a list that has since shrunk; the clear below drops them.
        if (index < entries.size())
            SetEntrySelected(index, false);
    }
    selection.clear();
}

int FormPagesMerge::FindCardIndex(const FormMergeItem *card) const
{
    for (auto it = shownCards.cbegin(); it != shownCards.cend(); ++it) {
        if (it.value() == card)
            return it.key();
    }
    return -1;
}

// ---- grid arithmetic

QSize FormPagesMerge::GetCardSize() const
{
    // A square page area of the reference size at the base scale, plus 40 px in width and 60 px in
    // height around it.
    const int page = int(ReferencePageSize * baseScale);
    return QSize(page + 40, page + 60);
}

int FormPagesMerge::GetContentHeight() const
{
    // Rounds the row count up: 7 entries in 3 columns give 3 rows.
    const int rows = (entries.size() + columnCount - 1) / columnCount;
    return rows * GetRowHeight() + PageMarginTop + PageGapY;
}

double FormPagesMerge::GetPageScale(int index)
{
    if (index < 0 || index >= entries.size())
        return baseScale;
    PageEntry &entry = entries[index];
    // The scale is cached after the first computation, and a value of 0 or less means it has not
    // been computed yet.
    if (entry.scale > 0)
        return entry.scale;
    const QSharedPointer<OfdPageScene> scene = entry.source ? entry.source->Scene() : nullptr;
    if (!scene) {
        entry.scale = baseScale;
        return entry.scale;
    }
    // Reads the page area only; the page content stays unparsed.
    scene->TryCreateScene(false);
    const double width = scene->GetPageWidth();
    const double height = scene->GetPageHeight();
    // A page with no size is not cached, so it is measured again on the next call.
    if (width <= 0 || height <= 0)
        return baseScale;
    const double largest = std::max(width, height);
    // A page larger than the reference shrinks so its longer side fits; a page whose longer side
    // is twice ReferencePageSize gets half of baseScale. Smaller pages keep baseScale and are not
    // enlarged.
    entry.scale = largest > ReferencePageSize ? baseScale * ReferencePageSize / largest : baseScale;
    return entry.scale;
}

QSize FormPagesMerge::GetCardWidgetSize(int index)
{
    // 250 x 360 is used for an index out of range or a page with no size, and that size is not
    // cached.
    if (index < 0 || index >= entries.size())
        return QSize(250, 360);
    PageEntry &entry = entries[index];
    QSize size(entry.cardWidth, entry.cardHeight);
    if (entry.cardWidth < 0 || entry.cardHeight < 0) {
        const QSharedPointer<OfdPageScene> scene = entry.source ? entry.source->Scene() : nullptr;
        const double scale = GetPageScale(index);
        const double width = scene ? scale * scene->GetPageWidth() : 0;
        const double height = scene ? scale * scene->GetPageHeight() : 0;
        if (width <= 0 || height <= 0)
            return QSize(250, 360);
        // Page size plus 40 px across and 60 px down, with at least 1 px of page width and 180 px
        // of total height.
        size = QSize(std::max(int(width), 1) + 40, std::max(int(height) + 60, 180));
        entry.cardWidth = size.width();
        entry.cardHeight = size.height();
    }
    // A quarter turn swaps the sides, takes 20 from the new width and adds 20 to the new height;
    // for example, 240 x 360 becomes 340 x 260.
    if (entry.rotation == 90 || entry.rotation == 270)
        return QSize(size.height() - 20, size.width() + 20);
    return size;
}

QPoint FormPagesMerge::GetCardPosition(int index)
{
    const QSize cell = GetCardSize();
    const int row = Div(index, columnCount);
    const int column = index % columnCount;
    QPoint position(PageGapX + column * (cell.width() + PageGapX), PageMarginTop + row * GetRowHeight());
    if (index < 0 || index >= entries.size())
        return position;
    const QSize card = GetCardWidgetSize(index);
    // The card is centred across its cell and aligned to the cell's bottom, so the labels in a row
    // line up; a 240 px card in a 340 px cell sits 50 px in.
    return position + QPoint((cell.width() - card.width()) / 2, cell.height() - card.height());
}

QRect FormPagesMerge::GetVisibleRect() const
{
    // The visible part of the content, in content coordinates.
    return QRect(QPoint(scrollArea->horizontalScrollBar()->value(), scrollArea->verticalScrollBar()->value()),
                 scrollArea->viewport()->size());
}

// ---- layout and cards

void FormPagesMerge::Relayout()
{
    const QRect viewport = scrollArea->viewport()->rect();
    const int width = viewport.right() - viewport.left() + 1;
    const int cell = GetCardSize().width();
    if (cell > 0) {
        // Width 1000 with a 300 px cell gives (1000 - 20) / 320 = 3 columns. A viewport with no
        // width keeps the old count.
        if (width - 1 >= 0)
            columnCount = std::max(1, (width - 20) / (cell + 20));
        // The content is as wide as the columns need, and never narrower than the viewport; in the
        // example above it is max(980, 1000) = 1000.
        scrollAreaWidgetContents->setFixedWidth(std::max(20 + (cell + 20) * columnCount, width));
    }
    scrollAreaWidgetContents->setFixedHeight(GetContentHeight());
}

void FormPagesMerge::RefreshVisibleCards()
{
    const int n = entries.size();
    if (n == 0)
        return;
    const int v = scrollArea->verticalScrollBar()->value();
    const int h = scrollArea->viewport()->height();
    const int r = GetRowHeight();
    const int k = columnCount;
    // The band reaches one row above and two rows below the visible rows. With v 700, h 600, row
    // height 340 and 3 columns, rowAbove is 1, so the band runs from 3 to 14 when at least 15
    // pages exist.
    const int rowAbove = Div(v - 20, r) - 1;
    const int first = rowAbove < 0 ? 0 : std::min(n - 1, k * rowAbove);
    // Computed in 64 bits, so multiplying the column count by the row number cannot overflow int.
    const qint64 lastProduct = qint64(k) * (Div(v + h - 20, r) + 2);
    const int last = lastProduct >= n ? n - 1 : int(lastProduct) - 1;
    const QList<int> shown = shownCards.keys();
    for (int index : shown) {
        // Cards outside the band return to the pool first, so the pool can supply the cards that
        // the band needs.
        if (index < first || index > last)
            ReleaseCard(index);
    }
    for (int index = first; index <= last; ++index)
        ShowCard(index);
    // Rendering is queued only for rows that meet the viewport, without the margin rows; the
    // example above gives indexes 6 to 11.
    const int visibleFirst = k * std::max(0, Div(v - 20, r));
    const int visibleEnd = std::min<qint64>(n, qint64(k) * (Div(v + h - 20, r) + 1));
    for (int index = visibleFirst; index < visibleEnd; ++index) {
        if (FormMergeItem *card = shownCards.value(index))
            QueueCardRender(card);
    }
}

void FormPagesMerge::ShowCard(int index)
{
    if (index < 0 || index >= entries.size() || shownCards.contains(index))
        return;
    // A pooled card is used first, and a new card is made only when the pool is empty.
    FormMergeItem *card = cardPool.isEmpty() ? CreateCard() : cardPool.takeFirst();
    const PageEntry &entry = entries.at(index);
    card->SetSource(entry.source);
    card->SetScale(GetPageScale(index));
    card->SetSource(entry.source);
    card->SetIndex(index);
    card->SetSelected(entry.selected, true);
    card->SetRotation(entry.rotation);
    // While cellSize still has a negative width, the first card shown records the cell size and
    // lays out the grid once.
    if (cellSize.width() < 0) {
        cellSize = GetCardSize();
        Relayout();
    }
    card->setFixedSize(GetCardWidgetSize(index));
    card->move(GetCardPosition(index));
    card->show();
    // Registered last; FindCardIndex and ReleaseCard look cards up by this index.
    shownCards.insert(index, card);
}

void FormPagesMerge::ReleaseCard(int index)
{
    FormMergeItem *card = shownCards.take(index);
    if (!card)
        return;
    if (index >= 0 && index < entries.size()) {
        // The card's state is written back, so the page keeps it when it is shown again.
        entries[index].selected = card->IsSelected();
        entries[index].rotation = card->GetRotation();
    }
    RetireCard(card);
}

void FormPagesMerge::RetireCard(FormMergeItem *card)
{
    // A retired card is taken out of the render queue, so it is not built later for a page it no
    // longer shows.
    renderQueue.removeAll(card);
    renderQueued.remove(card);
    card->hide();
    // Up to MaxPooledCards cards are kept for reuse, and any extra card is deleted later.
    if (cardPool.size() < MaxPooledCards)
        cardPool.append(card);
    else
        card->deleteLater();
}

void FormPagesMerge::ReleaseAllCards()
{
    const QList<int> shown = shownCards.keys();
    for (int index : shown)
        ReleaseCard(index);
}

void FormPagesMerge::RepositionCards()
{
    for (auto it = shownCards.cbegin(); it != shownCards.cend(); ++it)
        it.value()->move(GetCardPosition(it.key()));
}

void FormPagesMerge::ShiftCards(int from, int delta)
{
    QHash<int, FormMergeItem *> moved;
    for (auto it = shownCards.cbegin(); it != shownCards.cend(); ++it) {
        // Cards before from keep their index and the rest move by delta, so with from 4 and delta
        // -1, card 5 becomes card 4. A card that lands outside the list is retired.
        const int index = it.key() < from ? it.key() : it.key() + delta;
        if (index < 0 || index >= entries.size()) {
            RetireCard(it.value());
            continue;
        }
        moved.insert(index, it.value());
    }
    shownCards = moved;
    for (auto it = shownCards.cbegin(); it != shownCards.cend(); ++it)
        it.value()->move(GetCardPosition(it.key()));
}

FormMergeItem *FormPagesMerge::CreateCard()
{
    auto *card = new FormMergeItem(scrollAreaWidgetContents);
    card->SetOwner(this);
    // Both drop lines are children of the card, which places them in its resizeEvent.
    auto *before = new FormDropLine(card);
    auto *after = new FormDropLine(card);
    before->hide();
    after->hide();
    card->SetBeforeDropLine(before);
    card->SetAfterDropLine(after);
    ConnectCard(card);
    card->hide();
    return card;
}

void FormPagesMerge::ConnectCard(FormMergeItem *card)
{
    connect(card, &FormMergeItem::SignalMosueDown, this, [this](FormMergeItem *sender, QMouseEvent *event) {
        // Ctrl held, either now or as the event recorded it, adds the card to the selection;
        // otherwise the card becomes the only selected one.
        if (event && event->button() == Qt::LeftButton)
            SelectCard(sender, (QApplication::keyboardModifiers() | event->modifiers()).testFlag(Qt::ControlModifier));
    });
    connect(card, &FormMergeItem::SignalMenuAction, this,
            [this](FormMergeItem *, const QSharedPointer<PageMenuInfo> &info) { OnCardMenuAction(info); });
    connect(card, &FormMergeItem::signalActionRotateLeft, this, [this](FormMergeItem *sender) {
        // Each bar action applies to its own card alone and replaces any selection.
        SelectOnly(sender);
        RotateSelected(PageMerge_RotateLeft);
    });
    connect(card, &FormMergeItem::signalActionRotateRight, this, [this](FormMergeItem *sender) {
        SelectOnly(sender);
        RotateSelected(PageMerge_RotateRight);
    });
    connect(card, &FormMergeItem::signalActionDelete, this, [this](FormMergeItem *sender) {
        SelectOnly(sender);
        DeleteSelected();
    });
    connect(card, &FormMergeItem::signalActionCopy, this, [this](FormMergeItem *sender) {
        SelectOnly(sender);
        CopySelected();
    });
}

// ---- renumbering, delayed layout, rendering

void FormPagesMerge::ScheduleIndexUpdate(int first)
{
    const int start = std::max(first, 0);
    // Compared as unsigned, so -1, meaning nothing pending, counts as the largest value: with -1
    // pending any start wins, and with 5 pending a start of 3 lowers it to 3 while 8 leaves 5.
    if (unsigned(start) < unsigned(pendingIndexFirst))
        pendingIndexFirst = start;
    // The pass always runs to the current end of the list.
    pendingIndexLast = entries.size() - 1;
    if (!indexTimer.isActive())
        indexTimer.start(IndexUpdateDelayMs);
}

void FormPagesMerge::OnDelayedIndexUpdate()
{
    if (pendingIndexFirst < 0)
        return;
    const int first = pendingIndexFirst;
    // Clamped because the list may have shrunk since the pass was scheduled.
    const int last = std::min(pendingIndexLast, entries.size() - 1);
    pendingIndexFirst = -1;
    pendingIndexLast = -1;
    for (int i = first; i <= last; ++i) {
        entries[i].index = i;
        if (FormMergeItem *card = shownCards.value(i))
            card->SetIndex(i);
    }
    // Renumbering counts as a change only after loading.
    if (loaded)
        MarkModified();
}

void FormPagesMerge::FlushIndexUpdate()
{
    // Stopping the timer first keeps it from running the same pass again later.
    indexTimer.stop();
    OnDelayedIndexUpdate();
}

void FormPagesMerge::MarkModified()
{
    if (viewStatus)
        viewStatus->SetOrganiseModified(true);
}

void FormPagesMerge::AddLayoutRequest(int kind, int delayMs)
{
    auto request = QSharedPointer<DelayedLayoutRequest>::create();
    request->kind = kind;
    // Stamped with the current time; timerEvent runs the request once delayMs have passed.
    request->time = QDateTime::currentDateTime();
    request->delayMs = delayMs;
    layoutRequests.append(request);
}

void FormPagesMerge::RemoveLayoutRequests(int kind)
{
    // Removes every request of the kind, not only the first one.
    layoutRequests.erase(std::remove_if(layoutRequests.begin(), layoutRequests.end(),
                                        [kind](const QSharedPointer<DelayedLayoutRequest> &request) {
                                            return request->kind == kind;
                                        }),
                         layoutRequests.end());
}

void FormPagesMerge::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != layoutTimerId) {
        QWidget::timerEvent(event);
        return;
    }
    // A tick that arrives while requests are still running is skipped.
    if (layoutRequests.isEmpty() || inLayoutRequests)
        return;
    inLayoutRequests = true;
    const QDateTime now = QDateTime::currentDateTime();
    // The loop walks backwards, so removeAt does not shift entries still to be visited; the size
    // check covers a list that a request shortened.
    for (int i = layoutRequests.size() - 1; i >= 0; --i) {
        if (i >= layoutRequests.size())
            continue;
        const QSharedPointer<DelayedLayoutRequest> request = layoutRequests.at(i);
        // llabs makes a stamp that lies ahead of now also count by its distance.
        if (std::llabs(request->time.msecsTo(now)) < request->delayMs)
            continue;
        RunLayoutRequest(*request);
        // Removed only if the same request is still at that place after it ran.
        if (i < layoutRequests.size() && layoutRequests.at(i) == request)
            layoutRequests.removeAt(i);
    }
    inLayoutRequests = false;
}

void FormPagesMerge::RunLayoutRequest(const DelayedLayoutRequest &request)
{
    // Only requests of kind DelayedLayout_Cards do anything.
    if (request.kind != DelayedLayout_Cards)
        return;
    for (auto it = shownCards.cbegin(); it != shownCards.cend(); ++it) {
        if (it.key() < 0 || it.key() >= entries.size())
            continue;
        // Every shown card is sized and placed again, then the content size follows.
        it.value()->setFixedSize(GetCardWidgetSize(it.key()));
        it.value()->move(GetCardPosition(it.key()));
    }
    Relayout();
}

void FormPagesMerge::QueueCardRender(FormMergeItem *card)
{
    const QSharedPointer<OfdPageScene> scene = card->GetScene();
    // A card whose scene is already built skips the queue and is built at once.
    if (scene && scene->IsSceneBuilt()) {
        card->EnsurePageBuilt();
        return;
    }
    // renderQueued keeps a card from being queued twice.
    if (!renderQueued.contains(card)) {
        renderQueue.append(card);
        renderQueued.insert(card);
    }
    if (!renderPassScheduled) {
        renderPassScheduled = true;
        // One card is built per zero-delay pass, so other events are handled between builds.
        QTimer::singleShot(0, this, &FormPagesMerge::RenderNextQueuedCard);
    }
}

void FormPagesMerge::RenderNextQueuedCard()
{
    renderPassScheduled = false;
    if (renderQueue.isEmpty())
        return;
    FormMergeItem *card = renderQueue.takeFirst();
    renderQueued.remove(card);
    // A card that was released since it was queued is skipped.
    if (FindCardIndex(card) >= 0)
        card->EnsurePageBuilt();
    if (!renderQueue.isEmpty()) {
        renderPassScheduled = true;
        QTimer::singleShot(0, this, &FormPagesMerge::RenderNextQueuedCard);
    }
}

void FormPagesMerge::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The grid follows the workspace's new size.
    FitCardsToViewport();
}

// The viewport takes its size after the workspace when it is first shown: the grid
// follows the viewport.
bool FormPagesMerge::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == scrollArea->viewport() && event->type() == QEvent::Resize)
        FitCardsToViewport();
    return QWidget::eventFilter(watched, event);
}

void FormPagesMerge::FitCardsToViewport()
{
    if (entries.isEmpty())
        return;
    const int before = columnCount;
    Relayout();
    // With the same column count, cards keep their indexes and only move. A new count puts every
    // index in another place, so all cards are released and shown again.
    if (columnCount == before)
        RepositionCards();
    else
        ReleaseAllCards();
    RefreshVisibleCards();
}
