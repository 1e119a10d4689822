/*
 * Builds and runs the floating text-markup bar. InitUi lays out six fixed-size tool buttons whose
 * icons are painted at run time, and the constructor forwards each button's click to its own
 * signal. ShowAt and HideBar place the bar on screen. It is a frameless tool window shown without
 * activation. It hides when the application stops being active, when no window has focus, or when
 * the bar itself is deactivated or loses focus. paintEvent draws a soft-shadow card when the
 * background is translucent, otherwise a plain framed white box.
 */
#include "annot/TextMarkToolbar.h"

#include "annot/KeepOnScreen.h"
#include "core/DesktopCompositing.h"

#include <QGuiApplication>
#include <QWindow>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <functional>

namespace {
using IconPainter = std::function<void(QPainter &, const QColor &)>;

const QColor IconColor(80, 80, 80);

// Draws the painter function in a 24-unit square scaled onto a 40-pixel icon.
QIcon MakeToolbarIcon(const IconPainter &paintIcon, const QColor &color)
{
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // 40/24 ≈ 1.667 maps the 24-unit drawing square onto the 40-pixel pixmap, so every icon path
    // below is written in 0–24 units.
    painter.scale(40.0 / 24, 40.0 / 24);
    paintIcon(painter, color);
    painter.restore();
    painter.end();
    return QIcon(pixmap);
}

void PaintLetterT(QPainter &painter, const QColor &color)
{
    // The outline of a T in 24-unit space: a top bar from x 5 to 19, a stem from x 11.2 to 12.8
    // down to y 16, and a foot from x 9 to 15.
    const QPolygonF letter({{5, 3},      {19, 3},    {19, 6},     {17.5, 6},  {17.5, 4.5}, {12.8, 4.5},
                            {12.8, 16},  {15, 16},   {15, 17.5},  {9, 17.5},  {9, 16},     {11.2, 16},
                            {11.2, 4.5}, {6.5, 4.5}, {6.5, 6},    {5, 6}});
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(letter);
}

void PaintUnderlineIcon(QPainter &painter, const QColor &color)
{
    PaintLetterT(painter, color);
    // drawRect uses the brush and no-pen left by PaintLetterT, so the bar is filled in the
    // letter's colour with no outline.
    painter.drawRect(QRectF(5, 19.5, 14, 2));
}

void PaintStrikeOutIcon(QPainter &painter, const QColor &color)
{
    PaintLetterT(painter, color);
    // A bar across the stem at y 9.5–11.5, one unit wider than the T on each side.
    painter.drawRect(QRectF(4, 9.5, 16, 2));
}

void PaintSquigglyIcon(QPainter &painter, const QColor &color)
{
    PaintLetterT(painter, color);
    QPainterPath wave(QPointF(5, 19.5));
    const double controls[] = {6.5, 9.5, 12.5, 15.5, 18.5};
    // Five quadratic segments, each 3 units long, end at x 8, 11, 14, 17 and 20; their control
    // points alternate between y 18 and 21 around the 19.5 baseline.
    for (int i = 0; i < 5; ++i)
        wave.quadTo(QPointF(controls[i], i % 2 ? 21 : 18), QPointF(8 + 3 * i, 19.5));
    // The wave is stroked, not filled, so the brush left by the letter is cleared.
    painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(wave);
}

void PaintHighlightIcon(QPainter &painter, const QColor &color)
{
    QColor stripe = color;
    // A translucent stripe under the marker stands for the highlighted text.
    stripe.setAlpha(100);
    painter.setPen(Qt::NoPen);
    painter.setBrush(stripe);
    painter.drawPolygon(QPolygonF({{9, 16}, {18, 16}, {14, 20}, {5, 20}}));
    // The marker body is drawn rotated 45° about (12, 11); the coordinates that follow are
    // relative to that pivot.
    painter.translate(12, 11);
    painter.rotate(45);
    painter.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(-3, -10, 7, 13), 1.5, 1.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // The tip sits below the body, which ends at y 3 in the rotated space.
    painter.drawPolygon(QPolygonF({{-3, 3}, {3, 3}, {0.5, 7.5}, {-0.5, 7.5}}));
}

QIcon CopyIcon()
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Scale 2 maps a 24-unit drawing onto the 48-pixel pixmap: a dashed back sheet and a solid
    // front sheet.
    painter.scale(2, 2);
    const QColor color(60, 60, 60);
    QPen dashed(color, 1.2, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dashed.setDashPattern({3, 2});
    painter.setPen(dashed);
    painter.drawRect(QRectF(2, 7, 12, 13));
    painter.setPen(QPen(color, 1.4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // The white fill hides the dashed rectangle wherever the front sheet overlaps it.
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(8, 2, 12, 13));
    painter.end();
    return QIcon(pixmap);
}

// Margins used without a compositor, in place of the 18/16 margins that leave room for the painted
// shadow.
const int OpaqueMargin = 6;

const char ButtonStyle[] = "QToolButton {  border: none;  border-radius: 4px;  background: transparent;}"
                           "QToolButton:hover {  background: #E5E5E5;}"
                           "QToolButton:pressed {  background: #D4D4D4;}";
const char AiStyle[] = "QToolButton {  border: none;  border-radius: 16px;  background: #E8F0FF;  color: #0F3EA8;"
                       "  font-size: 12px;  font-weight: 600;  padding: 0 10px;}"
                       "QToolButton:hover {  background: #D9E7FF;}"
                       "QToolButton:pressed {  background: #C5DBFF;}";
} // namespace

TextMarkToolbar::TextMarkToolbar(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // The selection keeps the keyboard (Ctrl+C) while the bar shows beside it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    InitUi();
    // Without a compositor the shadow's clear pixels would show black: a plain framed bar then.
    if (!DesktopCompositing::ApplyTranslucency(this))
        _layout->setContentsMargins(OpaqueMargin, OpaqueMargin, OpaqueMargin, OpaqueMargin);
    connect(_highlight, &QToolButton::clicked, this, &TextMarkToolbar::signalHighlight);
    connect(_underline, &QToolButton::clicked, this, &TextMarkToolbar::signalUnderline);
    connect(_strikeOut, &QToolButton::clicked, this, &TextMarkToolbar::signalStrikeOut);
    connect(_squiggly, &QToolButton::clicked, this, &TextMarkToolbar::signalSquiggly);
    connect(_ai, &QToolButton::clicked, this, &TextMarkToolbar::signalAskAi);
    connect(_copy, &QToolButton::clicked, this, &TextMarkToolbar::signalCopy);
    // Switching to another application hides the bar.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            HideBar();
    });
    // A null focus window means no window of this application has focus.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
        if (!window && isVisible())
            HideBar();
    });
}

