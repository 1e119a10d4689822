#ifndef SIGNATUREFLOATWIDGET_H
#define SIGNATUREFLOATWIDGET_H

#include <QPixmap>
#include <QPoint>
#include <QWidget>

class QTimer;

// A copy of the picture being placed that follows the pointer, at the size and place a click
// would drop it: translucent where the desktop blends windows, cut to the picture's own shape
// otherwise. It never takes the mouse or the keyboard. GUI thread only.
class SignatureFloatWidget : public QWidget
{
    Q_OBJECT

public:
    // The picture as it will show on the page; hotSpot is its point under the pointer.
    explicit SignatureFloatWidget(const QPixmap &picture, const QPoint &hotSpot = QPoint(), QWidget *parent = nullptr);
    ~SignatureFloatWidget() override;

    // At the pointer, shown and raised, following it from now on.
    void StartFollowing();
    // Hidden and deleted later.
    void StopAndDelete();
    QPoint HotSpot() const { return hotSpot; }

private slots:
    void FollowCursor();

private:
    QTimer *timer = nullptr;
    QPoint hotSpot;
};

#endif // SIGNATUREFLOATWIDGET_H
