#include "docwindow/SignatureFloatWidget.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const int FollowIntervalMs = 16;
const QSize LargestPicture(200, 80);
const QPoint PointerOffset(18, 10);
const double Opacity = 0.85;

} // namespace

SignatureFloatWidget::SignatureFloatWidget(const QPixmap &picture, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput)
    , timer(new QTimer(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    QPixmap shown = picture;
    if (shown.width() > LargestPicture.width() || shown.height() > LargestPicture.height())
        shown = shown.scaled(LargestPicture, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    auto *label = new QLabel(this);
    label->setStyleSheet(QStringLiteral("background: transparent;"));
    label->setPixmap(shown);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    setWindowOpacity(Opacity);
    adjustSize();
    timer->setInterval(FollowIntervalMs);
    connect(timer, &QTimer::timeout, this, &SignatureFloatWidget::FollowCursor);
}

SignatureFloatWidget::~SignatureFloatWidget()
{
    timer->stop();
}

void SignatureFloatWidget::StartFollowing()
{
    FollowCursor();
    show();
    raise();
    timer->start();
}

void SignatureFloatWidget::StopAndDelete()
{
    timer->stop();
    hide();
    deleteLater();
}

// Beside the pointer; near the screen's right or bottom edge on its other side.
void SignatureFloatWidget::FollowCursor()
{
    const QPoint pointer = QCursor::pos();
    QPoint target = pointer + PointerOffset;
    if (const QScreen *screen = QGuiApplication::screenAt(pointer)) {
        const QRect area = screen->availableGeometry();
        if (target.x() + width() > area.right())
            target.setX(pointer.x() - width() - PointerOffset.x());
        if (target.y() + height() > area.bottom())
            target.setY(pointer.y() - height() - PointerOffset.y());
    }
    move(target);
}