TextMarkToolbar::~TextMarkToolbar() = default;

void TextMarkToolbar::ShowAt(const QPoint &point)
{
    adjustSize();
    // adjustSize runs first, so KeepOnScreen fits the laid-out size and not a stale one.
    move(KeepOnScreen(point + QPoint(5, 5), size()));
    show();
    raise();
}

void TextMarkToolbar::HideBar()
{
    if (!isVisible())
        return;
    move(-32000, -32000);
    hide();
}

bool TextMarkToolbar::event(QEvent *event)
{
    // Deactivation hides the bar directly, not through HideBar, so its position is kept.
    if (event->type() == QEvent::WindowDeactivate)
        hide();
    return QWidget::event(event);
}

void TextMarkToolbar::focusOutEvent(QFocusEvent *event)
{
    hide();
    QWidget::focusOutEvent(event);
}

void TextMarkToolbar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Without a translucent background the shadow's clear corners cannot show, so a white box with
    // a grey one-pixel border is drawn instead.
    if (!testAttribute(Qt::WA_TranslucentBackground)) {
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QColor(200, 200, 200));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int alphas[] = {12, 9, 6, 3};
    // Four nested rounded rects at insets 10, 8, 6 and 4 with alphas 12, 9, 6 and 3; their alphas
    // stack where they overlap, so the shadow is darkest inside and fades outward.
    for (int i = 0; i < 4; ++i) {
        const int inset = 10 - 2 * i;
        painter.setBrush(QColor(0, 0, 0, alphas[i]));
        painter.drawRoundedRect(QRect(inset, inset, width() - 2 * inset, height() - 2 * inset), 6, 6);
    }
    painter.setPen(QPen(QColor(220, 220, 220), 1));
    painter.setBrush(Qt::white);
    // The card at inset 11 sits just inside the darkest shadow ring; the 18/16 layout margins keep
    // the buttons inside it.
    painter.drawRoundedRect(QRect(11, 11, width() - 22, height() - 22), 6, 6);
}

void TextMarkToolbar::InitUi()
{
    _layout = new QHBoxLayout(this);
    _layout->setSpacing(4);
    _layout->setContentsMargins(18, 16, 18, 16);
    // SetFixedSize fixes the bar to its layout's size hint, which is what adjustSize in ShowAt
    // relies on.
    _layout->setSizeConstraint(QLayout::SetFixedSize);
    _highlight = MakeButton(QStringLiteral("高亮"));
    _highlight->setIcon(MakeToolbarIcon(PaintHighlightIcon, IconColor));
    _underline = MakeButton(QStringLiteral("下划线"));
    _underline->setIcon(MakeToolbarIcon(PaintUnderlineIcon, IconColor));
    _strikeOut = MakeButton(QStringLiteral("删除线"));
    _strikeOut->setIcon(MakeToolbarIcon(PaintStrikeOutIcon, IconColor));
    _squiggly = MakeButton(QStringLiteral("波浪线"));
    _squiggly->setIcon(MakeToolbarIcon(PaintSquigglyIcon, IconColor));
    _copy = MakeButton(QStringLiteral("复制"));
    _copy->setIcon(CopyIcon());
    _ai = new QToolButton(this);
    _ai->setText(QStringLiteral("AI"));
    _ai->setToolTip(QStringLiteral("围绕选中文字继续提问"));
    _ai->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Unlike the icon buttons, the AI button is text only, wider, and uses its own pill style.
    _ai->setFixedSize(52, 32);
    _ai->setStyleSheet(QLatin1String(AiStyle));
    // The order of this list is the order of the buttons on screen, with AI before copy.
    for (QToolButton *button : {_highlight, _underline, _strikeOut, _squiggly, _ai, _copy})
        _layout->addWidget(button);
    // 64 = the 32-pixel buttons plus 16-pixel top and bottom margins.
    setFixedHeight(64);
}

QToolButton *TextMarkToolbar::MakeButton(const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setIconSize(QSize(22, 22));
    button->setToolTip(toolTip);
    button->setFixedSize(32, 32);
    button->setStyleSheet(QLatin1String(ButtonStyle));
    return button;
}
