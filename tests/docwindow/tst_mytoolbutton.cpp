/*
 * Checks that MyToolButton tells single clicks from double clicks. Each data row clicks once with
 * a left or right button and, for double-click rows, follows with a press, double click and
 * release. Spies then count singleClicked, doubleClicked and QToolButton::clicked. A single click
 * must wait about ClickDelayMs before it is reported. The plain clicked signal must never fire.
 */
#include "docwindow/MyToolButton.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QSignalSpy>

class TestMyToolButton : public QObject
{
    Q_OBJECT

private slots:
    void Clicks_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<int>("singles");
        QTest::addColumn<int>("doubles");
        QTest::newRow("left click") << int(Qt::LeftButton) << false << 1 << 0;
        QTest::newRow("right click") << int(Qt::RightButton) << false << 1 << 0;
        QTest::newRow("left double click") << int(Qt::LeftButton) << true << 0 << 1;
        // The right button has no double click of its own, so its pair still reports one single
        // click.
        QTest::newRow("right double click") << int(Qt::RightButton) << true << 1 << 0;
    }

    void Clicks()
    {
        QFETCH(int, button);
        QFETCH(bool, doubleClick);
        QFETCH(int, singles);
        QFETCH(int, doubles);
        MyToolButton tool;
        tool.resize(40, 40);
        tool.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tool));
        QSignalSpy single(&tool, &MyToolButton::singleClicked);
        QSignalSpy twice(&tool, &MyToolButton::doubleClicked);
        QSignalSpy clicked(&tool, &QToolButton::clicked);
        // Started before the first click, so elapsed time measures the delay from the first press
        // to the single-click signal.
        QElapsedTimer timer;
        timer.start();
        const auto pressed = Qt::MouseButton(button);
        QTest::mouseClick(&tool, pressed);
        // A double click as the window system delivers it: the second press, then the double click.
        if (doubleClick) {
            QTest::mousePress(&tool, pressed);
            QTest::mouseDClick(&tool, pressed);
            QTest::mouseRelease(&tool, pressed);
        }
        if (singles > 0) {
            QVERIFY(single.wait(2000));
            // Only once no double click could still follow.
            QVERIFY(timer.elapsed() >= MyToolButton::ClickDelayMs - 20);
        } else {
            // Past the delay, the stopped timer stays silent.
            QVERIFY(!single.wait(3 * MyToolButton::ClickDelayMs));
        }
        QCOMPARE(single.count(), singles);
        QCOMPARE(twice.count(), doubles);
        // Zero in every row: the button reports clicks only through its own two signals.
        QCOMPARE(clicked.count(), 0);
    }
};

OFD_TEST_MAIN(TestMyToolButton)
#include "tst_mytoolbutton.moc"
