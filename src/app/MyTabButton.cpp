/*
 * Draws a tab button with an optional icon, an elided title and a close button that shows on the
 * selected tab and on hover. The close button is a child QPushButton kept at the right edge by
 * resizeEvent. UpdateCloseButton ties its visibility to the checked state, enterEvent shows it on
 * hover, and leaveEvent hands it back. TextRect derives the text box from the padding, the icon
 * and the close button; paintEvent draws the background, the icon left of that box and the elided
 * text. A middle click or the close button emits signalClosebtnClicked.
 */
#include "app/MyTabButton.h"

#include "core/DeferredIconEngine.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

namespace {
// Sizes and gaps are in pixels; the close button is 18 px square and sits 8 px from the right
// edge.
const int WidthAnimationMs = 150;
const int CloseButtonSize = 18;
const int CloseIconSize = 14;
const int CloseButtonRightGap = 8;
const int IconTextGap = 8;
const int DefaultIconSize = 16;

// The hover picture is added on the first hover: an image in a style sheet loads Qt's SVG icon
// plugin and parses the file when the button is polished, before the window's first frame.
QString CloseButtonStyle(bool hoverImage)
{
    return QStringLiteral("QPushButton { background: transparent; border: none; border-radius: 8px; }"
                          "QPushButton:hover { background: rgba(15, 23, 42, 0.08);%1 }"
                          "QPushButton:pressed { background: rgba(15, 23, 42, 0.14); }")
        .arg(hoverImage ? QStringLiteral(" image: url(:/res/zorvin/tab_close_hover.svg);") : QString());
}
}

MyTabButton::MyTabButton(QWidget *parent)
    : QPushButton(parent)
    , closeButton(new QPushButton(this))
    , widthAnimation(new QPropertyAnimation(this, "tabwidth"))
{
    setAttribute(Qt::WA_StyledBackground);
    setProperty("framelessDisableTopResize", true);
    setProperty("framelessDisableTitleDrag", true);
    // The close button starts hidden and uses the hover style without the image.
    closeButton->setIcon(DeferredIconEngine::Icon(QStringLiteral(":/res/zorvin/tab_close.svg")));
    closeButton->setIconSize(QSize(CloseIconSize, CloseIconSize));
    closeButton->setStyleSheet(CloseButtonStyle(false));
    // The filter watches the close button only until its first Enter; see eventFilter.
    closeButton->installEventFilter(this);
    closeButton->setFixedSize(CloseButtonSize, CloseButtonSize);
    closeButton->setCursor(Qt::PointingHandCursor);
    closeButton->hide();
    connect(closeButton, &QPushButton::clicked, this, &MyTabButton::signalClosebtnClicked);
    widthAnimation->setEasingCurve(QEasingCurve::OutCubic);
    widthAnimation->setDuration(WidthAnimationMs);
}

MyTabButton::~MyTabButton()
{
    delete widthAnimation;
}

void MyTabButton::SetTabText(const QString &text)
{
    tabText = text;
    setText(text);
    setToolTip(text);
    update();
}

void MyTabButton::SetClosable(bool value)
{
    // The value is only stored; the close button's visibility follows on the next hover, leave or
    // change of checked state.
    closable = value;
}

void MyTabButton::SetTabWidth(int width)
{
    tabWidth = width;
    // A fixed width keeps the layout from stretching or shrinking the tab.
    setFixedWidth(width);
}

void MyTabButton::AnimateWidth(int width)
{
    // The animation starts from the current width, so a new call made mid-animation carries on
    // from where the tab is.
    widthAnimation->setStartValue(this->width());
    widthAnimation->setEndValue(width);
    widthAnimation->start();
}

void MyTabButton::UpdateCloseButton()
{
    if (!closable)
        return;
    // The button is visible exactly when the tab is checked; returning when it already matches
    // skips a needless repaint.
    if (closeButton->isVisibleTo(this) == isChecked())
        return;
    closeButton->setVisible(isChecked());
    update();
}

QRect MyTabButton::TextRect() const
{
    // Left padding is 14 px for the tab named "defaultbtn" and 18 px otherwise, plus the icon and
    // an 8 px gap; a 16 px icon gives 18 + 16 + 8 = 42.
    int left = objectName() == QLatin1String("defaultbtn") ? 14 : 18;
    if (!icon().isNull()) {
        const QSize size = iconSize().isValid() ? iconSize() : QSize(DefaultIconSize, DefaultIconSize);
        left += size.width() + IconTextGap;
    }
    int right = width() - 17;
    if (closable) {
        // On a 160 px tab the close button sits at x 134, so text ends at 124 while the button
        // shows and at 160 - 18 - 27 = 115 while it is hidden; qMax keeps the box from going
        // negative.
        right = closeButton->isVisibleTo(this) ? closeButton->x() - 10 : width() - closeButton->width() - 27;
        right = qMax(right, left);
    }
    // The bottom is height - 1 because a QRect built from two points includes both corners.
    return QRect(QPoint(left, 0), QPoint(right, height() - 1));
}

