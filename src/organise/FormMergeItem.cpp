/*
 * Implements the page card: a page area centred at the top, a number label below it, a hover bar
 * of four tool buttons at the right edge, and two drop lines that the workspace creates and this
 * card places. The page view is made by the first SetSource and then kept while the card is given
 * other pages. The card forwards presses and menu actions from the view, and emits one signal per
 * bar button with itself as sender. A left press on the view, or the first move after a press on
 * the card, starts a drag carrying PageDragData. The card ignores drag events, so the workspace
 * handles drops.
 */
#include "organise/FormMergeItem.h"

#include "organise/FormDropLine.h"
#include "organise/MergePageView.h"
#include "organise/PageCardOwner.h"
#include "organise/PageDragData.h"
#include "organise/PageMenuInfo.h"
#include "organise/PageSource.h"

#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The press state counts a press, then the moves after it.
enum PressState { PressState_None = 0, PressState_Pressed = 1, PressState_FirstMove = 2, PressState_Moved = 3 };

// Alpha that MakeDragImage gives to every pixel that is not near black.
const int DragAlpha = 160;
// A pixel whose red, green and blue are all at most this value keeps its alpha; for example
// (9,9,9) is unchanged while (10,0,0) gets alpha 160.
const int DarkLimit = 9;
// Its alpha of 10 out of 255 gives only a faint tint over the whole selected card in paintEvent.
const QColor SelectedFill(20, 115, 230, 10);
const QColor SelectedFrame(0x14, 0x73, 0xE6);
// The bar's left edge sits 48 px inside the card's right edge and the bar is 36 px wide, which
// leaves 12 px between the bar and the edge.
const int ActionBarRight = 48;
const int ActionBarWidth = 36;
// Smallest gap that resizeEvent keeps between the bar and the card's top or bottom.
const int ActionBarMargin = 10;
// Width of each drop line; resizeEvent places the lines flush with the card's left and right
// edges.
const int DropLineWidth = 6;

QFont LabelFont(int pointSize)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(pointSize);
    return font;
}

// Appends a 20 px icon button to the bar's layout, so the bar must already have a layout when this
// is called.
QToolButton *ActionButton(QWidget *bar, const QString &icon, const QString &toolTip)
{
    auto *button = new QToolButton(bar);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    bar->layout()->addWidget(button);
    return button;
}
} // namespace

FormMergeItem::FormMergeItem(QWidget *parent)
    : QWidget(parent)
{
    BuildForm();
    CreateActionBar();
    // Drops are accepted, but the drag handlers ignore their events, so drags pass on to the
    // parent widget.
    setAcceptDrops(true);
    // Lets a stylesheet background paint on this plain QWidget subclass.
    setAttribute(Qt::WA_StyledBackground);
}

