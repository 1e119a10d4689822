/*
 * Builds and runs a draggable panel of annotation tools: a column of group buttons in one
 * exclusive QButtonGroup, a separator, and line-colour, fill and width buttons that appear only
 * for tools whose StyleKind uses them. Choosing a tool, by OnToolSelected from a group button or
 * by SetCurrentTool, goes through ApplyToolStyle. ApplyToolStyle shows the right style buttons,
 * refits the height, loads the tool's saved colour, fill and width from three per-tool maps, and
 * emits them. The style buttons open Qt::Popup windows whose picks write back into those maps
 * under currentTool. An application-wide event filter drops a left press outside the bar while
 * PopupCloseTracker reports its replay window open.
 */
#include "annot/FloatingToolBar.h"

#include "annot/AnnotLog.h"
#include "annot/FloatingGroupButton.h"
#include "annot/FloatingSubToolPopup.h"
#include "annot/PopupCloseTracker.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Pixel sizes: the content sits Margin (20) inside each edge, 4 px inside the white card that
// DrawFrame insets 16 px. InitialHeight holds only until FitHeight replaces it.
const int BarWidth = 88;
const int InitialHeight = 342;
const int Margin = 20;
const int Spacing = 4;
const int StyleButtonSize = 48;
const int StyleIconSize = 36;
const int ColorCellSize = 32;
const int ColorsPerRow = 7;
const int MaxLineWidth = 24;
// Shared by StyleOf and by ApplyToolStyle, which seeds widthStore with it directly instead of
// going through LoadToolStyle.
const float EraserFirstWidth = 10;
const QColor IconGray(80, 80, 80);

// The 4 px margin keeps the hover background inside the 48 px button; colour cells show hover as a
// 2 px border instead, since their icon fills the whole cell.
const char StyleButtonSheet[] = "QToolButton { margin: 4px; border: none; background: transparent; "
                                "border-radius: 8px; } QToolButton:hover { background-color: #F0F0F0; }";
const char ColorCellSheet[] = "QToolButton { border: none; background: transparent; } "
                              "QToolButton:hover { border: 2px solid #2196F3; }";

// ToolText indexes this by the ToolType value, so the order must follow the enum: 24 entries for
// values 0 to 23, with empty text at 2 to 5.
const char *const ToolTexts[] = {"选择", "手型", "", "", "", "", "文本框", "高亮", "下划线", "删除线", "波浪线",
                                 "添加叉号记号", "添加勾号记号", "添加实心点记号", "钢笔", "荧光笔", "橡皮擦",
                                 "线条", "箭头", "矩形", "椭圆", "多边形/折线", "云朵", "链接"};

// Which style buttons a tool shows, and what it starts with.
enum class StyleKind {
    // No style buttons, no style signals.
    None,
    // The line colour only.
    Markup,
    // Colour and width.
    Stroke,
    // Width only; colour and fill stay those of the tool before.
    Eraser,
    // Colour, fill and width.
    Shape,
};

// The style a tool starts with: firstColor and firstWidth seed the per-tool maps the first time
// the tool becomes current.
struct ToolStyle
{
    StyleKind kind;
    QColor firstColor;
    float firstWidth;
};

// Tools not listed, such as select, hand, the three marks and link, fall to None and show no style
// buttons.
ToolStyle StyleOf(FloatingToolBar::ToolType tool)
{
    const QColor red(255, 0, 0);
    const QColor green(0, 175, 80);
    switch (tool) {
    case FloatingToolBar::ToolTextBox:
    case FloatingToolBar::ToolStrikeOut:
        return {StyleKind::Markup, red, 1};
    case FloatingToolBar::ToolHighlight:
        return {StyleKind::Markup, QColor(255, 255, 0), 12};
    case FloatingToolBar::ToolUnderline:
    case FloatingToolBar::ToolSquiggly:
        return {StyleKind::Markup, green, 1};
    case FloatingToolBar::ToolPen:
        return {StyleKind::Stroke, red, 2};
    case FloatingToolBar::ToolHighlighterPen:
        return {StyleKind::Stroke, QColor(255, 235, 0), 12};
    case FloatingToolBar::ToolEraser:
        // The colour is left invalid and is never read, because ApplyToolStyle takes only the
        // eraser's width.
        return {StyleKind::Eraser, QColor(), EraserFirstWidth};
    case FloatingToolBar::ToolLine:
    case FloatingToolBar::ToolArrow:
    case FloatingToolBar::ToolRectangle:
    case FloatingToolBar::ToolEllipse:
    case FloatingToolBar::ToolPolygon:
    case FloatingToolBar::ToolCloud:
        return {StyleKind::Shape, red, 2};
    default:
        return {StyleKind::None, QColor(), 0};
    }
}

