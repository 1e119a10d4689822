/*
 * A 48-pixel checkable tool button that shows its group's current tool and owns the list of the
 * group's tools. The list starts as the button's child; ShowSubToolPopup moves it under the
 * top-level window and places it beside the button. Picking a row runs the callback set in the
 * constructor, which makes that tool current, checks the button and emits toolSelected.
 */
#include "annot/FloatingGroupButton.h"

#include "annot/DrawToolIcon.h"
#include "annot/FloatingSubToolPopup.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
const int ButtonSize = 48;
const int IconSize = 24;
const int PopupGap = 4;
const QColor CheckedBlue(17, 121, 238);
const QColor HoverGray(240, 240, 240);
const QColor IconGray(80, 80, 80);
} // namespace

FloatingGroupButton::FloatingGroupButton(QWidget *parent)
    : QToolButton(parent)
    , popup(new FloatingSubToolPopup(this))
{
    setCheckable(true);
    setFixedSize(ButtonSize, ButtonSize);
    // The list hides itself before calling this, so a pick ends with the list closed and this
    // button checked.
    popup->SetPickCallback([this](FloatingToolBar::ToolType tool) {
        SetCurrentSubTool(tool);
        setChecked(true);
        emit toolSelected(tool);
    });
}

// popup is a QPointer, so it is null once the host window has deleted the list, and deleting null
// does nothing.
FloatingGroupButton::~FloatingGroupButton()
{
    // The list may live in the top-level window rather than under the button.
    delete popup.data();
}

FloatingSubToolPopup *FloatingGroupButton::GetPopup() const
{
    return popup;
}

void FloatingGroupButton::SetTools(const QList<FloatingToolBar::ToolType> &groupTools,
                                   const QMap<FloatingToolBar::ToolType, QString> &toolNames)
{
    tools = groupTools;
    names = toolNames;
    // An empty list keeps the previous current tool.
    if (!tools.isEmpty()) {
        currentTool = tools.first();
        setToolTip(names.value(currentTool));
    }
    if (popup) {
        popup->SetTools(tools, names);
        popup->Relayout();
        popup->SetCurrentTool(currentTool);
    }
}

void FloatingGroupButton::SetCurrentSubTool(FloatingToolBar::ToolType tool)
{
    if (!HasTool(tool))
        return;
    currentTool = tool;
    setToolTip(names.value(tool));
    // The list repaints only when its current tool actually changed.
    if (popup && popup->SetCurrentTool(tool))
        popup->update();
    update();
}

void FloatingGroupButton::ShowSubToolPopup()
{
    // A one-tool group never opens a list; its press selects directly.
    if (tools.size() < 2 || !popup)
        return;
    // Taken in global coordinates before the list may be reparented, then mapped into the host's
    // frame.
    const QPoint anchor = mapToGlobal(QPoint(width() + PopupGap, 0));
    popup->SetCurrentTool(currentTool);
    if (popup->IsEmpty())
        return;
    popup->SetOwner(this);
    QWidget *host = window();
    // Under the top-level window the list is not clipped to the button or the bar.
    if (popup->parentWidget() != host)
        popup->setParent(host);
    popup->Relayout();
    QPoint position = host->mapFromGlobal(anchor);
    // Past the host's right edge it flips to the button's left: host 800 wide, button at x 760,
    // list 154 wide gives 760 + 48 + 4 + 154 beyond 799, so x becomes 760 - 4 - 154 = 602.
    if (position.x() + popup->width() > host->width() - 1)
        position.setX(qMax(0, host->mapFromGlobal(mapToGlobal(QPoint(-PopupGap - popup->width(), 0))).x()));
    // Too low, it is lifted so its bottom sits at height - 1, never above 0.
    if (position.y() + popup->height() > host->height() - 1)
        position.setY(qMax(0, host->height() - 1 - popup->height()));
    position.setX(qMax(0, position.x()));
    position.setY(qMax(0, position.y()));
    popup->Open(position);
}

void FloatingGroupButton::mousePressEvent(QMouseEvent *event)
{
    // Only a left press on a multi-tool group opens the list; every other press selects the
    // current tool before the base class handles it.
    const bool opensList = tools.size() >= 2 && event->button() == Qt::LeftButton;
    if (!opensList)
        emit toolSelected(currentTool);
    QToolButton::mousePressEvent(event);
    if (opensList)
        ShowSubToolPopup();
}

void FloatingGroupButton::nextCheckState()
{
    if (isChecked())
        setChecked(false);
}

void FloatingGroupButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 4-pixel inset leaves a 40 by 40 background on the 48-pixel button, and the 24-pixel icon
    // is centred at (12,12).
    const QRectF inner(4, 4, width() - 8, height() - 8);
    QColor iconColor = IconGray;
    painter.setPen(Qt::NoPen);
    if (isChecked()) {
        painter.setBrush(CheckedBlue);
        painter.drawRoundedRect(inner, 8, 8);
        iconColor = Qt::white;
    } else if (testAttribute(Qt::WA_UnderMouse)) {
        painter.setBrush(HoverGray);
        painter.drawRoundedRect(inner, 8, 8);
    }
    DrawToolIcon(&painter, QRectF((width() - IconSize) / 2, (height() - IconSize) / 2, IconSize, IconSize), currentTool,
                 iconColor);
    // A filled triangle in the bottom-right corner marks a group with a list; at size 48 its
    // corners are (42,42), (42,35) and (35,42).
    if (tools.size() >= 2) {
        const QPointF corner[] = {{width() - 6.0, height() - 6.0}, {width() - 6.0, height() - 13.0},
                                  {width() - 13.0, height() - 6.0}};
        painter.setBrush(iconColor);
        painter.drawPolygon(corner, 3);
    }
}
