/*
 * Exercises PageTabBar and its MyTabButton tabs: how they share the bar's width, scrolling and the
 * arrow buttons, which tab gets checked after a close, the add button's limit, wheel switching,
 * and each tab's close button. Strip builds a fixed-width bar with a checkable home button and
 * numbered tabs, so every test can find a tab by its file id. Tests that need real painting or
 * mouse tracking show the bar and wait for its window before they act.
 */
#include "app/IconHelper.h"
#include "app/MyTabButton.h"
#include "app/PageTabBar.h"
#include "support/TestMain.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QWheelEvent>

namespace {
// Fixed bar width; the widths in the rows below are worked out from it.
const int BarWidth = 800;

// A bar 800 pixels wide holding tabs with file ids 1..count, laid out without animation.
struct Strip
{
    PageTabBar bar;
    QPushButton home;

    explicit Strip(int count)
    {
        bar.resize(BarWidth, 36);
        home.setCheckable(true);
        bar.SetHomeButton(&home);
        for (int id = 1; id <= count; ++id)
            bar.AddTab(id, PageTabBar::MaxTabWidth)->setChecked(true);
        // Lays the tabs out at once, so widths and scroll limits can be read straight after
        // construction without waiting for an animation.
        bar.Relayout(false);
    }

    // Returns null when no tab has that id or when the button is not a MyTabButton.
    MyTabButton *Tab(int fileId) const { return qobject_cast<MyTabButton *>(bar.FindButton(fileId)); }
};

// Pixels of the close button's picture drawn in the hover picture's dark stroke (#101828).
int DarkStrokePixels(QWidget *button)
{
    const QImage image = button->grab().toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qAlpha(image.pixel(x, y)) > 128 && qGray(image.pixel(x, y)) < 60;
    return dark;
}

void SendWheel(QWidget *target, int delta, bool *accepted)
{
    // Sends only a vertical angle delta, with no pixel delta, at a point inside the target, with
    // no buttons or modifiers.
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // The flag is cleared first, so afterwards it shows only what the receiver decided.
    event.setAccepted(false);
    QCoreApplication::sendEvent(target, &event);
    *accepted = event.isAccepted();
}
}

