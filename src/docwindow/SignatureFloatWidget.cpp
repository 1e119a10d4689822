#include "docwindow/SignatureFloatWidget.h"

#include "core/DesktopCompositing.h"

#include <QBitmap>
#include <QCursor>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const int FollowIntervalMs = 16;
const double Opacity = 0.85;

} // namespace

SignatureFloatWidget::SignatureFloatWidget(const QPixmap &picture, const QPoint &hotSpotInPicture, QWidget *parent)
    // A tool-tip window is never activated: the document window keeps its keys (Escape, Ctrl+Z).
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput
                          | Qt::WindowDoesNotAcceptFocus)
    , timer(new QTimer(this))
    , hotSpot(hotSpotInPicture)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    auto *label = new QLabel(this);
    label->setStyleSheet(QStringLiteral("background: transparent;"));
    label->setPixmap(picture);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    // Without a compositor clear pixels and window opacity show black: the picture's shape cuts the window instead.
    if (DesktopCompositing::ApplyTranslucency(this)) {
        setWindowOpacity(Opacity);
    } else if (picture.hasAlphaChannel()) {
        setMask(picture.mask());
    }
    setFixedSize(picture.size());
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

// Where a click at the pointer would drop the picture.
void SignatureFloatWidget::FollowCursor()
{
    move(QCursor::pos() - hotSpot);
}