QColor MyTabButton::TextColor() const
{
    if (isChecked() || isDown())
        return QColor(QStringLiteral("#101828"));
    if (underMouse())
        return QColor(QStringLiteral("#1F2937"));
    return QColor(QStringLiteral("#475467"));
}

void MyTabButton::PaintBackground(QPainter &painter) const
{
    const int w = width();
    const int h = height();
    if (isChecked()) {
        // The checked tab is a white shape with rounded top corners, open at the bottom; the
        // outline is drawn unclosed, so it has no bottom edge.
        QPainterPath shape;
        shape.moveTo(1, h);
        shape.lineTo(1, 7);
        shape.quadTo(1, 2, 6, 2);
        shape.lineTo(w - 6, 2);
        shape.quadTo(w - 1, 2, w - 1, 7);
        shape.lineTo(w - 1, h);
        QPainterPath filled = shape;
        filled.closeSubpath();
        painter.fillPath(filled, QColor(QStringLiteral("#FFFFFF")));
        painter.setPen(QPen(QColor(QStringLiteral("#D2D8E2")), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
        // Painting the bottom row white lets the selected tab join the area below it.
        painter.fillRect(QRect(2, h - 1, w - 4, 2), QColor(QStringLiteral("#FFFFFF")));
        return;
    }
    // Unchecked tabs draw nothing unless pressed or hovered, and then only an inset rounded box.
    if (!isDown() && !underMouse())
        return;
    painter.setPen(QPen(QColor(isDown() ? QStringLiteral("#D8DEE8") : QStringLiteral("#DDE3EC")), 1));
    painter.setBrush(isDown() ? QColor(QStringLiteral("#E3E8F0")) : QColor(255, 255, 255, 120));
    painter.drawRoundedRect(QRect(3, 5, w - 6, h - 9), 4, 4);
}

void MyTabButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    PaintBackground(painter);
    const QRect box = TextRect();
    if (!icon().isNull()) {
        const QSize size = iconSize().isValid() ? iconSize() : QSize(DefaultIconSize, DefaultIconSize);
        // The icon sits in the padding just left of the text box, centred vertically.
        const int iconLeft = box.left() - size.width() - IconTextGap;
        painter.drawPixmap(iconLeft, (height() - size.height()) / 2,
                           icon().pixmap(size, QIcon::Normal, QIcon::Off));
    }
    painter.setPen(TextColor());
    painter.setFont(font());
    // Titles longer than the box end in an ellipsis; SetTabText puts the full text in the tooltip.
    const QString shown = fontMetrics().elidedText(tabText, Qt::ElideRight, box.width());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

void MyTabButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    closeButton->move(width() - closeButton->width() - CloseButtonRightGap,
                      (height() - closeButton->height()) / 2);
}

void MyTabButton::enterEvent(QEvent *event)
{
    QPushButton::enterEvent(event);
    // Hovering shows the close button on any closable tab; leaveEvent passes it back to
    // UpdateCloseButton, which hides it unless the tab is checked.
    if (closable && !closeButton->isVisibleTo(this)) {
        closeButton->show();
        update();
    }
}

void MyTabButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    UpdateCloseButton();
}

bool MyTabButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == closeButton && event->type() == QEvent::Enter) {
        // The filter is removed on the first Enter, so the style with the hover image is set only
        // once.
        closeButton->removeEventFilter(this);
        closeButton->setStyleSheet(CloseButtonStyle(true));
    }
    return QPushButton::eventFilter(watched, event);
}

void MyTabButton::mousePressEvent(QMouseEvent *event)
{
    // A middle click closes the tab instead of pressing it.
    if (event->button() == Qt::MiddleButton) {
        emit signalClosebtnClicked();
        return;
    }
    QPushButton::mousePressEvent(event);
}

void MyTabButton::checkStateSet()
{
    // Runs when the checked state is set, so selecting a tab also shows or hides its close button.
    QPushButton::checkStateSet();
    UpdateCloseButton();
    update();
}
