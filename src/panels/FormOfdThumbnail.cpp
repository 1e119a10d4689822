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

namespace {
const int SliderMin = 80;
const int SliderMax = 220;
const int ItemsPerPage = 3;
const int PerfThresholdMs = 4;
const int RebuildDelayMs = 150;
const int ScrollDelayMs = 80;
const int ZoomDelayMs = 60;
// Slots before and after the visible ones that get their picture too.
const int SlotLookAround = 2;
const double FallbackAspect = 1.414;
// Slots beyond those made on each side whose pictures stay for scrolling back.
const int KeptPictureDistance = 24;
// More slots than any viewport shows at the least width: the layout is not settled.
const int MaxVisibleSlots = 64;

QLabel *MakeZoomLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setFixedSize(16, 16);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: #999999; font-size: 16px; font-weight: bold;"));
    return label;
}

// Takes every item out of the layout, deleting nested layouts, widgets and spacers at once.
void ClearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QLayout *inner = item->layout())
            ClearLayout(inner);
        delete item->widget();
        delete item;
    }
}
} // namespace

FormOfdThumbnail::FormOfdThumbnail(QWidget *parent)
    : QWidget(parent)
{
    SetupUi();
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &FormOfdThumbnail::VerticalScrollBarValueChanged);
    formHeader->SetTitle(tr("缩略图"));
    connect(formHeader, &FormHeader::SignalClickClose, this, &FormOfdThumbnail::OnClickClose);
    visibilityTimer = new QTimer(this);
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
    scrollArea->setWidgetResizable(true);
    scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    scrollAreaWidgetContents->setStyleSheet(QStringLiteral("border:none;\n"));
    verticalLayoutScroll = new QVBoxLayout(scrollAreaWidgetContents);
    verticalLayoutScroll->setObjectName(QStringLiteral("verticalLayoutScroll"));
    verticalLayoutScroll->setContentsMargins(0, 0, 0, 0);
    scrollArea->setWidget(scrollAreaWidgetContents);
    horizontalLayout->addItem(new QSpacerItem(5, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout->addWidget(scrollArea, 1);
    horizontalLayout->addItem(new QSpacerItem(5, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayoutMain->addLayout(horizontalLayout);
}

void FormOfdThumbnail::ThumbCreateView(const QVector<FormOfdPage *> &pages)
{
    NavPerfScope perf("ThumbCreateView", -1, PerfThresholdMs);
    perf._detail = QStringLiteral("pages=%1").arg(pages.size());
    if (pages != pageList || slots_.isEmpty()) {
        selectedThumbnail = nullptr;
        ThumbCreateViewInner(pages);
        return;
    }
    StartVisibleTimer(0);
}

void FormOfdThumbnail::ThumbCreateViewInner(const QVector<FormOfdPage *> &pages)
{
    NavPerfScope perf("ThumbCreateViewInner", -1, PerfThresholdMs);
    perf._detail = QStringLiteral("pages=%1").arg(pages.size());
    ThumbClearView();
    pageList = pages;
    // Widgets added to a shown parent are each shown on their own later, and every one of
    // those shows lays out all slots again; shown together with their parent they take one pass.
    const bool shown = scrollAreaWidgetContents->isVisible();
    if (shown)
        scrollAreaWidgetContents->hide();
    for (int i = 0; i < pages.size(); ++i) {
        auto *placeholder = new QWidget(scrollAreaWidgetContents);
        placeholder->setFixedSize(thumbWidth, GetSlotHeight(i));
        auto *slotRow = new QHBoxLayout();
        slotRow->addItem(new QSpacerItem(20, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        slotRow->addWidget(placeholder);
        slotRow->addItem(new QSpacerItem(20, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayoutScroll->addLayout(slotRow);

        auto *numberRow = new QHBoxLayout();
        auto *number = new QLabel(QString::number(i + 1), scrollAreaWidgetContents);
        number->setObjectName(QStringLiteral("labelPageNumber"));
        number->setAlignment(Qt::AlignCenter);
        numberRow->addItem(new QSpacerItem(2, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        numberRow->addWidget(number);
        numberRow->addItem(new QSpacerItem(2, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayoutScroll->addLayout(numberRow);

        verticalLayoutScroll->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
        slots_.append(ThumbSlot{placeholder, nullptr, pages.at(i)});
    }
    verticalLayoutScroll->addStretch();
    if (shown)
        scrollAreaWidgetContents->show();
    FollowAnnotationStores();
    StartVisibleTimer(RebuildDelayMs);
}

void FormOfdThumbnail::FollowAnnotationStores()
{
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
    ClearLayout(verticalLayoutScroll);
    slots_.clear();
    pageList.clear();
    selectedThumbnail = nullptr;
}

int FormOfdThumbnail::GetSlotHeight(int pageIndex) const
{
    FormOfdPage *page = nullptr;
    if (pageIndex >= 0 && pageIndex < pageList.size())
        page = pageList.at(pageIndex);
    else if (pageIndex >= 0 && pageIndex < slots_.size())
        page = slots_.at(pageIndex).page;
    if (page && page->GetViewWidth() > 0 && page->GetViewHeight() > 0)
        return int(page->GetViewHeight() / page->GetViewWidth() * thumbWidth);
    return int(FallbackAspect * thumbWidth);
}

QWidget *FormOfdThumbnail::SlotWidget(const ThumbSlot &slot) const
{
    if (slot.thumbnail)
        return slot.thumbnail;
    return slot.placeholder;
}

QPair<int, int> FormOfdThumbnail::GetVisibleSlotRange() const
{
    const QRect visible(scrollArea->horizontalScrollBar()->value(), scrollArea->verticalScrollBar()->value(),
                        scrollArea->viewport()->width(), scrollArea->viewport()->height());
    int first = -1;
    int last = -1;
    for (int i = 0; i < slots_.size(); ++i) {
        QWidget *widget = SlotWidget(slots_.at(i));
        if (!widget)
            continue;
        const int top = widget->mapTo(scrollAreaWidgetContents, QPoint(0, 0)).y();
        if (top + widget->height() >= visible.top() && top <= visible.bottom()) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    return qMakePair(first, last);
}

void FormOfdThumbnail::ThumbEnsureVisibleSlots()
{
    NavPerfScope perf("ThumbEnsureVisibleSlots", -1, PerfThresholdMs);
    if (slots_.isEmpty())
        return;
    // Slots not laid out yet all sit at the top and would all count as visible.
    verticalLayoutScroll->activate();
    const QPair<int, int> range = GetVisibleSlotRange();
    if (range.first < 0)
        return;
    if (range.second - range.first >= MaxVisibleSlots) {
        StartVisibleTimer(ScrollDelayMs);
        return;
    }
    const int end = qMin(range.second + SlotLookAround, slots_.size() - 1);
    // Every thumbnail shown would lay out all slots again at once: lay them out once after.
    verticalLayoutScroll->setEnabled(false);
    for (int i = qMax(0, range.first - SlotLookAround); i <= end; ++i) {
        ThumbEnsureSlotVisible(i);
        if (OfdThumbnailPage *thumbnail = slots_.at(i).thumbnail)
            thumbnail->GenerateThumbnail();
    }
    verticalLayoutScroll->setEnabled(true);
    verticalLayoutScroll->activate();
    DropFarPictures(range.first - SlotLookAround - KeptPictureDistance, end + KeptPictureDistance);
}

// Pictures far from the view are made again when they come back, so that scrolling through
// a long document does not keep one picture per page.
void FormOfdThumbnail::DropFarPictures(int first, int last)
{
    for (int i = 0; i < slots_.size(); ++i) {
        OfdThumbnailPage *thumbnail = slots_.at(i).thumbnail;
        if (thumbnail && (i < first || i > last))
            thumbnail->ClearThumbnail();
    }
}

void FormOfdThumbnail::ThumbEnsureSlotVisible(int pageIndex)
{
    NavPerfScope perf("ThumbEnsureSlotVisible", pageIndex, PerfThresholdMs);
    if (pageIndex < 0 || pageIndex >= slots_.size() || slots_.at(pageIndex).thumbnail)
        return;
    ThumbSlot &slot = slots_[pageIndex];
    auto *thumbnail = new OfdThumbnailPage();
    thumbnail->SetFormOfdPage(slot.page);
    thumbnail->SetPageIndex(pageIndex);
    thumbnail->SetThumbWidth(thumbWidth);
    connect(thumbnail, &OfdThumbnailPage::SignalShowSelectFlag, this, &FormOfdThumbnail::OnPageShowSelectFlag);
    ReplaceInLayout(slot.placeholder, thumbnail, pageIndex);
    thumbnail->show();
    delete slot.placeholder;
    slot.placeholder = nullptr;
    slot.thumbnail = thumbnail;
}

void FormOfdThumbnail::ReplaceInLayout(QWidget *placeholder, QWidget *thumbnail, int pageIndex)
{
    auto replaceIn = [placeholder, thumbnail](QLayoutItem *item) {
        auto *row = item ? qobject_cast<QBoxLayout *>(item->layout()) : nullptr;
        const int at = row ? row->indexOf(placeholder) : -1;
        if (at < 0)
            return false;
        delete row->takeAt(at);
        row->insertWidget(at, thumbnail);
        return true;
    };
    if (replaceIn(verticalLayoutScroll->itemAt(ItemsPerPage * pageIndex)))
        return;
    for (int i = 0; i < verticalLayoutScroll->count(); ++i) {
        if (replaceIn(verticalLayoutScroll->itemAt(i)))
            return;
    }
}

void FormOfdThumbnail::SetCurrentPage(int pageIndex)
{
    if (pageIndex < 0 || pageIndex >= slots_.size())
        return;
    ThumbEnsureSlotVisible(pageIndex);
    OfdThumbnailPage *thumbnail = slots_.at(pageIndex).thumbnail;
    if (!thumbnail)
        return;
    if (thumbnail != selectedThumbnail) {
        if (selectedThumbnail)
            selectedThumbnail->SetSelected(false);
        thumbnail->SetSelected(true);
        selectedThumbnail = thumbnail;
    }
    scrollArea->ensureWidgetVisible(thumbnail, 0, 50);
}

void FormOfdThumbnail::SetThumbWidth(int width)
{
    if (width <= 0 || width == thumbWidth)
        return;
    thumbWidth = width;
    for (int i = 0; i < slots_.size(); ++i) {
        const ThumbSlot &slot = slots_.at(i);
        if (slot.placeholder)
            slot.placeholder->setFixedSize(width, GetSlotHeight(i));
        else if (slot.thumbnail)
            slot.thumbnail->SetThumbWidth(width);
    }
    StartVisibleTimer(ZoomDelayMs);
}

void FormOfdThumbnail::StartVisibleTimer(int ms)
{
    if (visibilityTimer)
        visibilityTimer->start(qMax(ms, 0));
}

void FormOfdThumbnail::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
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

void FormOfdThumbnail::VerticalScrollBarValueChanged(int value)
{
    Q_UNUSED(value)
    StartVisibleTimer(ScrollDelayMs);
}

void FormOfdThumbnail::OnPageShowSelectFlag(OfdThumbnailPage *page)
{
    if (selectedThumbnail && selectedThumbnail != page)
        selectedThumbnail->SetSelected(false);
    selectedThumbnail = page;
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
