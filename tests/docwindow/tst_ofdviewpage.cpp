/*
 * Tests the page tools panel. PageToolColumn builds an OfdViewPage inside a plain column of 240 by
 * 600, gives it a fresh status, runs InitView, shows the column and records each sender and
 * PageMergeAction pair the panel signals. The tests click every page button, the close button and
 * a disabled delete button. Two pixel counters compare the delete icon's colours before and after
 * it is disabled.
 */
#include "support/TestMain.h"

#include "docwindow/OfdViewPage.h"
#include "organise/PageMergeAction.h"
#include "view/OfdViewStatus.h"

#include <QToolButton>

namespace {
// Created as the window does: inside its tool column, then handed the view state.
struct PageToolColumn
{
    QWidget column;
    OfdViewPage *panel = new OfdViewPage(&column);
    // Each emission in order, with the panel that sent it, so tests can check both who sent the
    // request and what it holds.
    QList<QPair<OfdViewPage *, QSharedPointer<PageMergeAction>>> sent;

    PageToolColumn()
    {
        panel->SetViewStatus(QSharedPointer<OfdViewStatus>::create());
        panel->InitView();
        QObject::connect(panel, &OfdViewPage::signalAction, panel,
                         [this](OfdViewPage *sender, QSharedPointer<PageMergeAction> action) {
                             sent.append({sender, action});
                         });
        column.resize(240, 600);
        column.show();
    }

    QToolButton *Button(const QString &name) const { return panel->findChild<QToolButton *>(name); }
};

// Pixels of the picture whose blue exceeds their red: the disabled icon's blue-grey, never
// the red of the active icon nor a grey Qt makes from it.
int BlueGreyPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // Counts a pixel when blue exceeds red by at least 8 and red is below 235.
            // (200,200,210) counts; (240,240,250) is too light; (150,150,150) has no blue excess.
            if (colour.blue() - colour.red() >= 8 && colour.red() < 235)
                ++count;
        }
    }
    return count;
}

int RedPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // Red must exceed blue by 40 or more: (220,60,60) counts, (150,120,140) does not.
            if (colour.red() - colour.blue() >= 40)
                ++count;
        }
    }
    return count;
}
} // namespace

class TestOfdViewPage : public QObject
{
    Q_OBJECT

private slots:
    void EachButtonSendsItsKindOnce_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("kind");
        QTest::newRow("rotate left") << "btnPageRotateLeft" << int(PageMerge_RotateLeft);
        QTest::newRow("rotate right") << "btnPageRotateRight" << int(PageMerge_RotateRight);
        QTest::newRow("delete") << "btnPageDelete" << int(PageMerge_Delete);
        QTest::newRow("insert blank page") << "btnPageInsertBlank" << int(PageMerge_InsertBlank);
        QTest::newRow("insert document") << "btnPageInsertFile" << int(PageMerge_InsertFile);
        QTest::newRow("merge") << "btnMerge" << int(PageMerge_MergeFiles);
        QTest::newRow("extract") << "btnPageExtract" << int(PageMerge_Extract);
    }
    void EachButtonSendsItsKindOnce()
    {
        QFETCH(QString, button);
        QFETCH(int, kind);
        PageToolColumn tools;
        QVERIFY(QTest::qWaitForWindowExposed(&tools.column));
        QToolButton *target = tools.Button(button);
        // Must also be visible, since a hidden button would not receive the mouse click.
        QVERIFY(target && target->isVisible());
        QTest::mouseClick(target, Qt::LeftButton);
        QCOMPARE(tools.sent.size(), 1);
        QCOMPARE(tools.sent.at(0).first, tools.panel);
        QCOMPARE(tools.sent.at(0).second->kind, kind);
        // A fresh request carries no value: value1 is zero and text is empty.
        QCOMPARE(tools.sent.at(0).second->value1, 0);
        QCOMPARE(tools.sent.at(0).second->text, QString());
        // Every click is a new request.
        QTest::mouseClick(target, Qt::LeftButton);
        QCOMPARE(tools.sent.size(), 2);
        // Compared as pointers, so the second click yields a distinct action object.
        QVERIFY(tools.sent.at(1).second != tools.sent.at(0).second);
    }

    void CloseButtonHidesThePanel()
    {
        PageToolColumn tools;
        QVERIFY(QTest::qWaitForWindowExposed(&tools.column));
        QTest::mouseClick(tools.Button(QStringLiteral("btnCloseToolPanel")), Qt::LeftButton);
        // This close hides the page panel itself and leaves its column visible.
        QVERIFY(tools.panel->isHidden());
        QVERIFY(tools.column.isVisible());
        QVERIFY(tools.sent.isEmpty());
    }

    void DisabledDeleteShowsTheDisabledIcon()
    {
        PageToolColumn tools;
        QVERIFY(QTest::qWaitForWindowExposed(&tools.column));
        QToolButton *remove = tools.Button(QStringLiteral("btnPageDelete"));
        const QImage active = remove->grab().toImage();
        // More than 10 red pixels show the active icon is drawn in red.
        QVERIFY(RedPixels(active) > 10);
        remove->setEnabled(false);
        const QImage disabled = remove->grab().toImage();
        // Once disabled, no red pixel remains and blue-grey ones appear, so the shown icon is not
        // the active one.
        QCOMPARE(RedPixels(disabled), 0);
        QVERIFY(BlueGreyPixels(disabled) > 10);
        // The click on the disabled button sends nothing.
        QTest::mouseClick(remove, Qt::LeftButton);
        QVERIFY(tools.sent.isEmpty());
    }
};

OFD_TEST_MAIN(TestOfdViewPage)
#include "tst_ofdviewpage.moc"
