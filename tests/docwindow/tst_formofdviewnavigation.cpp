/*
 * Drives a FormOfdView held by PagedDocumentWindow through zoom, rotation, page stepping, the
 * page-number box, the view-mode menu and full screen, and checks what reaches OfdViewStatus and
 * the form's controls. Most tests open a built document through paged.Open, then send toolbar
 * actions directly, through CoalesceViewChange, or by clicking and typing into the form. Zoom and
 * rotation requests are expected to pile up on the window's view-change timer and land as one
 * change when it fires, so the tests spy on its timeout instead of sleeping. cleanup waits for the
 * global thread pool so a parse begun by one test cannot finish inside the next.
 */
#include "docwindow/PagedDocumentWindow.h"
#include "support/CorpusFiles.h"
#include "support/TestMain.h"

#include "docwindow/FormOfdView.h"
#include "docwindow/LeftAlignMenu.h"
#include "view/FormPageManage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdDocumentView.h"
#include "view/OfdViewStatus.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QThreadPool>
#include <QToolButton>
#include <QtTest>

namespace {
// Pages in the document most tests open; the expected total "5" and the clamp to page 5 rest on
// it.
const int PageCount = 5;

// Builds a toolbar action with the given id; value goes to Create while param is set afterwards,
// so RotateTo and PageToNum cases put their angle or page in param and ZoomTo cases put the zoom
// in value.
QSharedPointer<MainToolbarAction> Act(int id, int param = 0, double value = 0)
{
    QSharedPointer<MainToolbarAction> action = MainToolbarAction::Create(id, value);
    action->param = param;
    return action;
}

// Finds an entry of the view-mode menu on btnRightSinglePage by exact text; returns null when the
// button has no menu or nothing matches, so callers check before triggering.
QAction *MenuEntry(const FormOfdView *window, const QString &text)
{
    const QMenu *menu = window->GetForm()->btnRightSinglePage->menu();
    for (QAction *entry : menu ? menu->actions() : QList<QAction *>()) {
        if (entry->text() == text)
            return entry;
    }
    return nullptr;
}

// Joins pages per row and continuity into one string, e.g. two per row and not continuous gives "2
// discrete", so a whole layout is compared in one QCOMPARE.
QString Layout(const QSharedPointer<OfdViewStatus> &status)
{
    return QStringLiteral("%1 %2").arg(status->GetPagesPerRow()).arg(status->IsContinuous() ? "continuous" : "discrete");
}

// True only when the page view is back inside the window: not a top-level window, not full screen,
// and the current page of stackedWidgetPage.
bool InWindow(const PagedDocumentWindow &paged)
{
    FormPageManage *view = paged.View();
    return !view->isWindow() && !view->isFullScreen()
        && paged.window->GetForm()->stackedWidgetPage->currentWidget() == view;
}
} // namespace

class TestFormOfdViewNavigation : public QObject
{
    Q_OBJECT

private slots:
    // Waits for pool tasks so a parse queued by one test cannot post its result into the next
    // test's window.
    void cleanup() { QVERIFY(QThreadPool::globalInstance()->waitForDone(PagedDocumentWindow::OpenTimeoutMs)); }