// 21 cells, laid out seven per row in ShowColorPopup, so three rows. The null entry at index 14
// becomes the transparent cell, offered only for fill.
const char *const PaletteNames[] = {"#1179EE", "#008A1B", "#FAB100", "#FA6700", "#D63434", "#BD36C3", "#A15CF9",
                                    "#3EE0FF", "#B5FA67", "#FAEE7E", "#FCA77C", "#FA6767", "#F27BFC", "#CAB9FB",
                                    nullptr,   "#D0D0D0", "#A0A0A0", "#707070", "#404040", "#222222", "#000000"};

// Only alpha is tested, so any fully transparent colour counts as none, whatever its RGB.
bool IsClear(const QColor &color)
{
    return color.alpha() == 0;
}

QPixmap TransparentPixmap(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A 36 px circle for the line-colour and fill buttons. A clear colour is drawn as a white circle
// struck through in red, so no fill still shows something.
QIcon ColorCircleIcon(const QColor &color)
{
    QPixmap pixmap = TransparentPixmap(StyleIconSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(220, 220, 220), 1.5));
    painter.setBrush(IsClear(color) ? QColor(Qt::white) : color);
    painter.drawEllipse(QRectF(5, 5, 26, 26));
    if (IsClear(color)) {
        painter.setPen(QPen(Qt::red, 2));
        painter.drawLine(QPointF(8, 28), QPointF(28, 8));
    }
    return QIcon(pixmap);
}

