/*
 * A white rounded list of a group's tools, one 36-pixel row every 40 pixels, with hover shading,
 * and an outline and tick on the current tool. Relayout sizes it from the tools and names given by
 * SetTools; Open shows it and installs an application-wide event filter, which hideEvent removes,
 * so the filter lives only while the list is shown. A left press on a row hides the list and then
 * passes that row's tool to the pick callback, while Escape or a press outside only hides it.
 */
#include "annot/FloatingSubToolPopup.h"

#include "annot/DrawToolIcon.h"
#include "annot/FloatingGroupButton.h"
#include "annot/PopupCloseTracker.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
const int RowPitch = 40;
const int RowHeight = 36;
const int RowInset = 4;
const int TextPixelSize = 15;
const int MinimumWidth = 154;
const int WidthBesideText = 92;
const QColor IconGray(80, 80, 80);

// Walks up the parent chain, so a press on any child of a group button also counts.
bool IsInsideGroupButton(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<FloatingGroupButton *>(w))
            return true;
    }
    return false;
}
} // namespace

FloatingSubToolPopup::FloatingSubToolPopup(QWidget *parent)
    : QWidget(parent)
{
    // Mouse tracking delivers moves without a held button, which the hover shading needs.
    setAttribute(Qt::WA_MouseTracking);
    // Strong focus lets the list take the focus Open gives it, so Escape reaches keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    hide();
}

FloatingSubToolPopup::~FloatingSubToolPopup()
{
    // Covers a list destroyed while still shown, before hideEvent could remove the filter.
    if (filterInstalled)
        qApp->removeEventFilter(this);
}

void FloatingSubToolPopup::SetTools(const QList<FloatingToolBar::ToolType> &groupTools,
                                    const QMap<FloatingToolBar::ToolType, QString> &toolNames)
{
    tools = groupTools;
    names = toolNames;
}

bool FloatingSubToolPopup::SetCurrentTool(FloatingToolBar::ToolType tool)
{
    // Returns false for the same tool so callers can skip a repaint.
    if (tool == currentTool)
        return false;
    currentTool = tool;
    return true;
}

QFont FloatingSubToolPopup::ListFont() const
{
    QFont listFont = font();
    listFont.setPixelSize(TextPixelSize);
    return listFont;
}

void FloatingSubToolPopup::Relayout()
{
    const QFontMetrics metrics(ListFont());
    int widest = 0;
    for (FloatingToolBar::ToolType tool : qAsConst(tools))
        widest = qMax(widest, metrics.horizontalAdvance(names.value(tool)));
    // Width is the widest name plus 92 pixels for icon, gaps and tick, never under 154: three
    // tools with an 80-pixel widest name give 172 by 128, and no tools give 154 by 8.
    const int w = tools.isEmpty() ? MinimumWidth : qMax(MinimumWidth, widest + WidthBesideText);
    setFixedSize(w, RowPitch * tools.size() + 8);
}

QRect FloatingSubToolPopup::RowRect(int row, int width)
{
    // Rows start 4 pixels in and repeat every 40 with a 4-pixel gap; row 2 of a 172-wide list is x
    // 4, y 84, 164 by 36.
    return QRect(RowInset, RowInset + RowPitch * row, width - 2 * RowInset, RowHeight);
}

QRect FloatingSubToolPopup::ToolRect(FloatingToolBar::ToolType tool) const
{
    const int row = tools.indexOf(tool);
    return row < 0 ? QRect() : RowRect(row, width());
}

int FloatingSubToolPopup::RowAt(const QPoint &position) const
{
    for (int row = 0; row < tools.size(); ++row) {
        if (RowRect(row, width()).contains(position))
            return row;
    }
    // Gaps between rows, the margins and points past the last row give -1.
    return -1;
}

void FloatingSubToolPopup::Open(const QPoint &position)
{
    hoverIndex = -1;
    move(position);
    show();
    raise();
    setFocus(Qt::PopupFocusReason);
    // The flag keeps a second Open while shown from installing the filter twice.
    if (!filterInstalled) {
        qApp->installEventFilter(this);
        filterInstalled = true;
    }
    update();
}