    // Opens a real file and, while it is still parsing, expects zoom, rotation and page requests
    // to be dropped, not held until the parse ends.
    void ViewRequestsWhileParsingAreDropped()
    {
        PagedDocumentWindow paged;
        FormOfdView *window = paged.window;
        const FormOfdView::Form *form = window->GetForm();
        QVERIFY(window->OpenFile(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"))));
        QVERIFY(window->IsParsing());
        QWidget *loading = form->stackedWidgetPage->currentWidget();
        // Whatever index 0 holds, the zoom action must end with the loading page current, so it
        // cannot have brought up the page view.
        form->stackedWidgetPage->setCurrentIndex(0);
        window->DealMainToolbarAction(Act(ToolbarAction_ZoomIn));
        QCOMPARE(form->stackedWidgetPage->currentWidget(), loading);
        // CoalesceViewChange reports the rotation as handled yet arms no timer; after the parse
        // the zoom and rotation are still 1.0 and 0, so nothing sent during the parse is applied
        // later.
        QVERIFY(window->CoalesceViewChange(Act(ToolbarAction_RotateRight)));
        QVERIFY(!paged.ViewChangeTimer()->isActive());
        QVERIFY(!window->DealPageIndexAction(ToolbarAction_PageDown, 0));
        QVERIFY(paged.WaitOpenReady(PagedDocumentWindow::OpenTimeoutMs));
        QVERIFY(!paged.ViewChangeTimer()->isActive());
        QCOMPARE(window->GetViewStatus()->GetZoom(), 1.0);
        QCOMPARE(window->GetViewStatus()->GetRotation(), 0);
        // Once ready, a page step and a null action are not view changes and are refused.
        QVERIFY(!window->CoalesceViewChange(Act(ToolbarAction_PageDown)));
        QVERIFY(!window->CoalesceViewChange({}));
    }

    // Three zoom-in clicks scale the document view's transform at once to 1.25, 1.5 and 2.0 while
    // the status zoom stays 1.0; the timer, at 110 ms for a zoom, then fires once and the status
    // takes the last value, 2.0.
    void QuickZoomsReachThePageViewOnce()
    {
        PagedDocumentWindow paged;
        QVERIFY(paged.Open(PageCount));
        const QSharedPointer<OfdViewStatus> status = paged.window->GetViewStatus();
        auto *docView = paged.View()->findChild<OfdDocumentView *>();
        QVERIFY(docView);
        QSignalSpy applied(paged.ViewChangeTimer(), &QTimer::timeout);
        for (double picture : {1.25, 1.5, 2.0}) {
            paged.window->GetForm()->btnRightZoomIn->click();
            // The picture scales at once; the layout waits.
            QCOMPARE(docView->transform().m11(), picture);
            QCOMPARE(status->GetZoom(), 1.0);
        }
        QCOMPARE(paged.ViewChangeTimer()->interval(), 110);
        QVERIFY(applied.wait());
        QCOMPARE(applied.count(), 1);
        QCOMPARE(status->GetZoom(), 2.0);
    }

    // Steps clamp at the ends of the zoom ladder: 4.0 is the top and 0.01 the bottom; 0.9 lies
    // between steps, so out goes to 0.75 and in to 1.0; ZoomTo with 9.5 is clamped to 4.0.
    void ZoomLadderEdges_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("action");
        QTest::addColumn<double>("expected");
        QTest::newRow("in at the top") << 4.0 << int(ToolbarAction_ZoomIn) << 4.0;
        QTest::newRow("out at the bottom") << 0.01 << int(ToolbarAction_ZoomOut) << 0.01;
        QTest::newRow("out between steps") << 0.9 << int(ToolbarAction_ZoomOut) << 0.75;
        QTest::newRow("in between steps") << 0.9 << int(ToolbarAction_ZoomIn) << 1.0;
        QTest::newRow("to beyond the top") << 1.0 << int(ToolbarAction_ZoomTo) << 4.0;
    }

    void ZoomLadderEdges()
    {
        QFETCH(double, start);
        QFETCH(int, action);
        QFETCH(double, expected);
        PagedDocumentWindow paged;
        QVERIFY(paged.Open(1));
        // ApplyInView sets the start zoom without the timer, so the status holds it at once; the
        // 9.5 sent next matters only for ZoomTo.
        paged.ApplyInView(Act(ToolbarAction_ZoomTo, 0, start));
        QCOMPARE(paged.window->GetViewStatus()->GetZoom(), start);
        QSignalSpy applied(paged.ViewChangeTimer(), &QTimer::timeout);
        QVERIFY(paged.window->CoalesceViewChange(Act(action, 0, 9.5)));
        QVERIFY(applied.wait());
        QCOMPARE(paged.window->GetViewStatus()->GetZoom(), expected);
    }

    // Angles wrap into one turn: left from 0 gives 270, right twice from 270 gives 450 which wraps
    // to 90, and RotateTo with -90 or 450 gives 270 or 90.
    void RotationsCoalesce_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("expected");
        QTest::newRow("left from 0") << 0 << int(ToolbarAction_RotateLeft) << 0 << 1 << 270;
        QTest::newRow("right twice from 270") << 270 << int(ToolbarAction_RotateRight) << 0 << 2 << 90;
        QTest::newRow("to a negative angle") << 0 << int(ToolbarAction_RotateTo) << -90 << 1 << 270;
        QTest::newRow("to a full turn and more") << 0 << int(ToolbarAction_RotateTo) << 450 << 1 << 90;
    }

    void RotationsCoalesce()
    {
        QFETCH(int, start);
        QFETCH(int, action);
        QFETCH(int, param);
        QFETCH(int, times);
        QFETCH(int, expected);
        PagedDocumentWindow paged;
        QVERIFY(paged.Open(1));
        // Open leaves the rotation at 0, so RotateTo is only needed for other starts; the angle
        // travels in param.
        if (start != 0)
            paged.ApplyInView(Act(ToolbarAction_RotateTo, start));
        QCOMPARE(paged.window->GetViewStatus()->GetRotation(), start);
        QSignalSpy applied(paged.ViewChangeTimer(), &QTimer::timeout);
        // Every repeat is taken, but the status must not move until the single timeout, which
        // applies the combined turn.
        for (int i = 0; i < times; ++i)
            QVERIFY(paged.window->CoalesceViewChange(Act(action, param)));
        // A rotation alone settles sooner than a zoom.
        QCOMPARE(paged.ViewChangeTimer()->interval(), 33);
        QCOMPARE(paged.window->GetViewStatus()->GetRotation(), start);
        QVERIFY(applied.wait());
        QCOMPARE(applied.count(), 1);
        QCOMPARE(paged.window->GetViewStatus()->GetRotation(), expected);
    }