// Three grey strokes of width 1.5, 3 and 4.5 at y 10, 18 and 26; the icon does not follow the
// chosen width.
QIcon WidthIcon()
{
    QPixmap pixmap = TransparentPixmap(StyleIconSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double widths[] = {1.5, 3, 4.5};
    for (int i = 0; i < 3; ++i) {
        painter.setPen(QPen(IconGray, widths[i], Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(8, 10 + 8 * i), QPointF(28, 10 + 8 * i));
    }
    return QIcon(pixmap);
}

// A 32 px palette cell. When current is set it gets a tick: white with a 1 px black copy one pixel
// lower on coloured cells so it stays readable on light colours, and plain black on the clear
// cell.
QIcon ColorCellIcon(const QColor &color, bool current)
{
    QPixmap pixmap = TransparentPixmap(ColorCellSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool clear = IsClear(color);
    painter.setPen(QPen(clear ? QColor(220, 220, 220) : QColor(200, 200, 200), 1));
    painter.setBrush(clear ? QColor(Qt::white) : color);
    painter.drawRect(QRectF(2, 2, 27, 27));
    if (clear) {
        painter.setPen(QPen(Qt::red, 2));
        painter.drawLine(QPointF(4, 28), QPointF(28, 4));
    }
    if (current) {
        const QPointF tick[] = {{10, 16}, {14, 20}, {22, 10}};
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(clear ? QColor(Qt::black) : QColor(Qt::white), 2));
        painter.drawPolyline(tick, 3);
        if (!clear) {
            const QPointF shadow[] = {{10, 17}, {14, 21}, {22, 11}};
            painter.setPen(QPen(Qt::black, 1));
            painter.drawPolyline(shadow, 3);
        }
    }
    return QIcon(pixmap);
}

// A widget's height in the bar: its fixed height when it has one, else its size hint's.
int LaidOutHeight(const QWidget *widget)
{
    // Example: the separator's setFixedSize(48, 1) makes minimum and maximum height both 1, so it
    // counts as 1.
    const int least = widget->minimumSize().height();
    if (least > 0 && least == widget->maximumHeight())
        return least;
    return widget->sizeHint().height();
}
} // namespace

FloatingToolBar::FloatingToolBar(QWidget *parent)
    : QWidget(parent)
{
    // Registering the enum under this name lets toolChanged and toolChosenAgain carry it over
    // queued connections and in QVariant.
    qRegisterMetaType<FloatingToolBar::ToolType>("FloatingToolBar::ToolType");
    InitUi();
    // Connected only after InitUi has made ToolSelect current, so nothing the group buttons emit
    // while being set up reaches OnToolSelected.
    for (FloatingGroupButton *button : qAsConst(groupButtons))
        connect(button, &FloatingGroupButton::toolSelected, this, &FloatingToolBar::OnToolSelected);
    // Sees every event of every object in the application, so presses outside the bar reach
    // eventFilter. The destructor removes the filter so no event reaches a destroyed bar.
    qApp->installEventFilter(this);
}

FloatingToolBar::~FloatingToolBar()
{
    qApp->removeEventFilter(this);
}

QString FloatingToolBar::ToolText(ToolType tool)
{
    // An out-of-range value returns an empty string instead of reading past the table.
    const int index = int(tool);
    if (index < 0 || index >= int(sizeof(ToolTexts) / sizeof(ToolTexts[0])))
        return QString();
    return QString::fromUtf8(ToolTexts[index]);
}

QList<QList<FloatingToolBar::ToolType>> FloatingToolBar::ToolGroups()
{
    // Built anew on each call. The outer order is the top-to-bottom order of the group buttons;
    // the inner order need not follow the enum values, for example rectangle comes before line.
    return {
        {ToolSelect, ToolHand},
        {ToolHighlight, ToolUnderline, ToolStrikeOut, ToolSquiggly},
        {ToolPen, ToolHighlighterPen, ToolEraser},
        {ToolRectangle, ToolEllipse, ToolLine, ToolArrow, ToolPolygon, ToolCloud},
        {ToolTextBox, ToolDotMark, ToolCrossMark, ToolCheckMark, ToolLink},
    };
}

void FloatingToolBar::InitUi()
{
    // The size is fixed from the start, so the parent layout never resizes the bar. This height
    // lasts only until SetCurrentTool below runs FitHeight.
    setFixedSize(BarWidth, InitialHeight);
    layout = new QVBoxLayout(this);
    layout->setSpacing(Spacing);
    layout->setContentsMargins(Margin, Margin, Margin, Margin);
    buttonGroup = new QButtonGroup(this);
    // At most one group button stays checked.
    buttonGroup->setExclusive(true);
    for (const QList<ToolType> &tools : ToolGroups())
        AddGroupButton(tools);
    // The separator and the three style buttons are added after the group buttons and start
    // hidden, so they appear below them once ApplyToolStyle shows them.
    separator = new QFrame(this);
    separator->setFixedSize(48, 1);
    separator->setStyleSheet(QStringLiteral("background-color: #E2E2E2; border: none; margin: 4px 0px;"));
    separator->hide();
    layout->addWidget(separator);
    InitStyleButtons();
    layout->setAlignment(Qt::AlignHCenter);
    // The stretch is a layout item with no widget, so FitHeight skips it when adding up heights.
    layout->addStretch();
    // Must come last, because ApplyToolStyle uses the separator and the style buttons created
    // above.
    SetCurrentTool(ToolSelect);
}

void FloatingToolBar::AddGroupButton(const QList<ToolType> &tools)
{
    auto *button = new FloatingGroupButton(this);
    // Each button gets the texts of its own tools only, from the same table ToolText reads.
    QMap<ToolType, QString> names;
    for (ToolType tool : tools)
        names.insert(tool, ToolText(tool));
    button->SetTools(tools, names);
    buttonGroup->addButton(button);
    groupButtons.append(button);
    layout->addWidget(button);
}

void FloatingToolBar::InitStyleButtons()
{
    // The buttons are added in this order, so under the separator they stand line colour, fill,
    // width.
    lineColorButton = AddStyleButton(tr("边框颜色 / 线条颜色"));
    fillButton = AddStyleButton(tr("填充颜色"));
    widthButton = AddStyleButton(tr("线条粗细"));
    widthButton->setIcon(WidthIcon());
    // Both colour buttons share one popup builder. The flag decides which value is shown ticked
    // and which store a pick goes to.
    connect(lineColorButton, &QToolButton::clicked, this, [this] { ShowColorPopup(false); });
    connect(fillButton, &QToolButton::clicked, this, [this] { ShowColorPopup(true); });
    connect(widthButton, &QToolButton::clicked, this, &FloatingToolBar::ShowThicknessPopup);
}

QToolButton *FloatingToolBar::AddStyleButton(const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setFixedSize(StyleButtonSize, StyleButtonSize);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(StyleIconSize, StyleIconSize));
    button->setStyleSheet(QLatin1String(StyleButtonSheet));
    button->setToolTip(toolTip);
    // Stays hidden until a tool's StyleKind calls for it in ApplyToolStyle.
    button->hide();
    layout->addWidget(button);
    return button;
}

