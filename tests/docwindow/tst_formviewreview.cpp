/*
 * Drives the review tool panel by clicking its tool buttons and checks what it emits. View-type
 * buttons send one set-view-type toolbar action through signalAction, while the remove and
 * visibility buttons emit their own signals. The Panel fixture collects those actions, gives the
 * panel a view status before InitView and shows it; tests then change the status's view type and
 * call UpdateActionState to see which button is checked.
 */
#include "support/TestMain.h"

#include "docwindow/FormViewReview.h"
#include "view/MainToolbarAction.h"
#include "view/OfdViewStatus.h"

#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {

struct Panel
{
    Panel()
    {
        // Connected before InitView, so any action sent while the view is built is also collected.
        QObject::connect(&panel, &OfdViewBase::signalAction, &panel,
                         [this](const QSharedPointer<MainToolbarAction> &action) { actions.append(action); });
        panel.SetViewStatus(status);
        panel.InitView();
        panel.show();
    }

    QToolButton *Button(const QString &name) const { return panel.findChild<QToolButton *>(name); }

    // Declared before the panel, so the status is built first and outlives the panel, which is
    // destroyed first.
    QSharedPointer<OfdViewStatus> status = QSharedPointer<OfdViewStatus>::create();
    FormViewReview panel;
    QList<QSharedPointer<MainToolbarAction>> actions;
};

} // namespace

class TestFormViewReview : public QObject
{
    Q_OBJECT

private slots:
    void ToolButtonsSendTheirViewType_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("viewType");
        QTest::newRow("hand") << "btnHand" << int(OfdViewType_Hand);
        QTest::newRow("text") << "btnText" << int(OfdViewType_TextSelect);
        QTest::newRow("memo") << "btnReview" << 21;
        QTest::newRow("row small") << "btnReviewRowSmall" << 27;
        QTest::newRow("forward") << "btnReviewForward" << 29;
        QTest::newRow("select") << "btnSelect" << int(OfdViewType_AnnotSelect);
    }
    void ToolButtonsSendTheirViewType()
    {
        QFETCH(QString, button);
        QFETCH(int, viewType);
        Panel panel;
        QTest::mouseClick(panel.Button(button), Qt::LeftButton);
        QCOMPARE(panel.actions.size(), 1);
        const QSharedPointer<MainToolbarAction> action = panel.actions.first();
        QCOMPARE(action->type, int(ToolbarAction_SetViewType));
        QCOMPARE(action->param, viewType);
        // The clicked view-type button is left checked.
        QVERIFY(panel.Button(button)->isChecked());
    }

    // The other buttons send only their own signal and check nothing.
    void CommandButtons()
    {
        Panel panel;
        QSignalSpy removed(&panel.panel, &FormViewReview::signalRemove);
        QSignalSpy cleared(&panel.panel, &FormViewReview::signalRemoveAll);
        QSignalSpy kept(&panel.panel, &FormViewReview::signalVisible);
        QTest::mouseClick(panel.Button("btnRemove"), Qt::LeftButton);
        QTest::mouseClick(panel.Button("btnRemoveAll"), Qt::LeftButton);
        // Each remove button emits its own signal once and sends no toolbar action.
        QCOMPARE(removed.size(), 1);
        QCOMPARE(cleared.size(), 1);
        QVERIFY(panel.actions.isEmpty());
        // The text-select button is checked at start and stays checked through the remove clicks.
        QVERIFY(panel.Button("btnText")->isChecked());
        QTest::mouseClick(panel.Button("btnVisible"), Qt::LeftButton);
        QTest::mouseClick(panel.Button("btnVisible"), Qt::LeftButton);
        QCOMPARE(kept.size(), 2);
        // The second argument of signalVisible carries the new checked state: true on the first
        // click, false on the second.
        QCOMPARE(kept.at(0).at(1).toBool(), true);
        QCOMPARE(kept.at(1).at(1).toBool(), false);
        // Setting the checked state from code checks the button without emitting signalVisible
        // again.
        panel.panel.SetVisibleChecked(true);
        QVERIFY(panel.Button("btnVisible")->isChecked());
        QCOMPARE(kept.size(), 2);
    }

    // The button of the view status's type is checked; a type without a button changes nothing.
    void FollowsTheViewType()
    {
        Panel panel;
        panel.status->SetViewType(OfdViewType_Hand);
        panel.panel.UpdateActionState();
        QVERIFY(panel.Button("btnHand")->isChecked());
        QVERIFY(!panel.Button("btnVisible")->isChecked());
        panel.status->SetViewType(OfdViewType_ReviewLast);
        panel.panel.UpdateActionState();
        // The ReviewLast view type is shown on the forward button.
        QVERIFY(panel.Button("btnReviewForward")->isChecked());
        QVERIFY(!panel.Button("btnHand")->isChecked());
        panel.status->SetViewType(OfdViewType_Pen);
        panel.panel.UpdateActionState();
        // Pen has no button here, so the forward button stays checked.
        QVERIFY(panel.Button("btnReviewForward")->isChecked());
        panel.panel.SetButtonsEnabled(false);
        // Disabling the buttons reaches the remove-all button too.
        QVERIFY(!panel.Button("btnRemoveAll")->isEnabled());
    }
};

OFD_TEST_MAIN(TestFormViewReview)
#include "tst_formviewreview.moc"
