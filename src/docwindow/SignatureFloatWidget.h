#ifndef SIGNATUREFLOATWIDGET_H
#define SIGNATUREFLOATWIDGET_H

#include <QPixmap>
#include <QWidget>

class QTimer;

// A small translucent copy of the picture being placed that follows the pointer. It never
// takes the mouse or the keyboard. GUI thread only.
class SignatureFloatWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SignatureFloatWidget(const QPixmap &picture, QWidget *parent = nullptr);
    ~SignatureFloatWidget() override;

    // At the pointer, shown and raised, following it from now on.
    void StartFollowing();
    // Hidden and deleted later.
    void StopAndDelete();

private slots:
    void FollowCursor();

private:
    QTimer *timer = nullptr;
};

#endif // SIGNATUREFLOATWIDGET_H
