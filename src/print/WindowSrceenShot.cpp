/*
 * A full-screen capture window. On show it grabs the primary screen's virtual desktop and keeps a
 * copy darkened with translucent black. Painting draws the dark copy with the dragged rectangle
 * taken from the bright grab, plus a coordinate readout above it. Mouse press and move set the two
 * corners. The menu actions and Escape all end through Finish, which hides the window, clears the
 * selection and emits signal_onCaptured. captured and hasCaptured carry the result.
 */
#include "print/WindowSrceenShot.h"

#include "print/PrintLog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>

namespace {
// Alpha out of 255 of the black laid over the grab.
constexpr int DimAlpha = 150;
// Pixels between the readout's baseline and the selection's top edge.
constexpr int ReadoutRise = 8;
}

WindowSrceenShot::WindowSrceenShot(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowFlags(Qt::WindowStaysOnTopHint);
    contextMenu = new QMenu(this);
    connect(contextMenu->addAction(tr("保存截图")), &QAction::triggered, this, &WindowSrceenShot::SaveSelection);
    connect(contextMenu->addAction(tr("保存全屏截图")), &QAction::triggered, this, &WindowSrceenShot::SaveFullScreen);
    connect(contextMenu->addAction(tr("退出")), &QAction::triggered, this, &WindowSrceenShot::Quit);
}

// Equal points, as after a click without a drag, mean no selection. Corners are normalised so a
// drag in any direction gives the same rectangle; as both are inclusive, (10,10) to (20,30) gives
// 11 x 21.
QRect WindowSrceenShot::GetSelectRect() const
{
    if (startPoint == endPoint)
        return QRect();
    return QRect(QPoint(qMin(startPoint.x(), endPoint.x()), qMin(startPoint.y(), endPoint.y())),
                 QPoint(qMax(startPoint.x(), endPoint.x()), qMax(startPoint.y(), endPoint.y())));
}

void WindowSrceenShot::SaveSelection()
{
    // The selection in device pixels of the grabbed picture.
    const qreal ratio = screenPixmap.devicePixelRatio();
    const QRect area = GetSelectRect();
    // A null area keeps the whole grab. Logical coordinates are scaled to the grab's device
    // pixels: at ratio 2, a selection at (10,10) of 11 x 21 copies (20,20) of 22 x 42.
    captured = area.isNull() ? screenPixmap
                             : screenPixmap.copy(QRect(area.topLeft() * ratio, area.size() * ratio));
    hasCaptured = true;
    Finish();
}

void WindowSrceenShot::SaveFullScreen()
{
    captured = screenPixmap;
    hasCaptured = true;
    Finish();
}

void WindowSrceenShot::Quit()
{
    captured = QPixmap();
    hasCaptured = false;
    Finish();
}

void WindowSrceenShot::Finish()
{
    hide();
    // Equal points clear the selection, so the next show starts without a rectangle.
    startPoint = endPoint;
    emit signal_onCaptured();
}

void WindowSrceenShot::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        qCWarning(lcPrint) << "[WindowSrceenShot::showEvent] no screen to grab";
        return;
    }
    const QRect desktop = screen->virtualGeometry();
    // Window 0 grabs the desktop itself, over the whole virtual geometry.
    screenPixmap = screen->grabWindow(0, desktop.x(), desktop.y(), desktop.width(), desktop.height());
    dimmedPixmap = screenPixmap.copy();
    QPainter painter(&dimmedPixmap);
    painter.fillRect(QRect(QPoint(0, 0), dimmedPixmap.size()), QColor(0, 0, 0, DimAlpha));
}

void WindowSrceenShot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, dimmedPixmap);
    const QRect area = GetSelectRect();
    if (!area.isValid())
        return;
    // The same device-pixel scaling as SaveSelection keeps the bright part aligned with the dark
    // copy below it.
    const qreal ratio = screenPixmap.devicePixelRatio();
    painter.drawPixmap(area.topLeft(), screenPixmap.copy(QRect(area.topLeft() * ratio, area.size() * ratio)));
    painter.setPen(Qt::green);
    painter.drawText(QPoint(area.left(), area.top() - ReadoutRise),
                     tr("截图范围：(%1 x %2) - (%3 x %4)  图片大小：(%5 x %6)")
                         .arg(area.left())
                         .arg(area.top())
                         .arg(area.right())
                         .arg(area.bottom())
                         .arg(area.width())
                         .arg(area.height()));
}

void WindowSrceenShot::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressed = true;
    // The drag starts with both points equal, which GetSelectRect treats as no selection until the
    // mouse moves.
    startPoint = event->localPos().toPoint();
    endPoint = startPoint;
    update();
}

void WindowSrceenShot::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressed)
        return;
    endPoint = event->localPos().toPoint();
    update();
}

void WindowSrceenShot::mouseReleaseEvent(QMouseEvent *event)
{
    // The end point is kept on release, so the rectangle remains for the context menu.
    if (event->button() == Qt::LeftButton)
        pressed = false;
}

void WindowSrceenShot::contextMenuEvent(QContextMenuEvent *event)
{
    setCursor(Qt::ArrowCursor);
    contextMenu->popup(event->globalPos());
}

void WindowSrceenShot::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return;
    hasCaptured = false;
    // Escape ends with hasCaptured false, so GetCapturedPixmap returns null.
    Finish();
}
