/*
 * Shows page thumbnails in a scroll area with no content widget. Each page has a ThumbSlot, and
 * rowTops holds each row's offset. The scroll range is set by hand, and widgets sit on the
 * viewport at their offset minus the scroll value. Only slots near the view have widgets and are
 * listed in liveSlots: placeholders and numbers reach well around the view, while real thumbnails
 * are made after a single-shot timer for the visible rows and two on each side. Far widgets are
 * dropped and far pictures cleared. A thumbnail click updates selectedIndex and emits
 * SignalSelectPage.
 */
#include "panels/FormOfdThumbnail.h"

#include "model/AnnotationStore.h"
#include "model/OfdFileManage.h"
#include "panels/FormHeader.h"
#include "panels/OfdThumbnailPage.h"
#include "view/FormOfdPage.h"
#include "view/NavPerfScope.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <vector>

namespace {
// The range of thumbnail widths, in pixels, that the zoom slider offers.
const int SliderMin = 80;
const int SliderMax = 220;
const int PerfThresholdMs = 4;
// Delays for the single-shot render timer after a rebuild, after a scroll or resize, and after a
// zoom.
const int RebuildDelayMs = 150;
const int ScrollDelayMs = 80;
const int ZoomDelayMs = 60;
// Slots before and after the visible ones that get their picture too.
const int SlotLookAround = 2;
// Height over width for a page with no view size: a width of 150 gives int(212.1), which is 212.
const double FallbackAspect = 1.414;
// Slots beyond those made on each side whose pictures stay for scrolling back.
const int KeptPictureDistance = 24;
// Slots around the view that get a placeholder, and the distance beyond which widgets go.
const int ShellLookAround = 32;
const int KeptWidgetDistance = 64;
// The frame a thumbnail draws around its picture, the page number's row and the gap below.
const int FrameMargin = 16;
const int NumberHeight = 22;
const int RowGap = 20;
// Room kept above and below the current page when it is scrolled into view.
const int SelectMargin = 50;

// The "-" and "+" beside the slider are plain labels with no action.
QLabel *MakeZoomLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setFixedSize(16, 16);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: #999999; font-size: 16px; font-weight: bold;"));
    return label;
}

// Later, not at once: the widget may be the thumbnail whose click led here.
void Discard(QWidget *widget)
{
    // The widget is hidden at once so it vanishes now, though it is deleted only later.
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
}
} // namespace

FormOfdThumbnail::FormOfdThumbnail(QWidget *parent)
    : QWidget(parent)
{
    // The UI is built before the connects, which need its widgets.
    SetupUi();
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &FormOfdThumbnail::VerticalScrollBarValueChanged);
    formHeader->SetTitle(tr("缩略图"));
    connect(formHeader, &FormHeader::SignalClickClose, this, &FormOfdThumbnail::OnClickClose);
    visibilityTimer = new QTimer(this);
    // Single-shot: each start restarts it, so a burst of scroll events leads to one render pass
    // after the burst ends.
    visibilityTimer->setSingleShot(true);
    connect(visibilityTimer, &QTimer::timeout, this, &FormOfdThumbnail::ThumbEnsureVisibleSlots);
    connect(sliderZoom, &QSlider::valueChanged, this, &FormOfdThumbnail::OnZoomSliderValueChanged);
}