void FloatingToolBar::OnToolSelected(ToolType tool)
{
    // Only a real change moves the check and emits toolChanged; choosing the shown tool again
    // emits toolChosenAgain instead.
    if (tool != currentTool) {
        currentTool = tool;
        for (FloatingGroupButton *button : qAsConst(groupButtons)) {
            if (button->HasTool(tool))
                button->setChecked(true);
        }
        emit toolChanged(tool);
    } else {
        emit toolChosenAgain(tool);
    }
    // Runs in both branches, so choosing the same tool again also sends its stored style again.
    ApplyToolStyle(tool);
}

void FloatingToolBar::SetCurrentTool(ToolType tool)
{
    // The holding button is also told which of its tools to show, since the choice did not come
    // from its own list. A tool that no group holds (2 to 5) checks no button.
    currentTool = tool;
    // The exclusive group unchecks the others when the holder is checked.
    for (FloatingGroupButton *button : qAsConst(groupButtons)) {
        if (button->HasTool(tool)) {
            button->SetCurrentSubTool(tool);
            button->setChecked(true);
        }
    }
    ApplyToolStyle(tool);
}

void FloatingToolBar::ApplyToolStyle(ToolType tool)
{
    // Markup shows line colour only, Stroke shows colour and width, Eraser shows width only, and
    // Shape shows all three. None hides everything, the separator included.
    const StyleKind kind = StyleOf(tool).kind;
    separator->setVisible(kind != StyleKind::None);
    lineColorButton->setVisible(kind != StyleKind::None && kind != StyleKind::Eraser);
    fillButton->setVisible(kind == StyleKind::Shape);
    widthButton->setVisible(kind == StyleKind::Stroke || kind == StyleKind::Eraser || kind == StyleKind::Shape);
    // Runs before the early return, so switching to a None tool also shrinks the bar.
    FitHeight();
    if (kind == StyleKind::None)
        return;
    // The eraser keeps color and fill from the tool before and swaps in only its own width, seeded
    // with 10 on first use.
    if (kind == StyleKind::Eraser) {
        if (!widthStore.contains(tool))
            widthStore.insert(tool, EraserFirstWidth);
        lineWidth = widthStore.value(tool);
    } else {
        // Other kinds reload all three values and redraw both colour icons, including the hidden
        // fill icon, so it is already right when shown later.
        LoadToolStyle(tool);
        RedrawColorIcons();
    }
    // The rollback restores the old value on return, so the flag is true only across the two emits
    // below.
    const QScopedValueRollback<bool> applying(applyingToolStyle, true);
    // Both signals go out for every styled kind. A Markup tool sends transparent as its fill
    // unless fillStore holds an entry for it.
    emit colorWidthChanged(color, lineWidth);
    emit fillColorChanged(fill);
}

void FloatingToolBar::LoadToolStyle(ToolType tool)
{
    const ToolStyle style = StyleOf(tool);
    // First use of a tool seeds its colour and width, plus a transparent fill for shapes. Later
    // calls keep whatever PickColor or the width slider stored.
    if (!colorStore.contains(tool)) {
        colorStore.insert(tool, style.firstColor);
        widthStore.insert(tool, style.firstWidth);
        if (style.kind == StyleKind::Shape)
            fillStore.insert(tool, QColor(Qt::transparent));
    }
    color = colorStore.value(tool);
    // The fallbacks cover tools with no entry. Markup tools never get a fill entry here, so their
    // fill reads as transparent.
    lineWidth = widthStore.value(tool, style.firstWidth);
    fill = fillStore.value(tool, QColor(Qt::transparent));
}

