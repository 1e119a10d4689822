/*
 * Checks a document window that holds no document: the widgets it builds, the sizes and order of
 * its tool tabs, which controls start disabled, how the side area collapses on first show, how the
 * top bar gives way as the window narrows, its keys and its titles. ShowCollapsed shows a window
 * and waits until the splitter's second pane has shrunk to the 48-pixel button column. TopBarHost
 * places the window inside a plain parent widget so that only the resize given here sets its
 * width. init clears the recorded messages before each test.
 */
#include "support/TestMain.h"

#include "docwindow/FormOfdView.h"
#include "docwindow/OfdToolManager.h"
#include "view/OfdViewStatus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>

namespace {
// The window shown at a size of its own, once its side area has collapsed to the button
// column; null when it did not.
QSplitter *ShowCollapsed(FormOfdView &window)
{
    // The size is set before showing so that the collapse is measured at a known width, with room
    // left for the document pane.
    window.resize(1000, 700);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return nullptr;
    auto *splitter = window.findChild<QSplitter *>();
    // Pane 1 is areaBottom_Left (see BottomAreaRunsToolsDocumentThenSide) and 48 is the fixed
    // width of leftBarEnum; value(1) gives 0 when the pane is missing, so the wait times out and
    // null comes back.
    return splitter && QTest::qWaitFor([splitter] { return splitter->sizes().value(1) == 48; }) ? splitter : nullptr;
}
// A document window 1400 wide as a child, as in the main window's stack, so that no minimum
// size of its own holds it wide.
struct TopBarHost
{
    QWidget host;
    // The initializer takes &host, so host must be declared first; the window is a Qt child of
    // host and is deleted with it.
    FormOfdView *window = new FormOfdView(&host);

    bool Show()
    {
        host.resize(1400, 600);
        // The child sits in no layout, so it does not follow the host's size and is resized on its
        // own.
        window->resize(1400, 600);
        host.show();
        return QTest::qWaitForWindowExposed(&host);
    }
};
} // namespace

// The window as it stands before any document: its widgets, keys, fitting and titles.
class TestFormOfdView : public QObject
{
    Q_OBJECT

private slots:
    void init() { RecordingNotifier::Current()->messages.clear(); }