bool FloatingSubToolPopup::eventFilter(QObject *watched, QEvent *event)
{
    // The press reaches the window first and then its widget; only the widget's delivery counts.
    if (!isVisible() || event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
        return false;
    const auto *press = static_cast<QMouseEvent *>(event);
    // Presses inside the list go on to its own mousePressEvent.
    if (rect().contains(mapFromGlobal(press->globalPos())))
        return false;
    // Any press outside closes the list, and hideEvent then removes this filter.
    hide();
    // A press on a group button still reaches it, so the owner's left press opens the list again
    // and another group's opens its own.
    if (IsInsideGroupButton(static_cast<QWidget *>(watched)))
        return false;
    // Elsewhere a left press is swallowed so it only closes the list; other buttons still pass
    // through.
    return press->button() == Qt::LeftButton;
}

void FloatingSubToolPopup::mousePressEvent(QMouseEvent *event)
{
    // Only a left press on a row picks; a right press or a press in a gap goes to the base class.
    const int row = event->button() == Qt::LeftButton ? RowAt(event->pos()) : -1;
    if (row < 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Hidden before the callback, so the filter is removed and PopupCloseTracker notified before
    // the pick's effects run.
    hide();
    if (pick)
        pick(tools.at(row));
}

void FloatingSubToolPopup::mouseMoveEvent(QMouseEvent *event)
{
    const int row = RowAt(event->pos());
    // Repaints only when the hovered row changes, -1 meaning none.
    if (row != hoverIndex) {
        hoverIndex = row;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void FloatingSubToolPopup::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FloatingSubToolPopup::leaveEvent(QEvent *event)
{
    // Clears the shading when the pointer leaves the list.
    if (hoverIndex != -1) {
        hoverIndex = -1;
        update();
    }
    QWidget::leaveEvent(event);
}

void FloatingSubToolPopup::hideEvent(QHideEvent *event)
{
    if (filterInstalled) {
        qApp->removeEventFilter(this);
        filterInstalled = false;
    }
    // Escape, a pick and a press outside all close the list through here, so the filter removal
    // and this notice happen on each close.
    PopupCloseTracker::MarkPopupHidden();
    QWidget::hideEvent(event);
}

void FloatingSubToolPopup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(208, 208, 208), 1));
    painter.setBrush(Qt::white);
    // Drawn one pixel inside so the 1-pixel border is not cut at the right and bottom edges.
    painter.drawRoundedRect(QRectF(0, 0, width() - 1, height() - 1), 6, 6);
    painter.setFont(ListFont());
    for (int row = 0; row < tools.size(); ++row) {
        const QRect box = RowRect(row, width());
        const FloatingToolBar::ToolType tool = tools.at(row);
        if (row == hoverIndex) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(240, 240, 240));
            painter.drawRoundedRect(box, 4, 4);
        }
        const bool current = tool == currentTool;
        if (current) {
            painter.setPen(QPen(QColor(245, 166, 35), 2));
            painter.setBrush(Qt::NoBrush);
            // The current-tool outline sits 1 pixel inside its row, 34 high and width - 10 wide.
            painter.drawRoundedRect(QRect(box.x() + 1, box.y() + 1, width() - 10, 34), 4, 4);
        }
        // The 24-pixel icon is 6 pixels down, centred in the 36-pixel row; the text starts at x 50
        // and stops 39 pixels short of the right edge, leaving room for the tick.
        DrawToolIcon(&painter, QRectF(14, box.y() + 6, 24, 24), tool, IconGray);
        painter.setPen(QColor(51, 51, 51));
        painter.drawText(QRect(50, box.y(), width() - 39 - 50, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         names.value(tool));
        if (current) {
            const qreal right = width() - 5;
            const qreal middle = box.y() + 17;
            QPen tick(QColor(17, 121, 238), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            painter.setPen(tick);
            // The tick spans right - 25 to right - 13, inside the 39 pixels kept free of text,
            // around the row's middle at box.y + 17.
            const QPointF points[] = {{right - 25, middle}, {right - 21, middle + 4}, {right - 13, middle - 6}};
            painter.drawPolyline(points, 3);
        }
    }
}