void FloatingToolBar::RedrawColorIcons()
{
    lineColorButton->setIcon(ColorCircleIcon(color));
    fillButton->setIcon(ColorCircleIcon(fill));
}

void FloatingToolBar::FitHeight()
{
    // Example for a Shape tool with five group buttons of height G: 40 for the margins, 5G, 1 for
    // the separator and 3 × 48 for the style buttons. Nine widgets give 8 gaps × 4 = 32, so the
    // total is 217 + 5G.
    int height = 2 * Margin;
    int shown = 0;
    for (int i = 0; i < layout->count(); ++i) {
        const QWidget *widget = layout->itemAt(i)->widget();
        // isHidden is used, not isVisible: before the bar is first shown no child is visible, but
        // only widgets hidden explicitly count as hidden.
        if (!widget || widget->isHidden())
            continue;
        height += LaidOutHeight(widget);
        ++shown;
    }
    if (shown > 1)
        height += layout->spacing() * (shown - 1);
    // The width stays fixed; only the height follows the shown controls.
    setFixedSize(BarWidth, height);
}

void FloatingToolBar::ShowColorPopup(bool forFill)
{
    // A child of the bar with the Qt::Popup flag: it is a window of its own, closes on an outside
    // click, and WA_DeleteOnClose frees it when closed. Each click builds a fresh popup.
    auto *popup = new QWidget(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFixedSize(300, 160);
    popup->setObjectName(QStringLiteral("ColorPopup"));
    popup->setStyleSheet(QStringLiteral(
        "QWidget#ColorPopup { background-color: white; border: 1px solid #d0d0d0; border-radius: 6px; }"));
    auto *box = new QVBoxLayout(popup);
    box->setContentsMargins(12, 12, 12, 12);
    box->setSpacing(8);
    auto *title = new QLabel(forFill ? tr("为 填充 选择一种颜色") : tr("为 边框 选择一种颜色"), popup);
    title->setStyleSheet(QStringLiteral("color: white; background-color: #707070; padding: 4px 12px; "
                                        "border-radius: 4px; font-size: 13px; font-weight: bold;"));
    title->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    box->addWidget(title);
    auto *grid = new QGridLayout;
    grid->setSpacing(6);
    grid->setContentsMargins(0, 0, 0, 0);
    box->addLayout(grid);
    // The ticked cell is the one whose ARGB equals this value. A transparent fill matches the
    // clear cell, since both are QColor(Qt::transparent).
    const QColor current = forFill ? fill : color;
    const int cellCount = int(sizeof(PaletteNames) / sizeof(PaletteNames[0]));
    for (int index = 0; index < cellCount; ++index) {
        const QColor cellColor = PaletteNames[index] ? QColor(QLatin1String(PaletteNames[index]))
                                                     : QColor(Qt::transparent);
        // The line colour offers no transparent; its cell stays empty.
        if (!forFill && IsClear(cellColor))
            continue;
        auto *cell = new QToolButton(popup);
        // The name is colorCell_ plus the upper-cased name(), for example #1179EE from #1179ee, or
        // none for the clear cell, so each cell can be found by name.
        cell->setObjectName(QStringLiteral("colorCell_") + (IsClear(cellColor) ? QStringLiteral("none")
                                                                                : cellColor.name().toUpper()));
        cell->setFixedSize(ColorCellSize, ColorCellSize);
        cell->setCursor(Qt::PointingHandCursor);
        cell->setIconSize(QSize(ColorCellSize, ColorCellSize));
        cell->setStyleSheet(QLatin1String(ColorCellSheet));
        cell->setIcon(ColorCellIcon(cellColor, cellColor.rgba() == current.rgba()));
        // The popup is the connection's context, so the connection ends with it. close() frees the
        // popup through WA_DeleteOnClose after the pick is applied.
        connect(cell, &QToolButton::clicked, popup, [this, popup, cellColor, forFill] {
            PickColor(cellColor, forFill);
            popup->close();
        });
        // The position comes from the palette index, not from a running count: index 15 lands at
        // row 2, column 1 even when index 14 was skipped.
        grid->addWidget(cell, index / ColorsPerRow, index % ColorsPerRow);
    }
    // Sits 12 px right of the button that was clicked.
    OpenPopup(popup, forFill ? fillButton : lineColorButton, 12);
}

void FloatingToolBar::PickColor(const QColor &picked, bool forFill)
{
    // Each write goes to the store of currentTool, so the pick is remembered per tool and comes
    // back when ApplyToolStyle loads that tool again.
    if (forFill) {
        fill = picked;
        fillStore.insert(currentTool, picked);
        fillButton->setIcon(ColorCircleIcon(fill));
        emit fillColorChanged(fill);
        return;
    }
    color = picked;
    colorStore.insert(currentTool, picked);
    lineColorButton->setIcon(ColorCircleIcon(color));
    // The line colour goes out with the current width, the same pair ApplyToolStyle sends.
    emit colorWidthChanged(color, lineWidth);
}

void FloatingToolBar::ShowThicknessPopup()
{
    auto *popup = new QWidget(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFixedSize(260, 90);
    popup->setObjectName(QStringLiteral("ThicknessPopup"));
    popup->setStyleSheet(QStringLiteral(
        "QWidget#ThicknessPopup { background-color: white; border: 1px solid #d0d0d0; border-radius: 6px; }"));
    auto *box = new QVBoxLayout(popup);
    box->setContentsMargins(16, 12, 16, 12);
    box->setSpacing(8);
    auto *title = new QLabel(tr("线条粗细"), popup);
    title->setStyleSheet(QStringLiteral("color: #666666; font-size: 14px; border: none; background: transparent;"));
    box->addWidget(title);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    auto *slider = new QSlider(Qt::Horizontal, popup);
    // Whole points from 1 to 24. A fractional stored width is rounded, so 2.5 becomes 3 and 12
    // stays 12.
    slider->setRange(1, MaxLineWidth);
    slider->setValue(qRound(lineWidth));
    slider->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal { height: 4px; background: #E0E0E0; border-radius: 2px; }"
        "QSlider::sub-page:horizontal { background: #666666; border-radius: 2px; }"
        "QSlider::handle:horizontal { background: #2196F3; width: 16px; margin: -6px 0; border-radius: 8px; }"));
    auto *value = new QLabel(QStringLiteral("%1 pt").arg(slider->value()), popup);
    value->setStyleSheet(QStringLiteral("color: #333333; font-size: 16px; border: none; background: transparent;"));
    value->setFixedWidth(40);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(slider);
    row->addSpacing(16);
    row->addWidget(value);
    box->addLayout(row);
    // Fires on every step of a drag. Each step stores the width for currentTool and emits it, so
    // the popup has no confirm step.
    connect(slider, &QSlider::valueChanged, popup, [this, value](int picked) {
        value->setText(QStringLiteral("%1 pt").arg(picked));
        lineWidth = picked;
        widthStore.insert(currentTool, lineWidth);
        emit colorWidthChanged(color, lineWidth);
    });
    OpenPopup(popup, widthButton, 8);
}

void FloatingToolBar::OpenPopup(QWidget *popup, QWidget *anchor, int gap)
{
    // Example: a 90 px popup beside a 48 px width button starts 8 px right of it and (90 − 48) / 2
    // = 21 px above its top, so the centres line up.
    const QPoint topLeft = anchor->mapToGlobal(QPoint(anchor->width() + gap, 0));
    popup->move(topLeft - QPoint(0, (popup->height() - anchor->height()) / 2));
    // The tracker is a child of the popup, so it is freed with it.
    auto *tracker = new PopupCloseTracker(popup);
    popup->installEventFilter(tracker);
    popup->show();
}

bool FloatingToolBar::IsBarPart(QWidget *widget) const
{
    // Its style popups are windows of their own under the bar; its tool lists live in the top-level window.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        // A FloatingSubToolPopup anywhere in the parent chain counts, so every widget inside a
        // tool list is part of the bar too. The walk ends at a widget with no parent.
        if (w == this || qobject_cast<FloatingSubToolPopup *>(w))
            return true;
    }
    return false;
}