    void ObjectNamesAreThere_data()
    {
        QTest::addColumn<QString>("name");
        // Each name becomes its own data row, so a missing widget is reported by name rather than
        // stopping at the first failure.
        for (const char *name :
             {"widgetTopBar", "mainTabBar", "frameUndoSep", "frameUndoRedoWrap", "btnUndo", "btnRedo", "searchText",
              "btnTextSearch", "btnFileCreate", "btnFilePrint", "btnFileSave", "btnDocProperty", "btnAIAssistant", "widgetLine",
              "areaBottom", "areaTop", "topToolWidget", "areaBottom_Right", "stackedWidgetPage", "page_3", "page_4",
              "areaBottom_Left", "leftBarView", "scrollAreaLeftBar", "scrollAreaWidgetContents",
              "stackedWidgetLeftBar", "leftBarEnum", "btnOutline", "btnThumb", "btnCustomFlag", "btnPageBookmark",
              "btnAnnotation", "btnPageLayer", "btnAttachment", "lineEditRightCurrentPage", "labelRightTotalPages",
              "btnRightPageUp", "btnRightPageDown", "btnRightRotate", "btnRightSinglePage", "btnRightZoomIn",
              "labelRightZoom", "btnRightZoomOut"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void ObjectNamesAreThere()
    {
        QFETCH(QString, name);
        FormOfdView window;
        QCOMPARE(window.objectName(), QStringLiteral("FormOfdView"));
        QVERIFY(window.findChild<QWidget *>(name));
    }

    void BottomAreaRunsToolsDocumentThenSide()
    {
        FormOfdView window;
        const FormOfdView::Form *form = window.GetForm();
        auto *splitter = window.findChild<QSplitter *>();
        QVERIFY(splitter);
        QCOMPARE(splitter->widget(0), form->areaBottom_Right);
        QCOMPARE(splitter->widget(1), form->areaBottom_Left);
        // The tool area beside the document has a fixed width of 241 pixels, and the button column
        // is pinned to 48 by equal minimum and maximum widths.
        QCOMPARE(form->topToolWidget->width(), 241);
        QCOMPARE(form->leftBarEnum->minimumWidth(), 48);
        QCOMPARE(form->leftBarEnum->maximumWidth(), 48);
        QCOMPARE(form->stackedWidgetPage->count(), 2);
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    }

    void ToolTabsKeepTheirOrderAndSize()
    {
        FormOfdView window;
        QTabBar *bar = window.GetForm()->mainTabBar;
        // The expected order; index 0 must also be MainTab_AllTools, the tab current on a new
        // window.
        const QStringList texts = {"所有工具", "编辑", "整理页面", "电子签名", "审阅", "转换"};
        QCOMPARE(bar->count(), texts.size());
        QCOMPARE(bar->currentIndex(), int(FormOfdView::MainTab_AllTools));
        for (int i = 0; i < texts.size(); ++i) {
            QCOMPARE(bar->tabText(i), texts.at(i));
            const QSize hint = bar->tabRect(i).size();
            QVERIFY(hint.width() >= 72);
            // Each tab needs its text's advance plus 52 pixels: a text 40 pixels wide needs a tab
            // at least 92 wide, while very short texts are held at the 72-pixel floor instead.
            QVERIFY(hint.width() >= bar->fontMetrics().horizontalAdvance(texts.at(i)) + 52);
            QVERIFY(hint.height() >= 48);
        }
    }

    // The tabs' sizes are kept between layouts: a new text, a larger font or a tab taken away
    // must still give each tab room for its text.
    void ToolTabsFollowTextFontAndCount()
    {
        FormOfdView window;
        QTabBar *bar = window.GetForm()->mainTabBar;
        const auto fits = [bar] {
            for (int i = 0; i < bar->count(); ++i) {
                const int needed = bar->fontMetrics().horizontalAdvance(bar->tabText(i)) + 52;
                if (bar->tabRect(i).width() < needed)
                    return false;
            }
            return true;
        };
        QVERIFY(fits());
        const int narrow = bar->tabRect(1).width();
        bar->setTabText(1, QStringLiteral("编辑页面内容与图片"));
        QVERIFY(bar->tabRect(1).width() > narrow);
        QVERIFY(fits());
        QFont larger = bar->font();
        larger.setPixelSize(28);
        bar->setFont(larger);
        QVERIFY(fits());
        bar->removeTab(0);
        QCOMPARE(bar->tabText(0), QStringLiteral("编辑页面内容与图片"));
        QVERIFY(fits());
    }

    void MissingSubsystemsLeaveTheirButtonsDisabled()
    {
        FormOfdView window;
        const FormOfdView::Form *f = window.GetForm();
        for (QWidget *button : {f->btnOutline, f->btnThumb, f->btnCustomFlag, f->btnPageBookmark, f->btnAnnotation,
                                f->btnPageLayer, f->btnAttachment, f->btnAIAssistant, f->btnUndo, f->btnRedo})
            QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
        // A click on a disabled side button by its key does nothing and breaks nothing.
        f->btnThumb->click();
    }

    void NavigationControlsFollowReadiness()
    {
        FormOfdView window;
        const FormOfdView::Form *f = window.GetForm();
        // While no page has loaded, each control is disabled and shows a loading tooltip; once
        // ready, each shows its action and shortcut.
        const QList<QPair<QWidget *, QString>> controls = {{f->btnRightZoomIn, "放大 (Ctrl++)"},
                                                           {f->btnRightZoomOut, "缩小 (Ctrl+-)"},
                                                           {f->btnTextSearch, "查找 (Ctrl+F)"},
                                                           {f->btnRightRotate, "旋转 (Ctrl+Shift+R)"}};
        for (const auto &control : controls) {
            QVERIFY(!control.first->isEnabled());
            QCOMPARE(control.first->toolTip(), QStringLiteral("正在加载首页..."));
        }
        // Without a page view nothing else holds them back.
        window.SetNavigationControlsReady(true);
        for (const auto &control : controls) {
            QVERIFY(control.first->isEnabled());
            QCOMPARE(control.first->toolTip(), control.second);
        }
    }

    void FirstShowCollapsesTheSideArea()
    {
        FormOfdView window;
        QSplitter *splitter = ShowCollapsed(window);
        QVERIFY(splitter);
        // The tool panel, built once the window is shown, is in place before the user drags.
        QTRY_VERIFY(!window.findChild<OfdToolManager *>()->CurrentToolId().isEmpty());
        // Setting the sizes stands for the user dragging the handle; after hiding and showing
        // again the widened sizes must stay, so only the first show collapses the side area.
        splitter->setSizes({700, 300});
        const QList<int> widened = splitter->sizes();
        window.hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Lets any layout queued by the second show run before the sizes are compared.
        QCoreApplication::processEvents();
        QCOMPARE(splitter->sizes(), widened);
    }

    // The line between the document and the side area is light grey, also under the theme's
    // application style sheet.
    void SplitterHandleIsGrey_data()
    {
        QTest::addColumn<QString>("appSheet");
        QTest::newRow("no sheet") << QString();
        QTest::newRow("theme-like sheet") << QStringLiteral("QWidget { color: #323232; font-size: 10pt; }");
    }
    void SplitterHandleIsGrey()
    {
        QFETCH(QString, appSheet);
        // The sheet is set for the whole application; the inner block destroys the window before
        // the sheet is reset at the end.
        qApp->setStyleSheet(appSheet);
        {
            FormOfdView window;
            QSplitter *splitter = ShowCollapsed(window);
            QVERIFY(splitter);
            QWidget *handle = splitter->handle(1);
            QVERIFY(handle->isVisible());
            // The handle grabs a few pixels but shows only its middle one.
            const QRect line = handle->contentsRect();
            // The handle's contents rectangle is one pixel wide, the visible line inside the wider
            // grab area.
            QCOMPARE(line.width(), 1);
            const QImage shot = window.grab().toImage();
            const QPoint probe = handle->mapTo(&window, line.center());
            QCOMPARE(shot.pixelColor(probe).name(), QStringLiteral("#e0e0e0"));
            // Two pixels to the right of the line the colour differs, so the grey covers the
            // middle line rather than the whole handle.
            QVERIFY(shot.pixelColor(probe + QPoint(2, 0)).name() != QStringLiteral("#e0e0e0"));
        }
        qApp->setStyleSheet(QString());
    }

    // Narrowing the window goes from normal spacing to compact spacing to scrolling tabs, never back.
    void TopBarGivesWayInSteps()
    {
        TopBarHost host;
        QVERIFY(host.Show());
        FormOfdView *window = host.window;
        const FormOfdView::Form *f = window->GetForm();
        enum Step { Normal, Compact, Scrolling };
        QList<Step> steps;
        // Steps of 4 pixels from 1400 down to 300 give 276 widths; a step is recorded only when it
        // differs from the previous one, so the exact list Normal, Compact, Scrolling shows that
        // each stage appears once, in that order, with no return.
        for (int width = 1400; width >= 300; width -= 4) {
            window->resize(width, 600);
            QCOMPARE(f->widgetTopBar->width(), width);
            const bool scrolling = f->mainTabBar->usesScrollButtons();
            const int spacing = f->horizontalLayout_topBar->spacing();
            if (!scrolling) {
                QCOMPARE(f->mainTabBar->minimumWidth(), f->mainTabBar->maximumWidth());
                // Before scrolling sets in, the search box is capped at 120 pixels with normal
                // spacing of 8 and at 96 with compact spacing.
                QCOMPARE(f->searchText->maximumWidth(), spacing == 8 ? 120 : 96);
            }
            const Step step = scrolling ? Scrolling : spacing == 8 ? Normal : Compact;
            if (steps.isEmpty() || steps.last() != step)
                steps.append(step);
        }
        QCOMPARE(steps, QList<Step>({Normal, Compact, Scrolling}));
        // At the narrowest width the tab bar may shrink to nothing while the search box keeps a
        // 56-pixel minimum.
        QCOMPARE(f->mainTabBar->minimumWidth(), 0);
        QCOMPARE(f->searchText->minimumWidth(), 56);
    }

    // Style changes made one after another before the event loop turns are all served: the tabs
    // are fitted again to the font set last, each time.
    void TopBarFollowsEveryStyleChange()
    {
        TopBarHost host;
        QVERIFY(host.Show());
        FormOfdView *window = host.window;
        QTabBar *bar = window->GetForm()->mainTabBar;
        QTRY_VERIFY(!bar->usesScrollButtons() && bar->minimumWidth() == bar->maximumWidth());
        int width = bar->minimumWidth();
        for (int round = 0; round < 2; ++round) {
            window->setStyleSheet(QStringLiteral("QTabBar { font-size: 20px; }"));
            // Two sheets are set before the event loop turns; only the last font (22 px, then 26
            // px) must decide the width, which has to grow past the previous round's and stay
            // fixed with equal minimum and maximum.
            window->setStyleSheet(QStringLiteral("QTabBar { font-size: %1px; }").arg(22 + 4 * round));
            QTRY_VERIFY(bar->minimumWidth() > width);
            QCOMPARE(bar->maximumWidth(), bar->minimumWidth());
            width = bar->minimumWidth();
        }
    }

    void CloseKeyClosesTheDocument()
    {
        FormOfdView window;
        QSignalSpy closing(&window, &FormOfdView::signalCloseFile);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QKeySequence close(QKeySequence::Close);
        QVERIFY(!close.isEmpty());
        QTest::keySequence(&window, close);
        // The close key emits one signal carrying the window itself; the window stays visible
        // because closing is left to whoever receives the signal.
        QCOMPARE(closing.count(), 1);
        QCOMPARE(closing.at(0).at(0).value<FormOfdView *>(), &window);
        QVERIFY(window.isVisible());
    }

    void FindKeySelectsTheSearchBox()
    {
        FormOfdView window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QLineEdit *box = window.GetForm()->searchText;
        box->setText(QStringLiteral("发票"));
        // Clearing the selection first means the selected text afterwards can only come from the
        // Find key.
        box->deselect();
        QTest::keySequence(&window, QKeySequence(QKeySequence::Find));
        QVERIFY(box->hasFocus());
        QCOMPARE(box->selectedText(), QStringLiteral("发票"));
    }

    void ViewKeysWithoutDocumentDoNothing()
    {
        FormOfdView window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        for (int key : {Qt::Key_PageDown, Qt::Key_End, Qt::Key_Down, Qt::Key_Right})
            QTest::keyClick(&window, Qt::Key(key));
        // With no document, the navigation keys and Ctrl+R change nothing: rotation stays 0 and
        // the window stays empty.
        QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(window.GetViewStatus()->GetRotation(), 0);
        QCOMPARE(window.GetOpenState(), FormOfdView::OpenState_Empty);
    }

    void TitlesShortenAndMark_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        // Thirty characters is the longest name shown whole; a longer one keeps its first thirty
        // followed by "...".
        const QString thirty = QString(30, QLatin1Char('a'));
        QTest::newRow("short") << "/d/发票.ofd" << false << 0 << " 发票 ";
        QTest::newRow("exactly 30") << "/d/" + thirty + ".ofd" << false << 0 << " " + thirty + " ";
        // A modified document gets "*" after the name; every title is padded with one space on
        // each side.
        QTest::newRow("31 cut, modified") << "/d/" + thirty + "b.x.ofd" << true << 0 << " " + thirty + "...* ";
        // Kind 1 opens in double-layer mode and prefixes the name with "双层:".
        QTest::newRow("double layer") << "/d/scan.ofd" << false << 1 << " 双层:  scan ";
    }
    void TitlesShortenAndMark()
    {
        QFETCH(QString, path);
        QFETCH(bool, modified);
        QFETCH(int, kind);
        QFETCH(QString, title);
        FormOfdView window;
        window.SetDocKind(kind);
        QCOMPARE(window.GetViewStatus()->GetOpenMode(), kind);
        window.SetDisplayName(path);
        QSignalSpy marked(&window, &FormOfdView::SignalFileModifyStat);
        window.GetViewStatus()->SetFileModified(modified);
        // The modified signal fires only when the flag changes, so setting false on a new window
        // emits nothing.
        QCOMPARE(marked.count(), modified ? 1 : 0);
        QCOMPARE(window.GetDisplayTitle(), title);
    }

    void DocumentNameFallsBackWhenUnnamed_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        // An empty path, a folder alone or a blank name all fall back to the placeholder; a real
        // name keeps its suffix.
        QTest::newRow("none") << QString() << "未命名文档";
        QTest::newRow("folder only") << "/d/" << "未命名文档";
        QTest::newRow("blank name") << "/d/  " << "未命名文档";
        QTest::newRow("named") << "/d/发票.ofd" << "发票.ofd";
    }
    void DocumentNameFallsBackWhenUnnamed()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        FormOfdView window;
        window.SetDisplayName(path);
        QCOMPARE(window.GetDocumentName(), name);
    }
};

OFD_TEST_MAIN(TestFormOfdView)
#include "tst_formofdview.moc"
