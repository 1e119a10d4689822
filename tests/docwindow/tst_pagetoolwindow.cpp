/*
 * Checks how the document window's tool column behaves under the "整理页面" tab, the all-tools entry
 * that leads there, and the convert panel's exports. ToolWindow extends the hosted window with
 * lookups for the tool manager and form, a tab click at the tab's centre, and a test of whether a
 * panel is the one placed in the top tool widget's layout. Prompts and save dialogs are stubbed
 * through static hooks, and each hook is cleared right after use. cleanup waits for the global
 * thread pool, so background work from one test ends before the next window is built.
 */
#include "docwindow/HostedDocumentWindow.h"
#include "support/CorpusFiles.h"
#include "support/TestMain.h"

#include "core/OfdFileDialogs.h"
#include "docwindow/OfdToolManager.h"
#include "docwindow/OfdViewConvert.h"
#include "docwindow/OfdViewMain.h"
#include "docwindow/OfdViewPage.h"
#include "organise/FormPagesMerge.h"

#include <QFrame>
#include <QStackedWidget>
#include <QTabBar>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const int OpenTimeoutMs = 30000;

struct ToolWindow : HostedDocumentWindow
{
    // findChild returns the first tool manager below the window, or null.
    OfdToolManager *Tools() const { return window->findChild<OfdToolManager *>(); }
    const FormOfdView::Form *Form() const { return window->GetForm(); }

    void ClickTab(FormOfdView::MainTab tab) const
    {
        QTabBar *bar = Form()->mainTabBar;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
    }

    // The one panel shown in the tool column.
    bool Shows(QWidget *panel) const
    {
        // A panel counts as shown only when it is visible, parented to topToolWidget and present
        // in that column's layout.
        return panel && panel->isVisible() && panel->parentWidget() == Form()->topToolWidget
            && Form()->verticalLayout_topTool->indexOf(panel) >= 0;
    }
};
} // namespace

class TestPageToolWindow : public QObject
{
    Q_OBJECT

private slots:
    // The test fails if pool threads are still busy after the timeout.
    void cleanup() { QVERIFY(QThreadPool::globalInstance()->waitForDone(OpenTimeoutMs)); }

    // The tab "整理页面" shows the page-organise panel with the undo buttons on its own steps;
    // its requests reach the window, and the first tab brings everything back.
    void OrganiseTabShowsThePagePanel()
    {
        ToolWindow hosted;
        QVERIFY(hosted.active);
        QVERIFY(hosted.Form()->mainTabBar->isTabEnabled(FormOfdView::MainTab_OrganisePages));
        hosted.ClickTab(FormOfdView::MainTab_OrganisePages);
        OfdViewPage *panel = hosted.window->GetPageToolPanel();
        QVERIFY(hosted.Shows(panel));
        // The organise tab switches the tool manager to the tool with id "merge".
        QCOMPARE(hosted.Tools()->CurrentToolId(), QStringLiteral("merge"));
        QVERIFY(hosted.window->findChild<OfdViewMain *>()->isHidden());
        QVERIFY(hosted.Form()->frameUndoRedoWrap->isVisible());
        QVERIFY(!hosted.Form()->btnUndo->isEnabled());

        auto *organiser = qobject_cast<FormPagesMerge *>(hosted.Form()->stackedWidgetPage->currentWidget());
        QVERIFY(organiser);
        QTest::mouseClick(panel->GetForm()->btnPageInsertBlank, Qt::LeftButton);
        // No file is open, so the organiser starts empty and the blank page is its only entry.
        QCOMPARE(organiser->GetEntries().size(), 1);
        QVERIFY(hosted.Form()->btnUndo->isEnabled());
        QCOMPARE(hosted.Form()->btnUndo->toolTip(), QStringLiteral("撤销: 整理页面  (Ctrl+Z)"));

        // The inserted page is a change: leaving at once asks about it all the same.
        QStringList tips;
        // The hook records the prompt's text and answers Discard, so no real dialog blocks the
        // test.
        FormOfdView::SetLeavePromptHook([&tips](FormOfdView *, const QString &tip) {
            tips << tip;
            return FormOfdView::LeaveAnswer_Discard;
        });
        hosted.ClickTab(FormOfdView::MainTab_AllTools);
        // An empty hook puts the real prompt back for later tests.
        FormOfdView::SetLeavePromptHook({});
        QCOMPARE(tips, QStringList(QStringLiteral("整理页面后文档已被修改，是否保存更改？")));
        QVERIFY(hosted.Shows(hosted.window->findChild<OfdViewMain *>()));
        QVERIFY(panel->isHidden());
        QVERIFY(hosted.Form()->frameUndoRedoWrap->isVisible());
        // Back on the tab, the same panel is shown again, not made twice.
        hosted.ClickTab(FormOfdView::MainTab_OrganisePages);
        // Exactly one OfdViewPage exists after the second visit.
        QCOMPARE(hosted.window->findChildren<OfdViewPage *>().size(), 1);
        QVERIFY(hosted.Shows(panel));
    }

    void AllToolsEntryOpensTheOrganiseTab()
    {
        ToolWindow hosted;
        QVERIFY(hosted.active);
        // Found by object name among all the window's children.
        auto *entry = hosted.window->findChild<QToolButton *>(QStringLiteral("btnMergeFiles"));
        QVERIFY(entry && entry->isEnabled());
        QTest::mouseClick(entry, Qt::LeftButton);
        QCOMPARE(hosted.Form()->mainTabBar->currentIndex(), int(FormOfdView::MainTab_OrganisePages));
        QVERIFY(hosted.Shows(hosted.window->GetPageToolPanel()));
    }

    // The convert tool's four buttons run the window's exports, each asking for its file.
    void ConvertPanelRunsTheExports()
    {
        ToolWindow hosted;
        QVERIFY(hosted.active);
        QVERIFY(hosted.window->OpenFile(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"))));
        QVERIFY(hosted.WaitOpenReady(OpenTimeoutMs));
        QVERIFY(hosted.Tools()->switchTool(QStringLiteral("convert")));
        OfdViewConvert *panel = hosted.window->GetConvertPanel();
        QVERIFY(hosted.Shows(panel));
        QStringList asked;
        // Each chooser call records its caption and returns an empty path, so no file is picked.
        SetSaveFileChooser([&asked](QWidget *, const QString &caption, const QString &, const QString &) {
            asked << caption;
            return QString();
        });
        // Hidden buttons are skipped.
        for (QToolButton *button : panel->GetButtons()) {
            if (button->isVisible())
                QTest::mouseClick(button, Qt::LeftButton);
        }
        SetSaveFileChooser({});
        // Four captions, the image export's twice, in button order.
        QCOMPARE(asked, QStringList({"将OFD转换为PDF", "将OFD保存为文本", "将OFD保存为图片", "将OFD保存为图片"}));
    }
};

OFD_TEST_MAIN(TestPageToolWindow)
#include "tst_pagetoolwindow.moc"