void FormOfdThumbnail::SetupUi()
{
    setObjectName(QStringLiteral("FormOfdThumbnail"));
    resize(240, 600);
    // The page numbers' rule stands here once rather than in a sheet of each label of its own.
    setStyleSheet(QStringLiteral("QWidget#FormOfdThumbnail { background-color: #FAFAFA; }\n"
                                 "QLabel#labelPageNumber { color: #666666; font-size: 13px; font-weight: bold; }\n"));
    setAttribute(Qt::WA_StyledBackground, true);

    auto *verticalLayoutMain = new QVBoxLayout(this);
    verticalLayoutMain->setObjectName(QStringLiteral("verticalLayoutMain"));
    verticalLayoutMain->setSpacing(0);
    verticalLayoutMain->setContentsMargins(0, 0, 0, 0);
    formHeader = new FormHeader(this);
    formHeader->setMinimumHeight(46);
    verticalLayoutMain->addWidget(formHeader);

    auto *widgetZoom = new QWidget(this);
    widgetZoom->setObjectName(QStringLiteral("widgetZoom"));
    widgetZoom->setFixedHeight(36);
    widgetZoom->setStyleSheet(
        QStringLiteral("QWidget#widgetZoom { border-bottom: 1px solid #EAEAEA; background-color: #FAFAFA; }"));
    auto *zoomRow = new QHBoxLayout(widgetZoom);
    zoomRow->setObjectName(QStringLiteral("horizontalLayoutZoom"));
    zoomRow->setSpacing(8);
    zoomRow->setContentsMargins(16, 0, 16, 0);
    sliderZoom = new QSlider(Qt::Horizontal, widgetZoom);
    sliderZoom->setObjectName(QStringLiteral("sliderZoom"));
    sliderZoom->setRange(SliderMin, SliderMax);
    sliderZoom->setPageStep(20);
    sliderZoom->setValue(thumbWidth);
    sliderZoom->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal { height: 4px; background: #E0E0E0; border-radius: 2px; }"
        "QSlider::sub-page:horizontal { background: #0066CC; border-radius: 2px; }"
        "QSlider::handle:horizontal { width: 12px; height: 12px; background: white; border: 1px solid #CCCCCC;"
        " border-radius: 6px; margin: -4px 0; }"
        "QSlider::handle:horizontal:hover { border-color: #0066CC; }"));
    zoomRow->addWidget(MakeZoomLabel(widgetZoom, QStringLiteral("-")));
    zoomRow->addWidget(sliderZoom);
    zoomRow->addWidget(MakeZoomLabel(widgetZoom, QStringLiteral("+")));
    verticalLayoutMain->addWidget(widgetZoom);

    auto *horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(2);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    // No content widget: the slots near the view sit on the viewport, placed by their offsets.
    scrollArea->viewport()->installEventFilter(this);
    horizontalLayout->addItem(new QSpacerItem(5, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout->addWidget(scrollArea, 1);
    horizontalLayout->addItem(new QSpacerItem(5, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayoutMain->addLayout(horizontalLayout);
}

void FormOfdThumbnail::ThumbCreateView(const QVector<FormOfdPage *> &pages)
{
    NavPerfScope perf("ThumbCreateView", -1, PerfThresholdMs);
    perf._detail = QStringLiteral("pages=%1").arg(pages.size());
    // Rebuilt only for a different page list, with pointers compared in order, or when nothing is
    // built yet. Otherwise rendering is only scheduled at once.
    if (pages != pageList || slots_.isEmpty()) {
        ThumbCreateViewInner(pages);
        return;
    }
    StartVisibleTimer(0);
}

void FormOfdThumbnail::ThumbCreateViewInner(const QVector<FormOfdPage *> &pages)
{
    NavPerfScope perf("ThumbCreateViewInner", -1, PerfThresholdMs);
    perf._detail = QStringLiteral("pages=%1").arg(pages.size());
    // Clearing first cuts the old store connections and discards the old widgets.
    ThumbClearView();
    pageList = pages;
    slots_.resize(pages.size());
    for (int i = 0; i < pages.size(); ++i)
        slots_[i].page = pages.at(i);
    // Rows come before OnViewMoved, which reads rowTops for the visible range.
    ComputeRows();
    OnViewMoved();
    FollowAnnotationStores();
    StartVisibleTimer(RebuildDelayMs);
}

void FormOfdThumbnail::FollowAnnotationStores()
{
    // One connection per distinct document, kept so ThumbClearView can cut it.
    QSet<OfdFileManage *> documents;
    for (FormOfdPage *page : qAsConst(pageList)) {
        OfdFileManage *document = page ? page->GetOfdFileManage().data() : nullptr;
        if (!document || documents.contains(document))
            continue;
        documents.insert(document);
        // Queued: drawn once the step that changed the page is over (its selection frame gone).
        storeConnections.append(connect(
            document->GetAnnotationStore().data(), &AnnotationStore::SignalPageChanged, this,
            [this, document](int pageId) { RedrawPage(document, pageId); }, Qt::QueuedConnection));
    }
}

void FormOfdThumbnail::RedrawPage(const OfdFileManage *document, int pageId)
{
    // A page ID is matched together with its document. Slots without a thumbnail have nothing to
    // redraw.
    for (const ThumbSlot &slot : qAsConst(slots_)) {
        if (slot.thumbnail && slot.page && slot.page->GetPageId() == pageId
            && slot.page->GetOfdFileManage().data() == document)
            slot.thumbnail->Redraw();
    }
}

void FormOfdThumbnail::ThumbClearView()
{
    for (const QMetaObject::Connection &connection : qAsConst(storeConnections))
        disconnect(connection);
    storeConnections.clear();
    // Only live slots hold widgets.
    for (const int i : liveSlots) {
        const ThumbSlot &slot = slots_.at(i);
        Discard(slot.placeholder);
        Discard(slot.thumbnail);
        Discard(slot.number);
    }
    liveSlots.clear();
    slots_.clear();
    pageList.clear();
    // A single entry of 0 gives a zero scroll range when there are no pages.
    rowTops = {0};
    selectedIndex = -1;
    UpdateScrollRange();
}

int FormOfdThumbnail::GetSlotHeight(int pageIndex) const
{
    // The page comes from pageList, else from the slot. With neither, or with no positive view
    // size, the fallback ratio applies.
    FormOfdPage *page = nullptr;
    if (pageIndex >= 0 && pageIndex < pageList.size())
        page = pageList.at(pageIndex);
    else if (pageIndex >= 0 && pageIndex < slots_.size())
        page = slots_.at(pageIndex).page;
    if (page && page->GetViewWidth() > 0 && page->GetViewHeight() > 0)
        return int(page->GetViewHeight() / page->GetViewWidth() * thumbWidth);
    return int(FallbackAspect * thumbWidth);
}

int FormOfdThumbnail::BoxHeight(int pageIndex) const
{
    return GetSlotHeight(pageIndex) + FrameMargin;
}

int FormOfdThumbnail::RowHeight(int pageIndex) const
{
    // With the fallback ratio at width 150, the box is 212 + 16 = 228 and the row is 228 + 22 + 20
    // = 270.
    return BoxHeight(pageIndex) + NumberHeight + RowGap;
}

void FormOfdThumbnail::ComputeRows()
{
    // n slots give n + 1 entries: the top of each row, then the total height.
    rowTops.resize(slots_.size() + 1);
    qint64 top = 0;
    for (int i = 0; i < slots_.size(); ++i) {
        // Summed in 64 bits and clamped to the int range, so a very long document piles its last
        // tops at the maximum instead of overflowing. Three fallback rows at width 150 give 0,
        // 270, 540 and 810.
        rowTops[i] = int(qMin<qint64>(top, std::numeric_limits<int>::max()));
        top += RowHeight(i);
    }
    rowTops[slots_.size()] = int(qMin<qint64>(top, std::numeric_limits<int>::max()));
    UpdateScrollRange();
}

void FormOfdThumbnail::UpdateScrollRange()
{
    QScrollBar *bar = scrollArea->verticalScrollBar();
    const int shown = scrollArea->viewport()->height();
    bar->setPageStep(shown);
    bar->setSingleStep(20);
    // The total height minus the viewport, never below 0: a total of 810 in a 600-high view
    // scrolls from 0 to 210.
    bar->setRange(0, qMax(0, rowTops.value(slots_.size()) - shown));
}

void FormOfdThumbnail::PlaceSlot(int pageIndex)
{
    const ThumbSlot &slot = slots_.at(pageIndex);
    const int width = scrollArea->viewport()->width();
    // In viewport coordinates: the row's offset less the scroll value.
    const int top = rowTops.at(pageIndex) - scrollArea->verticalScrollBar()->value();
    const int box = BoxHeight(pageIndex);
    if (QWidget *widget = SlotWidget(slot))
        widget->move((width - widget->width()) / 2, top + (box - widget->height()) / 2);
    if (slot.number)
        slot.number->setGeometry(0, top + box, width, NumberHeight);
}

void FormOfdThumbnail::PlaceSlots()
{
    for (const int i : liveSlots)
        PlaceSlot(i);
}

QWidget *FormOfdThumbnail::SlotWidget(const ThumbSlot &slot) const
{
    // ThumbEnsureSlotVisible deletes the placeholder when it makes the thumbnail, so this returns
    // whichever widget the slot has.
    if (slot.thumbnail)
        return slot.thumbnail;
    return slot.placeholder;
}

OfdThumbnailPage *FormOfdThumbnail::GetSelectedThumbnail() const
{
    // Also null when the selected slot's thumbnail has been dropped.
    if (selectedIndex < 0 || selectedIndex >= slots_.size())
        return nullptr;
    return slots_.at(selectedIndex).thumbnail;
}

QPair<int, int> FormOfdThumbnail::GetVisibleSlotRange() const
{
    if (slots_.isEmpty())
        return qMakePair(-1, -1);
    const int top = scrollArea->verticalScrollBar()->value();
    const int bottom = top + scrollArea->viewport()->height() - 1;
    const auto begin = rowTops.cbegin();
    const auto end = begin + slots_.size();
    // upper_bound finds the last row starting at or before the top. If that row's box ends above
    // the top, the view starts in its number or gap, so the next row counts as first. With tops 0,
    // 270, 540 and a 600-high view at 240, first is 0, moved to 1 since box 0 ends at 228. Last is
    // 2, from a bottom of 839.
    int first = int(std::upper_bound(begin, end, top) - begin) - 1;
    if (first >= 0 && rowTops.at(first) + BoxHeight(first) < top)
        ++first;
    first = qMax(first, 0);
    const int last = int(std::upper_bound(begin, end, bottom) - begin) - 1;
    // A view past the rows gives (-1, -1).
    if (first >= slots_.size() || last < first)
        return qMakePair(-1, -1);
    return qMakePair(first, last);
}

// Widgets for the slots in view and some around them, so that scrolling shows at once the
// places of the pictures to come; those far away go.
void FormOfdThumbnail::OnViewMoved()
{
    // Stale rows go first, so the range below uses fresh row tops.
    DropStaleSlots();
    const QPair<int, int> range = GetVisibleSlotRange();
    if (range.first >= 0) {
        // Placeholders reach 32 rows past the view and widgets are kept up to 64, so slots between
        // the two bounds are neither made nor dropped.
        EnsureSlotShells(range.first - ShellLookAround, range.second + ShellLookAround);
        DropFarWidgets(range.first - KeptWidgetDistance, range.second + KeptWidgetDistance);
    }
    PlaceSlots();
}

void FormOfdThumbnail::EnsureSlotShells(int first, int last)
{
    last = qMin(last, slots_.size() - 1);
    for (int i = qMax(0, first); i <= last; ++i) {
        ThumbSlot &slot = slots_[i];
        if (!slot.placeholder && !slot.thumbnail) {
            slot.placeholder = new QWidget(scrollArea->viewport());
            // The placeholder is sized as the picture, without the frame; PlaceSlot centers it in
            // the box.
            slot.placeholder->setFixedSize(thumbWidth, GetSlotHeight(i));
            slot.placeholder->show();
        }
        EnsureNumber(i);
    }
}

void FormOfdThumbnail::EnsureNumber(int pageIndex)
{
    ThumbSlot &slot = slots_[pageIndex];
    // This is the only place a slot joins liveSlots. Every slot given a widget passes through
    // here, even when its label already exists.
    liveSlots.insert(pageIndex);
    if (slot.number)
        return;
    slot.number = new QLabel(QString::number(pageIndex + 1), scrollArea->viewport());
    slot.number->setObjectName(QStringLiteral("labelPageNumber"));
    slot.number->setAlignment(Qt::AlignCenter);
    slot.number->show();
}

// A thumbnail still rendering stays until its picture is in, which the page's model waits for.
void FormOfdThumbnail::DropSlotWidgets(int pageIndex)
{
    ThumbSlot &slot = slots_[pageIndex];
    // A rendering slot keeps all its widgets and stays live, so a later pass drops it.
    if (slot.thumbnail && slot.thumbnail->GetState() == OfdThumbnailPage::State_Rendering)
        return;
    Discard(slot.placeholder);
    Discard(slot.thumbnail);
    Discard(slot.number);
    slot.placeholder = nullptr;
    slot.thumbnail = nullptr;
    slot.number = nullptr;
    liveSlots.erase(pageIndex);
}

void FormOfdThumbnail::DropFarWidgets(int first, int last)
{
    // A copy is used, since DropSlotWidgets erases from liveSlots during the loop.
    const std::vector<int> live(liveSlots.cbegin(), liveSlots.cend());
    for (const int i : live) {
        if (i < first || i > last)
            DropSlotWidgets(i);
    }
}

// A page whose shown size changed (a rotation) gets its row laid out and its widgets made again.
void FormOfdThumbnail::DropStaleSlots()
{
    bool stale = false;
    const std::vector<int> live(liveSlots.cbegin(), liveSlots.cend());
    for (const int i : live) {
        // A live row whose stored height differs from its height now has changed shape. All rows
        // are then recomputed and rendering is scheduled.
        if (rowTops.at(i + 1) - rowTops.at(i) != RowHeight(i)) {
            stale = true;
            DropSlotWidgets(i);
        }
    }
    if (!stale)
        return;
    ComputeRows();
    StartVisibleTimer(ScrollDelayMs);
}

void FormOfdThumbnail::ThumbEnsureVisibleSlots()
{
    NavPerfScope perf("ThumbEnsureVisibleSlots", -1, PerfThresholdMs);
    if (slots_.isEmpty())
        return;
    const QPair<int, int> range = GetVisibleSlotRange();
    if (range.first < 0)
        return;
    // With rows 10 to 14 visible, thumbnails are made for 8 to 16, pictures are kept for 8 - 26 to
    // 16 + 24 (that is, up to 40), and widgets are kept for 10 - 64 to 14 + 64.
    const int end = qMin(range.second + SlotLookAround, slots_.size() - 1);
    for (int i = qMax(0, range.first - SlotLookAround); i <= end; ++i) {
        ThumbEnsureSlotVisible(i);
        // Each slot in reach is asked for its picture, both the new ones and those already there.
        if (OfdThumbnailPage *thumbnail = slots_.at(i).thumbnail)
            thumbnail->GenerateThumbnail();
    }
    // Then placeholders and numbers are made around the view, and far widgets are dropped.
    OnViewMoved();
    DropFarPictures(range.first - SlotLookAround - KeptPictureDistance, end + KeptPictureDistance);
}

// Pictures far from the view are made again when they come back, so that scrolling through
// a long document does not keep one picture per page.
void FormOfdThumbnail::DropFarPictures(int first, int last)
{
    for (const int i : liveSlots) {
        // ClearThumbnail keeps the widget and drops only its picture.
        OfdThumbnailPage *thumbnail = slots_.at(i).thumbnail;
        if (thumbnail && (i < first || i > last))
            thumbnail->ClearThumbnail();
    }
}

void FormOfdThumbnail::ThumbEnsureSlotVisible(int pageIndex)
{
    NavPerfScope perf("ThumbEnsureSlotVisible", pageIndex, PerfThresholdMs);
    // Nothing to do out of range or when the thumbnail already exists.
    if (pageIndex < 0 || pageIndex >= slots_.size() || slots_.at(pageIndex).thumbnail)
        return;
    ThumbSlot &slot = slots_[pageIndex];
    auto *thumbnail = new OfdThumbnailPage(scrollArea->viewport());
    thumbnail->SetFormOfdPage(slot.page);
    thumbnail->SetPageIndex(pageIndex);
    thumbnail->SetThumbWidth(thumbWidth);
    // A thumbnail made again for the selected page shows its selection.
    thumbnail->SetSelected(pageIndex == selectedIndex);
    connect(thumbnail, &OfdThumbnailPage::SignalShowSelectFlag, this, &FormOfdThumbnail::OnPageShowSelectFlag);
    // The placeholder is deleted at once and the thumbnail takes its place.
    delete slot.placeholder;
    slot.placeholder = nullptr;
    slot.thumbnail = thumbnail;
    EnsureNumber(pageIndex);
    // Placed before it is shown, so it never appears at a stale position.
    PlaceSlot(pageIndex);
    thumbnail->show();
}

void FormOfdThumbnail::SetCurrentPage(int pageIndex)
{
    if (pageIndex < 0 || pageIndex >= slots_.size())
        return;
    // Made first, so the thumbnail used below exists.
    ThumbEnsureSlotVisible(pageIndex);
    if (pageIndex != selectedIndex) {
        if (OfdThumbnailPage *previous = GetSelectedThumbnail())
            previous->SetSelected(false);
        slots_.at(pageIndex).thumbnail->SetSelected(true);
        selectedIndex = pageIndex;
    }
    // Into view with a margin, as little scrolling as it takes.
    QScrollBar *bar = scrollArea->verticalScrollBar();
    // Top 540, box 228 and margin 50 give 490 and 818. In a 600-high view at 0, 818 passes the
    // bottom, so the bar moves to min(490, 218), which is 218. The new value goes through
    // valueChanged to OnViewMoved.
    const int top = rowTops.at(pageIndex) - SelectMargin;
    const int bottom = rowTops.at(pageIndex) + BoxHeight(pageIndex) + SelectMargin;
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + scrollArea->viewport()->height())
        bar->setValue(qMin(top, bottom - scrollArea->viewport()->height()));
}

void FormOfdThumbnail::SetThumbWidth(int width)
{
    // Non-positive or unchanged widths are ignored.
    if (width <= 0 || width == thumbWidth)
        return;
    thumbWidth = width;
    for (const int i : liveSlots) {
        const ThumbSlot &slot = slots_.at(i);
        if (slot.placeholder)
            slot.placeholder->setFixedSize(width, GetSlotHeight(i));
        else if (slot.thumbnail)
            slot.thumbnail->SetThumbWidth(width);
    }
    // Row heights scale with the width, so all tops are recomputed.
    ComputeRows();
    OnViewMoved();
    StartVisibleTimer(ZoomDelayMs);
}

void FormOfdThumbnail::ReshapeSlots()
{
    for (const int i : liveSlots) {
        const ThumbSlot &slot = slots_.at(i);
        if (slot.placeholder)
            slot.placeholder->setFixedSize(thumbWidth, GetSlotHeight(i));
        else if (slot.thumbnail)
            slot.thumbnail->Reshape();
    }
    ComputeRows();
    OnViewMoved();
    SetCurrentPage(selectedIndex);
    StartVisibleTimer(ZoomDelayMs);
}

void FormOfdThumbnail::StartVisibleTimer(int ms)
{
    // Negative delays become 0.
    if (visibilityTimer)
        visibilityTimer->start(qMax(ms, 0));
}

void FormOfdThumbnail::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // At width 240 the slider maximum is min(220, 216), so 216, and the fitted width is 200, so
    // thumbnails become 200 wide. At width 90 or less the fitted width is 50 or less and the
    // thumbnail width is left alone. The slider is blocked so SetThumbWidth runs only once, by the
    // explicit call.
    const int upper = qMax(SliderMin, qMin(SliderMax, int(width() * 0.9)));
    sliderZoom->setMaximum(upper);
    const int fitted = width() - 40;
    if (fitted <= 50)
        return;
    const bool blocked = sliderZoom->blockSignals(true);
    sliderZoom->setValue(qMin(upper, fitted));
    sliderZoom->blockSignals(blocked);
    SetThumbWidth(sliderZoom->value());
}

bool FormOfdThumbnail::eventFilter(QObject *watched, QEvent *event)
{
    // A viewport resize changes the page step and the visible rows; the event is still passed on.
    if (watched == scrollArea->viewport() && event->type() == QEvent::Resize) {
        UpdateScrollRange();
        OnViewMoved();
        StartVisibleTimer(ScrollDelayMs);
    }
    return QWidget::eventFilter(watched, event);
}

void FormOfdThumbnail::VerticalScrollBarValueChanged(int value)
{
    Q_UNUSED(value)
    OnViewMoved();
    StartVisibleTimer(ScrollDelayMs);
}

void FormOfdThumbnail::OnPageShowSelectFlag(OfdThumbnailPage *page)
{
    OfdThumbnailPage *previous = GetSelectedThumbnail();
    if (previous && previous != page)
        previous->SetSelected(false);
    // Reached from a thumbnail click; the previous selection is cleared unless it is the same
    // thumbnail.
    selectedIndex = page->GetPageIndex();
    emit SignalSelectPage(this, page->GetPageIndex());
}

void FormOfdThumbnail::OnClickClose(FormHeader *sender)
{
    Q_UNUSED(sender)
    emit SignalClickClose(this);
}

void FormOfdThumbnail::OnZoomSliderValueChanged(int value)
{
    SetThumbWidth(value);
}
