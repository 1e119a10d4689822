#include "support/CorpusFiles.h"
#include "support/EventWait.h"
#include "support/MainWindowRig.h"
#include "support/TestMain.h"

#include "app/MainWindow.h"
#include "docwindow/FormOfdView.h"
#include "docwindow/OfdToolManager.h"
#include "docwindow/OfdViewMain.h"
#include "view/FormPageManage.h"
#include "view/OfdViewStatus.h"

#include <QTabBar>
#include <QToolButton>
#include <QtTest>

// A document opened into the main window shows its first page before the window builds its
// all-tools panel, which follows at once; a tab clicked while the document loads stays chosen.
class TestStartupToolPanel : public QObject, MainWindowRig
{
    Q_OBJECT

    QString Tool() const { return view->findChild<OfdToolManager *>()->CurrentToolId(); }

    // Opens the invoice without waiting; false when no document window takes it.
    bool StartOpening()
    {
        const QString path = Copy(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd")));
        if (path.isEmpty() || !window->OpenFile(path))
            return false;
        view = window->CurrentDocumentView();
        return view != nullptr;
    }

private slots:
    void init() { QVERIFY(Show()); }
    void cleanup() { QVERIFY(Close()); }

    void PanelFollowsTheFirstPageAndTakesClicks()
    {
        QVERIFY(StartOpening());
        bool ready = false;
        bool panelAtFirstPage = true;
        connect(view, &FormOfdView::SignalFirstPageReady, this, [&] {
            ready = true;
            panelAtFirstPage = view->findChild<OfdViewMain *>() != nullptr;
        });
        QVERIFY(EventWait::Until([&ready] { return ready; }, OpenTimeoutMs));
        QVERIFY(!panelAtFirstPage);
        QVERIFY(EventWait::Until([this] {
            const OfdViewMain *panel = view->findChild<OfdViewMain *>();
            return panel && panel->isVisible();
        }));
        QCOMPARE(Tool(), QStringLiteral("pan"));
        QCOMPARE(view->GetForm()->mainTabBar->currentIndex(), int(FormOfdView::MainTab_AllTools));
        // Its entries work as soon as it is there: "整理页面" opens the organiser's tab.
        auto *organise = view->findChild<OfdViewMain *>()->findChild<QToolButton *>(QStringLiteral("btnMergeFiles"));
        QVERIFY(organise && organise->isVisible());
        QTest::mouseClick(organise, Qt::LeftButton);
        QTRY_COMPARE(Tool(), QStringLiteral("merge"));
    }

    void TabChosenWhileLoadingStays()
    {
        QVERIFY(StartOpening());
        QVERIFY(view->GetOpenState() != FormOfdView::OpenState_Ready);
        ClickTab(FormOfdView::MainTab_Sign);
        QCOMPARE(Tool(), QStringLiteral("sign"));
        QVERIFY(EventWait::Until([this] { return view->GetOpenState() == FormOfdView::OpenState_Ready; }, OpenTimeoutMs));
        // The first page's frame, after which the panel would have come.
        QVERIFY(EventWait::Until([this] { return Pages() && Pages()->GetViewStatus()->IsFirstPageShown(); }));
        QCoreApplication::processEvents();
        QCOMPARE(Tool(), QStringLiteral("sign"));
        QCOMPARE(view->GetForm()->mainTabBar->currentIndex(), int(FormOfdView::MainTab_Sign));
        const OfdViewMain *panel = view->findChild<OfdViewMain *>();
        QVERIFY(!panel || !panel->isVisible());
    }
};

OFD_TEST_MAIN(TestStartupToolPanel)
#include "tst_startuptoolpanel.moc"