void FormMergeItem::BuildForm()
{
    setObjectName(QStringLiteral("FormPageItem"));
    setWindowTitle(QStringLiteral("Form"));
    resize(655, 522);
    setMinimumSize(100, 100);
    setStyleSheet(QString());
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    auto *topWidget = new QWidget(this);
    topWidget->setObjectName(QStringLiteral("topWidget"));
    auto *horizontalLayout = new QHBoxLayout(topWidget);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(12, 12, 12, 0);
    // Expanding spacers on both sides centre widgetPage horizontally, since widgetPage has a fixed
    // size policy.
    horizontalLayout->addItem(new QSpacerItem(2, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    widgetPage = new QWidget(topWidget);
    widgetPage->setObjectName(QStringLiteral("widgetPage"));
    widgetPage->setMinimumSize(0, 0);
    widgetPage->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    verticalLayoutPage = new QVBoxLayout(widgetPage);
    verticalLayoutPage->setObjectName(QStringLiteral("verticalLayoutPage"));
    horizontalLayout->addWidget(widgetPage);
    horizontalLayout->addItem(new QSpacerItem(2, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Stretch 1 gives the page row all the spare height, so the label row keeps its natural
    // height.
    verticalLayout->addWidget(topWidget, 1);

    auto *horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setContentsMargins(3, 0, 3, 3);
    horizontalLayout_2->addItem(new QSpacerItem(40, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setSpacing(5);
    horizontalLayout_3->setContentsMargins(-1, -1, 0, -1);
    // Placeholder text that UpdateIndexLabel replaces with the one-based page number.
    labelName = new QLabel(QStringLiteral("页面拖动"), this);
    labelName->setObjectName(QStringLiteral("labelName"));
    labelName->setFont(LabelFont(10));
    labelName->setAlignment(Qt::AlignCenter);
    horizontalLayout_3->addWidget(labelName);
    labelFileName = new QLabel(QStringLiteral("文件名称"), this);
    labelFileName->setObjectName(QStringLiteral("labelFileName"));
    labelFileName->setFont(LabelFont(7));
    labelFileName->setStyleSheet(QStringLiteral("color:rgb(33, 33, 33)"));
    horizontalLayout_3->addWidget(labelFileName);
    horizontalLayout_2->addLayout(horizontalLayout_3);
    horizontalLayout_2->addItem(new QSpacerItem(40, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Equal stretch on the two outer spacers keeps the labels centred in the row.
    horizontalLayout_2->setStretch(0, 1);
    horizontalLayout_2->setStretch(2, 1);
    verticalLayout->addLayout(horizontalLayout_2);
}

void FormMergeItem::CreateActionBar()
{
    // The bar is in no layout of the card: resizeEvent places it, and enterEvent and leaveEvent
    // show and hide it.
    actionBar = new QWidget(this);
    actionBar->setObjectName(QStringLiteral("actionWidget"));
    actionBar->setStyleSheet(QStringLiteral(
        "QWidget#actionWidget { background-color: rgba(245, 246, 247, 0.95);border: 1px solid rgba(210, 210, 210, "
        "0.7);border-radius: 6px; } QToolButton { border: none; background: transparent; padding: 4px; "
        "border-radius: 4px; }QToolButton:hover { background-color: rgba(220, 220, 220, 0.8); }"));
    auto *layout = new QVBoxLayout(actionBar);
    layout->setContentsMargins(4, 8, 4, 8);
    layout->setSpacing(8);
    // Each button emits its own signal with this card as sender; the workspace then selects only
    // this card and acts on it.
    connect(ActionButton(actionBar, QStringLiteral(":/res/zorvin/page_rotate_left.svg"), QStringLiteral("逆时针旋转")),
            &QToolButton::clicked, this, [this] { emit signalActionRotateLeft(this); });
    connect(ActionButton(actionBar, QStringLiteral(":/res/zorvin/page_rotate_right.svg"), QStringLiteral("顺时针旋转")),
            &QToolButton::clicked, this, [this] { emit signalActionRotateRight(this); });
    connect(ActionButton(actionBar, QStringLiteral(":/res/zorvin/page_delete_active.svg"), QStringLiteral("删除")),
            &QToolButton::clicked, this, [this] { emit signalActionDelete(this); });
    connect(ActionButton(actionBar, QStringLiteral(":/res/ofdview/editCopy.png"), QStringLiteral("复制")),
            &QToolButton::clicked, this, [this] { emit signalActionCopy(this); });
    actionBar->hide();
}

void FormMergeItem::CreatePageView()
{
    // Created inside widgetPage, so the page area's layout sizes the view.
    pageView = new MergePageView(widgetPage);
    pageView->SetOwnerCard(this);
    verticalLayoutPage->addWidget(pageView);
    // The event comes as a pointer that is only valid during the press, so the handler must run at
    // once; a direct connection makes sure it does.
    connect(pageView, &MergePageView::SignalMosueDown, this,
            [this](MergePageView *, QMouseEvent *event) { OnViewMouseDown(event); }, Qt::DirectConnection);
    connect(pageView, &MergePageView::SignalMenuAction, this,
            [this](MergePageView *, const QSharedPointer<PageMenuInfo> &info) { emit SignalMenuAction(this, info); },
            Qt::DirectConnection);
}

void FormMergeItem::SetBeforeDropLine(FormDropLine *line)
{
    beforeLine = line;
}

void FormMergeItem::SetAfterDropLine(FormDropLine *line)
{
    afterLine = line;
}

void FormMergeItem::SetSource(const QSharedPointer<PageSource> &value)
{
    // When a view exists and the record is the same one, nothing needs to be reset. The first call
    // always goes on, because no view exists yet.
    if (pageView && value == source)
        return;
    source = value;
    if (!pageView)
        CreatePageView();
    // A null record leaves the view with no scene.
    pageView->SetScene(source ? source->Scene() : QSharedPointer<OfdPageScene>());
    // Forced, so the card repaints even if the flag was already false; the workspace sets the real
    // selection afterwards.
    SetSelected(false, true);
    // A reused card must not carry over a press from the page it showed before.
    pressState = PressState_None;
    actionBar->hide();
    ShowBeforeDropLine(false);
    ShowAfterDropLine(false);
    UpdateIndexLabel();
}

void FormMergeItem::SetIndex(int index)
{
    // The number is written into the shared record, so every holder of that PageSource sees it.
    if (source)
        source->index = index;
    UpdateIndexLabel();
}

int FormMergeItem::GetIndex() const
{
    return source ? source->index : -1;
}

void FormMergeItem::UpdateIndexLabel()
{
    // Shown one-based, so index 0 reads "1". Without a source the label keeps its old text.
    if (source)
        labelName->setText(QStringLiteral("%1").arg(source->index + 1));
    // The file name label is hidden on every update.
    labelFileName->hide();
}

void FormMergeItem::SetScale(double value)
{
    if (pageView)
        pageView->SetScale(value);
}

void FormMergeItem::SetRotation(int degrees)
{
    if (pageView)
        pageView->SetRotation(degrees);
}

int FormMergeItem::GetRotation() const
{
    return pageView ? pageView->GetRotation() : 0;
}

void FormMergeItem::SetSelected(bool value, bool force)
{
    // With force set, the card repaints even when the value is unchanged.
    if (!force && selected == value)
        return;
    selected = value;
    update();
}

int FormMergeItem::GetDocKey() const
{
    // 0 is returned when the card has no page.
    return source ? source->docKey : 0;
}

int FormMergeItem::GetPageId() const
{
    return pageView ? pageView->GetPageId() : 0;
}

QSharedPointer<OfdPageScene> FormMergeItem::GetScene() const
{
    return pageView ? pageView->GetScene() : QSharedPointer<OfdPageScene>();
}

QString FormMergeItem::GetPageText() const
{
    return pageView ? pageView->GetPageText() : QString();
}

void FormMergeItem::EnsurePageBuilt()
{
    if (pageView)
        pageView->EnsureSceneBuilt();
}

QPixmap FormMergeItem::GrabPixmap(double value)
{
    return pageView ? pageView->GrabPixmap(float(value)) : QPixmap();
}

bool FormMergeItem::HasClipboardPages() const
{
    // False when no owner was set.
    return owner && owner->HasClipboardPages();
}

void FormMergeItem::ShowBeforeDropLine(bool show)
{
    if (beforeLine)
        beforeLine->setVisible(show);
}

void FormMergeItem::ShowAfterDropLine(bool show)
{
    if (afterLine)
        afterLine->setVisible(show);
}

bool FormMergeItem::IsBeforeDropLineVisible() const
{
    return beforeLine && beforeLine->isVisible();
}

bool FormMergeItem::IsAfterDropLineVisible() const
{
    return afterLine && afterLine->isVisible();
}

bool FormMergeItem::IsDropLineVisible() const
{
    return IsBeforeDropLineVisible() || IsAfterDropLineVisible();
}

bool FormMergeItem::IsBeforeDropLine(const QWidget *widget) const
{
    // The null check matters because a QPointer whose line was destroyed compares equal to a null
    // widget.
    return widget && widget == beforeLine;
}

bool FormMergeItem::IsAfterDropLine(const QWidget *widget) const
{
    return widget && widget == afterLine;
}

bool FormMergeItem::IsOwnDropLine(const QWidget *widget) const
{
    return IsBeforeDropLine(widget) || IsAfterDropLine(widget);
}

void FormMergeItem::StartDrag(QMouseEvent *event)
{
    // A card with no page starts no drag.
    if (!source)
        return;
    // grab() paints the whole card, including the frame and the hover bar, into the drag picture.
    const QPixmap image = QPixmap::fromImage(MakeDragImage(grab()));
    PageDragData payload;
    payload.path = source->path;
    // index is the entry's place in the workspace list, and pageIndex is the page's place in its
    // own file.
    payload.index = source->index;
    payload.pageIndex = source->pageIndex;
    auto *mimeData = new QMimeData;
    // The payload is stored under PageDragMimeType, so only a drop target that reads that type
    // takes it.
    mimeData->setData(PageDragMimeType, payload.ToBytes());
    // exec runs a nested event loop; it offers both copy and move, with copy as the default
    // action.
    auto *drag = new QDrag(this);
    drag->setMimeData(mimeData);
    drag->setPixmap(image);
    // A press on the page view comes in the view's coordinates; the picture is the card's.
    drag->setHotSpot(mapFromGlobal(event->globalPos()));
    // Qt deletes the drag once it ended.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

QImage FormMergeItem::MakeDragImage(const QPixmap &pixmap)
{
    // ARGB32 stores each pixel as one 32-bit QRgb, so each scan line can be read as an array of
    // them.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            // The colour is kept and the pixel's own alpha is replaced, so even a fully
            // transparent light pixel becomes alpha 160.
            if (qRed(pixel) > DarkLimit || qGreen(pixel) > DarkLimit || qBlue(pixel) > DarkLimit)
                line[x] = qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), DragAlpha);
        }
    }
    return image;
}

void FormMergeItem::OnViewMouseDown(QMouseEvent *event)
{
    emit SignalMosueDown(this, event);
    // A left press on the view starts a drag at once, while a press on the card itself waits for a
    // move.
    if (event->button() == Qt::LeftButton)
        StartDrag(event);
}

void FormMergeItem::mousePressEvent(QMouseEvent *event)
{
    // Emitted before the base handling, so the workspace updates the selection first.
    emit SignalMosueDown(this, event);
    QWidget::mousePressEvent(event);
    pressState = PressState_Pressed;
}

void FormMergeItem::mouseMoveEvent(QMouseEvent *event)
{
    // The first move after a press raises 1 to 2 and may start a drag; later moves raise it to 4,
    // 5 and so on, and are ignored until the next press.
    ++pressState;
    if (pressState != PressState_FirstMove)
        return;
    // Only a held left button starts the drag; either way the state goes on to Moved, so one press
    // gives at most one drag.
    if (event->buttons() & Qt::LeftButton)
        StartDrag(event);
    pressState = PressState_Moved;
}

void FormMergeItem::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    // raise keeps the bar above the page view, which was added to the card later.
    actionBar->show();
    actionBar->raise();
}

void FormMergeItem::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    actionBar->hide();
}

void FormMergeItem::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // An unselected card paints only the base widget.
    if (!selected)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect(), SelectedFill);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(SelectedFrame, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // The 2 px pen is centred on a rectangle inset by 1, so the whole frame stays inside the
    // widget; for example, a 100 px wide card gets a rectangle from x 1 to x 98.
    painter.drawRect(QRectF(1, 1, width() - 3, height() - 3));
}

void FormMergeItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    const int barHeight = actionBar->sizeHint().height();
    // Centres the bar on the page area, then clamps it 10 px from the top and bottom. For example,
    // a page area at y 12 that is 300 high, with a bar 150 high, gives y = 12 + 75 = 87.
    int y = widgetPage->y() + (widgetPage->height() - barHeight) / 2;
    // On a card shorter than the bar plus 20 px, qMax wins and the bar starts at y 10.
    y = qMax(ActionBarMargin, qMin(y, h - barHeight - ActionBarMargin));
    actionBar->setGeometry(w - ActionBarRight, y, ActionBarWidth, barHeight);
    // The lines are children of the card but are in no layout, so they follow the card's size only
    // here.
    if (beforeLine)
        beforeLine->setGeometry(0, 0, DropLineWidth, h);
    if (afterLine)
        afterLine->setGeometry(w - DropLineWidth, 0, DropLineWidth, h);
}

void FormMergeItem::dragEnterEvent(QDragEnterEvent *event)
{
    // An ignored event goes on to the parent widget, which is where the workspace takes it.
    event->ignore();
}

void FormMergeItem::dragMoveEvent(QDragMoveEvent *event)
{
    event->ignore();
}

void FormMergeItem::dropEvent(QDropEvent *)
{
}