bool FloatingToolBar::eventFilter(QObject *watched, QEvent *event)
{
    // Only left presses on widgets are considered, and only while PopupCloseTracker reports its
    // replay window.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && PopupCloseTracker::IsWithinPopupReplayWindow()) {
        auto *target = static_cast<QWidget *>(watched);
        // A press on the bar or its lists passes on. Any other press is dropped by returning true,
        // after ClearPopupHidden has been called.
        if (!IsBarPart(target)) {
            qCInfo(lcAnnot) << "[FloatingToolBar] swallowed popup replay press"
                            << "target:" << target << "globalPos:" << static_cast<QMouseEvent *>(event)->globalPos();
            PopupCloseTracker::ClearPopupHidden();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FloatingToolBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // dragStart is in bar coordinates, so each move shifts the bar by how far the pointer has
        // moved from that grab point.
        dragStart = event->pos();
        dragging = true;
    }
    QWidget::mousePressEvent(event);
}

void FloatingToolBar::mouseMoveEvent(QMouseEvent *event)
{
    // Checking buttons() as well keeps the bar from dragging if a move arrives after the left
    // button is already up.
    if (dragging && (event->buttons() & Qt::LeftButton)) {
        // Clamped to the parent. For example, in an 800 px wide parent the 88 px bar's x stays
        // between 0 and 712; a parent narrower than the bar pins it at 0.
        QPoint target = pos() + (event->pos() - dragStart);
        if (const QWidget *area = parentWidget()) {
            target.setX(qMax(0, qMin(target.x(), area->width() - width())));
            target.setY(qMax(0, qMin(target.y(), area->height() - height())));
        }
        move(target);
    }
    QWidget::mouseMoveEvent(event);
}

void FloatingToolBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        dragging = false;
    QWidget::mouseReleaseEvent(event);
}

// The bar floats over the pages, so it is painted again whenever they change beneath it: its
// shadowed frame is drawn once per size and copied after that.
void FloatingToolBar::paintEvent(QPaintEvent *event)
{
    const qreal ratio = devicePixelRatioF();
    // The cached frame is redrawn only when the device-pixel size or the ratio changes. For
    // example, 88×342 at ratio 2 needs a 176×684 pixmap; otherwise the cache is simply copied.
    if (framePicture.size() != size() * ratio || !qFuzzyCompare(framePicture.devicePixelRatio(), ratio))
        framePicture = DrawFrame(size(), ratio);
    QPainter painter(this);
    painter.drawPixmap(0, 0, framePicture);
    painter.end();
    QWidget::paintEvent(event);
}

QPixmap FloatingToolBar::DrawFrame(const QSize &size, qreal ratio)
{
    // The pixmap is sized in device pixels with the ratio set, so the drawing below uses logical
    // coordinates and stays sharp at high DPI.
    QPixmap frame(size * ratio);
    frame.setDevicePixelRatio(ratio);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int shadowAlphas[] = {10, 8, 6, 4, 2};
    const int width = size.width();
    const int height = size.height();
    // Five rounded rects, each 2 px larger on every side and fainter than the one before, all
    // starting 2 px lower than the card. k=0 is (16,18,w−32,h−32) at alpha 10 and k=4 is
    // (8,10,w−16,h−16) at alpha 2. The overlaps add up, so the shadow is darkest next to the card.
    for (int k = 0; k < 5; ++k) {
        painter.setBrush(QColor(0, 0, 0, shadowAlphas[k]));
        painter.drawRoundedRect(QRectF(16 - 2 * k, 18 - 2 * k, width - 32 + 4 * k, height - 32 + 4 * k), 12, 12);
    }
    painter.setPen(QPen(QColor(228, 228, 228), 1));
    painter.setBrush(Qt::white);
    // The card's bottom edge falls at h−17, which leaves the k=0 shadow showing 3 px below it.
    painter.drawRoundedRect(QRectF(16, 16, width - 33, height - 33), 10, 10);
    return frame;
}