class TestPageTabBar : public QObject
{
    Q_OBJECT
private slots:
    void TabsShareTheWidthAndScrollWhenTheyDoNotFit_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("tabWidth");
        QTest::addColumn<int>("viewport");
        QTest::addColumn<bool>("nextAtStart");
        // Room is 800 - 28 (add button); the viewport ends at the last full-width tab.
        QTest::newRow("one tab, full width") << 1 << 250 << 250 << false;
        // Three tabs and two 2-pixel gaps: 3 × 250 + 4 = 754, within the 772 of room, so the
        // viewport shrinks to the tabs.
        QTest::newRow("three tabs, lowered to 250") << 3 << 250 << 754 << false;
        // 5 × 152 + 8 = 768 fits in 772, so no arrow is needed at the start.
        QTest::newRow("five tabs fit exactly") << 5 << 152 << 768 << false;
        // Twelve tabs cannot fit even at 90, so the strip overflows and the next arrow shows from
        // the start.
        QTest::newRow("twelve tabs, raised to 90") << 12 << 90 << 768 << true;
    }
    void TabsShareTheWidthAndScrollWhenTheyDoNotFit()
    {
        QFETCH(int, count);
        QFETCH(int, tabWidth);
        QFETCH(int, viewport);
        QFETCH(bool, nextAtStart);
        Strip strip(count);
        QCOMPARE(strip.bar.GetTabWidth(), tabWidth);
        QCOMPARE(strip.bar.GetVisibleWidth(), viewport);
        strip.bar.ScrollTo(0);
        QCOMPARE(strip.bar.GetNextButton()->isVisibleTo(&strip.bar), nextAtStart);
        QVERIFY(!strip.bar.GetPreviousButton()->isVisibleTo(&strip.bar));

        // Scrolling stops where the last tab ends at the viewport's right edge, and at 0.
        const int total = count * tabWidth + 2 * count - 2;
        strip.bar.ScrollTo(-100000);
        // Scrolling far left clamps at viewport − total, for example 768 − 1102 = −334 for twelve
        // tabs, and at 0 when everything fits.
        QCOMPARE(strip.bar.GetScrollTarget(), qMin(0, viewport - total));
        QCOMPARE(strip.bar.GetPreviousButton()->isVisibleTo(&strip.bar), viewport < total);
        QVERIFY(!strip.bar.GetNextButton()->isVisibleTo(&strip.bar));
        // The arrows get their glyphs when the tabs first overflow; a strip that fits loads no icon font.
        const bool overflowed = nextAtStart || viewport < total;
        QCOMPARE(strip.bar.GetPreviousButton()->text(), overflowed ? QString(QChar(IconHelper::AngleLeft)) : QString());
        QCOMPARE(strip.bar.GetNextButton()->text(), overflowed ? QString(QChar(IconHelper::AngleRight)) : QString());
        // Scrolling far right clamps at 0, the unscrolled position.
        strip.bar.ScrollTo(100000);
        QCOMPARE(strip.bar.GetScrollTarget(), 0);
    }

    void ClosingPicksTheTabToActivate_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("closed");
        QTest::addColumn<int>("activate");
        QTest::addColumn<int>("checkedAfter");
        // Zero in checkedAfter stands for the home button, since tab ids start at 1; −1 in
        // activate means no tab is asked to become active.
        const int home = 0;
        // Closing the current middle tab asks for its left neighbour; closing the current first
        // tab picks the tab that is now first.
        QTest::newRow("current middle: left neighbour") << 3 << 2 << 2 << 1 << 1;
        QTest::newRow("current first: new first") << 3 << 1 << 1 << 2 << 2;
        QTest::newRow("not current: nothing changes") << 3 << 3 << 1 << -1 << 3;
        // Closing the only tab leaves nothing to activate, so the home button is checked instead.
        QTest::newRow("last remaining: home") << 1 << 1 << 1 << -1 << home;
    }
    void ClosingPicksTheTabToActivate()
    {
        QFETCH(int, count);
        QFETCH(int, current);
        QFETCH(int, closed);
        QFETCH(int, activate);
        QFETCH(int, checkedAfter);
        Strip strip(count);
        strip.Tab(current)->setChecked(true);
        // The close request carries the closed id and the id to activate, and the tab is already
        // gone when CloseTab returns.
        QSignalSpy requests(&strip.bar, &PageTabBar::signalTabCloseRequested);
        strip.bar.CloseTab(strip.Tab(closed));
        QCOMPARE(requests.count(), 1);
        QCOMPARE(requests.at(0).at(0).toInt(), closed);
        QCOMPARE(requests.at(0).at(1).toInt(), activate);
        QCOMPARE(strip.bar.Tabs().size(), count - 1);
        QVERIFY(strip.bar.FindButton(closed) == nullptr);
        QAbstractButton *checked = checkedAfter == 0 ? &strip.home : strip.bar.FindButton(checkedAfter);
        QVERIFY(checked && checked->isChecked());
    }

    void CloseTabIgnoresButtonsItDoesNotHold()
    {
        Strip strip(2);
        Strip other(1);
        QPushButton plain;
        QSignalSpy requests(&strip.bar, &PageTabBar::signalTabCloseRequested);
        strip.bar.CloseTab(nullptr);
        strip.bar.CloseTab(&plain);
        // The home button is checkable but is not a tab, so it is ignored, as is a tab held by
        // another bar.
        strip.bar.CloseTab(&strip.home);
        strip.bar.CloseTab(other.Tab(1));
        QCOMPARE(requests.count(), 0);
        QCOMPARE(strip.bar.Tabs().size(), 2);
    }

    void AddButtonHidesAtTwentyTabs()
    {
        Strip strip(PageTabBar::MaxTabs);
        // With MaxTabs tabs the add button is hidden; after one tab closes it shows again,
        // possibly after a delayed relayout that QTRY_VERIFY waits for.
        QVERIFY(!strip.bar.GetAddButton()->isVisibleTo(&strip.bar));
        strip.bar.CloseTab(strip.Tab(5));
        QTRY_VERIFY(strip.bar.GetAddButton()->isVisibleTo(&strip.bar));
    }

    void WheelSwitchesTabsOnlyWhenThereAreSome()
    {
        Strip empty(0);
        QSignalSpy emptySwitches(&empty.bar, &PageTabBar::signalSwitchTab);
        bool accepted = true;
        // With no tabs the wheel event stays unaccepted, so Qt can pass it on to the parent.
        SendWheel(&empty.bar, 120, &accepted);
        QVERIFY(!accepted);
        QCOMPARE(emptySwitches.count(), 0);

        Strip strip(3);
        QSignalSpy switches(&strip.bar, &PageTabBar::signalSwitchTab);
        SendWheel(&strip.bar, 120, &accepted);
        QVERIFY(accepted);
        SendWheel(&strip.bar, -120, &accepted);
        SendWheel(&strip.bar, 0, &accepted);
        QVERIFY(accepted);
        // A positive delta switches by −1 and a negative one by +1; a zero delta is accepted but
        // switches nothing, so three events give two signals.
        QCOMPARE(switches.count(), 2);
        QCOMPARE(switches.at(0).at(0).toInt(), -1);
        QCOMPARE(switches.at(1).at(0).toInt(), 1);
    }

    void TabShowsItsCloseButtonWhileCurrentAndClosesOnMiddleClick()
    {
        Strip strip(2);
        strip.bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip.bar));
        MyTabButton *first = strip.Tab(1);
        MyTabButton *second = strip.Tab(2);
        // A narrow tab with a long name, so the text would run into the close button without the
        // gap.
        first->SetTabWidth(200);
        first->SetTabText(QStringLiteral("一个很长很长很长很长很长很长很长很长很长的文件名称"));
        first->setChecked(true);
        QVERIFY(first->GetCloseButton()->isVisibleTo(first));
        QVERIFY(!second->GetCloseButton()->isVisibleTo(second));
        // The text stops 10 pixels before the close button.
        QCOMPARE(first->TextRect().right(), first->GetCloseButton()->x() - 10);
        // The close button follows the checked state, so checking the second tab hides the first
        // tab's button.
        second->setChecked(true);
        QVERIFY(!first->GetCloseButton()->isVisibleTo(first));

        QSignalSpy closes(first, &MyTabButton::signalClosebtnClicked);
        // A left click only selects the tab. A middle press closes it at once, without waiting for
        // the release, and so does clicking the close button.
        QTest::mouseClick(first, Qt::LeftButton);
        QCOMPARE(closes.count(), 0);
        QTest::mousePress(first, Qt::MiddleButton);
        QCOMPARE(closes.count(), 1);
        first->GetCloseButton()->click();
        QCOMPARE(closes.count(), 2);
    }

    // The close button under the mouse shows the dark hover picture, over its grey one.
    void CloseButtonShowsTheHoverPictureUnderTheMouse()
    {
        Strip strip(1);
        strip.bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip.bar));
        MyTabButton *tab = strip.Tab(1);
        tab->setChecked(true);
        QPushButton *close = tab->GetCloseButton();
        QVERIFY(close->isVisible());
        QWindow *window = strip.bar.windowHandle();
        // A point inside the tab but off the close button, given in bar coordinates because the
        // mouse moves are sent to the window.
        const QPoint away = tab->mapTo(&strip.bar, QPoint(5, 5));
        QTest::mouseMove(window, away);
        QCOMPARE(DarkStrokePixels(close), 0);
        // Moved again while waiting: the new tab still grows to its width and carries the button.
        const auto hover = [&] {
            QTest::mouseMove(window, close->mapTo(&strip.bar, close->rect().center()));
            // Reports whether Qt now counts the button as under the mouse; QTRY_VERIFY calls this
            // until it does or the wait times out.
            return close->underMouse();
        };
        QTRY_VERIFY(hover());
        // The hover picture may be painted a little after the mouse arrives, so the pixel count is
        // polled as well.
        QTRY_VERIFY(DarkStrokePixels(close) > 10);
        QTest::mouseMove(window, away);
        QTRY_VERIFY(!close->underMouse());
        // Leaving brings back the grey picture, which has no dark pixels.
        QTRY_COMPARE(DarkStrokePixels(close), 0);
    }
};

OFD_TEST_MAIN(TestPageTabBar)
#include "tst_pagetabbar.moc"