    // Checks the page label and box, the buttons' look, and that each button's cursor shows
    // whether a step is possible: arrow at an end, pointing hand otherwise.
    void PageButtonsFollowThePageView()
    {
        PagedDocumentWindow paged;
        QVERIFY(paged.Open(PageCount));
        const FormOfdView::Form *form = paged.window->GetForm();
        QCOMPARE(form->labelRightTotalPages->text(), QStringLiteral("5"));
        QCOMPARE(form->lineEditRightCurrentPage->text(), QStringLiteral("1"));
        QVERIFY(form->btnRightPageUp->isEnabled());
        QCOMPARE(form->btnRightPageUp->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(form->btnRightPageDown->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(form->btnRightPageUp->focusPolicy(), Qt::NoFocus);
        QVERIFY(!form->btnRightPageUp->icon().pixmap(20, 20).isNull());
        QVERIFY(form->btnRightPageUp->icon().cacheKey() != form->btnRightPageDown->icon().cacheKey());

        // On the first page the click is taken and changes nothing.
        QVERIFY(!paged.window->DealPageIndexAction(ToolbarAction_PageUp, 0));
        form->btnRightPageUp->click();
        QCOMPARE(paged.window->GetCurrentPageIndex(), 0);
        QCOMPARE(form->btnRightPageUp->cursor().shape(), Qt::ArrowCursor);

        // The box follows the page view asynchronously, hence QTRY_COMPARE; End jumps to the last
        // page and PageUp steps back one, both keys taken by the window.
        form->btnRightPageDown->click();
        QTRY_COMPARE(form->lineEditRightCurrentPage->text(), QStringLiteral("2"));
        QCOMPARE(form->btnRightPageUp->cursor().shape(), Qt::PointingHandCursor);
        QTest::keyClick(paged.window, Qt::Key_End);
        QTRY_COMPARE(form->lineEditRightCurrentPage->text(), QStringLiteral("5"));
        QCOMPARE(form->btnRightPageDown->cursor().shape(), Qt::ArrowCursor);
        QTest::keyClick(paged.window, Qt::Key_PageUp);
        QTRY_COMPARE(form->lineEditRightCurrentPage->text(), QStringLiteral("4"));
        QCOMPARE(paged.window->GetPageCount(), PageCount);
    }

    // Entered text is trimmed and clamped to 1..5: a non-number and 0 land on page 1, 99999 on
    // page 5, and " 4 " on page 4.
    void PageNumberBoxIsClamped_data()
    {
        QTest::addColumn<int>("startPage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("not a number") << 3 << "abc" << "1";
        QTest::newRow("zero") << 3 << "0" << "1";
        QTest::newRow("zero on the first page") << 1 << "0" << "1";
        QTest::newRow("past the end") << 1 << "99999" << "5";
        QTest::newRow("a page") << 1 << " 4 " << "4";
    }

    void PageNumberBoxIsClamped()
    {
        QFETCH(int, startPage);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        PagedDocumentWindow paged;
        QVERIFY(paged.Open(PageCount));
        QLineEdit *box = paged.window->GetForm()->lineEditRightCurrentPage;
        // PageToNum takes a one-based page in param; the box shows it once the view has moved.
        paged.ApplyInView(Act(ToolbarAction_PageToNum, startPage));
        QTRY_COMPARE(box->text(), QString::number(startPage));
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_COMPARE(box->text(), shown);
        // The window's page index is zero-based, one below the number shown.
        QCOMPARE(paged.window->GetCurrentPageIndex(), shown.toInt() - 1);
    }

    // Each menu entry changes its own layout setting and leaves the others, so the status follows
    // the checked state of the double-page and scroll entries together.
    void ViewModeMenuSendsItsLayouts()
    {
        PagedDocumentWindow paged;
        QVERIFY(paged.Open(PageCount));
        FormOfdView *window = paged.window;
        const QSharedPointer<OfdViewStatus> status = window->GetViewStatus();
        QAction *single = MenuEntry(window, QStringLiteral("单页面视图"));
        QAction *twoUp = MenuEntry(window, QStringLiteral("双页面视图"));
        QAction *scroll = MenuEntry(window, QStringLiteral("滚动查看"));
        QVERIFY(single && twoUp && scroll);
        // Every entry other than a separator must carry an icon; the failing entry's text is
        // printed.
        for (const QAction *entry : window->GetForm()->btnRightSinglePage->menu()->actions())
            QVERIFY2(entry->isSeparator() || !entry->icon().pixmap(20, 20).isNull(), qPrintable(entry->text()));
        QVERIFY(single->isChecked());
        QVERIFY(!twoUp->isChecked());

        // Single always gives one per row, not continuous; scroll gives continuous, with two per
        // row only while the double-page entry is checked, as the later "1 continuous" after
        // unchecking it shows.
        twoUp->trigger();
        QCOMPARE(Layout(status), QStringLiteral("2 discrete"));
        scroll->trigger();
        QCOMPARE(Layout(status), QStringLiteral("2 continuous"));
        single->trigger();
        QCOMPARE(Layout(status), QStringLiteral("1 discrete"));
        // The entries toggle on their own: the double-page mark stays and still decides.
        QVERIFY(twoUp->isChecked());
        scroll->trigger();
        QCOMPARE(Layout(status), QStringLiteral("2 continuous"));
        twoUp->trigger();
        scroll->trigger();
        QCOMPARE(Layout(status), QStringLiteral("1 continuous"));

        // The fit-width entry goes through the view-change timer, hence the wait; its zoom must
        // equal what the page view computes for FitWidth.
        MenuEntry(window, QStringLiteral("适合宽度"))->trigger();
        QTRY_COMPARE(status->GetZoom(), paged.View()->ComputeFitZoom(ToolbarAction_FitWidth));

        // The main window sets the controls up again; nothing is doubled.
        window->BuildViewModeMenu();
        // One menu and one named timer after the rebuild show BuildViewModeMenu does not add a
        // second of either.
        QCOMPARE(window->findChildren<LeftAlignMenu *>().size(), 1);
        QCOMPARE(window->findChildren<QTimer *>(QStringLiteral("viewChangeTimer")).size(), 1);
    }

    // F11, the full-screen menu entry and the FullScreen action each turn the page view into a
    // full-screen top-level still parented to the window; Escape or F11 in it, or
    // ShowPageView(false), put it back, and ShowPageView(true) while full screen keeps it so.
    void FullScreenRoundTrips()
    {
        PagedDocumentWindow paged;
        QVERIFY(paged.Open(2));
        FormOfdView *window = paged.window;
        FormPageManage *view = paged.View();
        QVERIFY(InWindow(paged));

        QTest::keyClick(window, Qt::Key_F11);
        QVERIFY(view->isWindow());
        QVERIFY(view->isFullScreen());
        QCOMPARE(view->parent(), static_cast<QObject *>(window));
        QTest::keyClick(view, Qt::Key_Escape);
        QVERIFY(InWindow(paged));

        MenuEntry(window, QStringLiteral("全屏"))->trigger();
        QVERIFY(view->isFullScreen());
        // F11 is sent to the view itself, so it must be the active window first.
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view));
        QTest::keyClick(view, Qt::Key_F11);
        QVERIFY(InWindow(paged));

        window->DealMainToolbarAction(Act(ToolbarAction_FullScreen));
        QVERIFY(view->isFullScreen());
        window->ShowPageView(true);
        QVERIFY(view->isFullScreen());
        // A second ShowPageView(false) must leave the view in the window, not move it out again.
        window->ShowPageView(false);
        window->ShowPageView(false);
        QVERIFY(InWindow(paged));

        // Escape in the page view in the window changes nothing.
        QTest::keyClick(view, Qt::Key_Escape);
        QVERIFY(InWindow(paged));
    }

    // Expects LeftAlignMenu to ignore the popup point and sit left of its button with a 4 px gap,
    // vertically centred on a point 16 px below the button's top, half its 32 px height.
    void ViewModeMenuOpensLeftOfItsButton()
    {
        QWidget host;
        host.resize(400, 300);
        auto *button = new QToolButton(&host);
        button->setGeometry(300, 120, 32, 32);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        LeftAlignMenu menu(button);
        menu.addAction(QStringLiteral("单页面视图"));
        menu.addAction(QStringLiteral("双页面视图"));
        menu.popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        const QPoint buttonTopLeft = button->mapToGlobal(QPoint(0, 0));
        // x is the button's left edge minus the menu width minus 4; y is the button's top plus 16
        // minus half the menu height.
        QCOMPARE(menu.x(), buttonTopLeft.x() - menu.width() - 4);
        QCOMPARE(menu.y(), buttonTopLeft.y() + 16 - menu.height() / 2);
        menu.close();
    }
};

OFD_TEST_MAIN(TestFormOfdViewNavigation)

#include "tst_formofdviewnavigation.moc"
