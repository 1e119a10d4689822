#ifndef MYTOOLBUTTON_H
#define MYTOOLBUTTON_H

#include <QScopedPointer>
#include <QToolButton>

class QTimer;

// A tool button that tells a single click from a double click: a press starts a 200 ms
// timer that ends in singleClicked, a left double click within it stops the timer and emits
// doubleClicked. Presses are not passed on, so the button never emits clicked.
class MyToolButton : public QToolButton
{
    Q_OBJECT

public:
    static constexpr int ClickDelayMs = 200;

    explicit MyToolButton(QWidget *parent = nullptr);
    ~MyToolButton() override;

signals:
    void doubleClicked();
    void singleClicked();

public slots:
    void slotTimerTimeOut();
    void mouseClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QScopedPointer<QTimer> timer;
};

#endif // MYTOOLBUTTON_H
