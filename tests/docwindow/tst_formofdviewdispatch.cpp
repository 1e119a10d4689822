/*
 * Checks that FormOfdView routes each main toolbar action id, named command, search trigger and
 * outline destination to the handler that owns it. The results are read back from the view status,
 * the page view, the file-dialog hooks, the notifier or the warning log. Each test function or row
 * builds its own PagedDocumentWindow opened with a page count. EveryActionIdReachesItsHandler runs
 * an optional setup action and installs hooks that record instead of showing anything. It then
 * dispatches under a WarningCapture, removes the hooks, waits for the view-change timer and checks
 * the row's Probe. WarningCapture reaches its list through one static pointer, so only one may be
 * alive at a time. cleanup waits on the global thread pool so background work from one row ends
 * before the next starts.
 */
#include "docwindow/PagedDocumentWindow.h"
#include "support/WatermarkFixtures.h"
#include "support/TestMain.h"

#include "core/OfdFileDialogs.h"
#include "core/ShellServices.h"
#include "docwindow/FormOfdView.h"
#include "model/OfdFileManage.h"
#include "model/OfdOuline_ActionEventGoto.h"
#include "model/OfdOutlineAction.h"
#include "model/OfdOutlineElem.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdViewStatus.h"

#include <QLineEdit>
#include <QPushButton>
#include <QThreadPool>
#include <QtTest>

using ActionPtr = QSharedPointer<MainToolbarAction>;
// Registered so that ActionPtr can be a QTest data column and travel in a QVariant.
Q_DECLARE_METATYPE(ActionPtr)

namespace {
// Five pages give the navigation rows distinct answers from the third page: first 0, previous 1,
// next 3, last 4.
const int PageCount = 5;

// Create sets the action id and its value, then param and text are filled in; Act(5, 0, 1.5) is
// action 5 carrying 1.5.
ActionPtr Act(int id, int param = 0, double value = 0, const QString &text = QString())
{
    ActionPtr action = MainToolbarAction::Create(id, value);
    action->param = param;
    action->text = text;
    return action;
}

// The warnings written while it lives, kept from the test log.
struct WarningCapture
{
    // Static because the handler below is a captureless lambda, which is what lets it convert to
    // the QtMessageHandler function pointer, so it cannot reach the instance.
    static QStringList *lines;
    QStringList captured;
    QtMessageHandler previous;

    WarningCapture()
    {
        lines = &captured;
        // Only warnings are kept. Nothing is passed on to the previous handler, so every message,
        // whatever its type, stays out of the test log while a capture lives.
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtWarningMsg && lines)
                lines->append(text);
        });
    }
    ~WarningCapture()
    {
        // The previous handler comes back before the pointer is cleared. A nested capture would
        // clear the pointer on destruction and stop the outer one.
        qInstallMessageHandler(previous);
        lines = nullptr;
    }
    // Counts the captured warnings that contain the "[FormOfdView::" marker; Probe_Quiet rows and
    // the quiet tests expect none.
    int WindowLines() const { return captured.filter(QStringLiteral("[FormOfdView::")).size(); }
};
QStringList *WarningCapture::lines = nullptr;

// What each row reads back after its action.
enum Probe {
    Probe_ViewType,
    Probe_Zoom,
    Probe_FitZoom,
    Probe_Rotation,
    Probe_Layout,
    Probe_FullScreen,
    Probe_Search,
    Probe_Capture,
    Probe_Page,
    // The save dialog asked, as "caption|filter"; empty when none was asked.
    Probe_SaveDialog,
    Probe_CloseRequested,
    // The text of the last message box.
    Probe_Message,
    // Reaches the page view, which has nothing to do for it yet: no stand-in of the window speaks.
    Probe_Quiet,
    // The document is marked modified.
    Probe_Modified,
};
} // namespace

// Registered so Probe can be a QTest data column.
Q_DECLARE_METATYPE(Probe)

class TestFormOfdViewDispatch : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function and row, and fails if the global pool still has work after
    // OpenTimeoutMs.
    void cleanup() { QVERIFY(QThreadPool::globalInstance()->waitForDone(PagedDocumentWindow::OpenTimeoutMs)); }

    void EveryActionIdReachesItsHandler_data()
    {
        QTest::addColumn<ActionPtr>("setup");
        QTest::addColumn<ActionPtr>("action");
        QTest::addColumn<Probe>("probe");
        QTest::addColumn<QVariant>("expected");
        // Setup actions give each row a known start. toNone clears the view type, and halfZoom
        // sets zoom 0.5. toThirdPage's param 3 lands on page index 2, as the Probe_Page wait below
        // checks. discrete sets the layout that rows 14 to 16 change.
        const ActionPtr toNone = Act(ToolbarAction_SetViewType, OfdViewType_None);
        const ActionPtr halfZoom = Act(ToolbarAction_ZoomTo, 0, 0.5);
        const ActionPtr toThirdPage = Act(ToolbarAction_PageToNum, 3);
        const ActionPtr discrete = Act(ToolbarAction_SinglePage);
        // Row names read "id name", for example "5 " followed by NameOf(5); the returned QTestData
        // takes the streamed columns.
        const auto row = [](int id) -> QTestData & { return QTest::addRow("%d %s", id, qPrintable(MainToolbarAction::NameOf(id))); };
        row(1) << toNone << Act(1) << Probe_ViewType << QVariant("0|");
        row(2) << toNone << Act(2) << Probe_ViewType << QVariant("1|");
        row(3) << halfZoom << Act(3) << Probe_Zoom << QVariant(0.6667);
        row(4) << halfZoom << Act(4) << Probe_Zoom << QVariant(0.3333);
        // Action 5 carries its target zoom in value, so 1.5 is read back exactly.
        row(5) << halfZoom << Act(5, 0, 1.5) << Probe_Zoom << QVariant(1.5);
        row(6) << halfZoom << Act(6) << Probe_Zoom << QVariant(1.0);
        row(7) << halfZoom << Act(7) << Probe_FitZoom << QVariant(true);
        row(8) << halfZoom << Act(8) << Probe_FitZoom << QVariant(true);
        row(9) << ActionPtr() << Act(9) << Probe_FullScreen << QVariant(true);
        row(10) << ActionPtr() << Act(10) << Probe_Rotation << QVariant(90);
        row(11) << ActionPtr() << Act(11) << Probe_Rotation << QVariant(270);
        row(12) << ActionPtr() << Act(12, 180) << Probe_Rotation << QVariant(180);
        // Row 13 starts from double continuous, so reaching "1 discrete" changes both pages per
        // row and continuity.
        row(13) << Act(ToolbarAction_DoubleContinuous) << Act(13) << Probe_Layout << QVariant("1 discrete");
        row(14) << discrete << Act(14) << Probe_Layout << QVariant("1 continuous");
        row(15) << discrete << Act(15) << Probe_Layout << QVariant("2 discrete");
        row(16) << discrete << Act(16) << Probe_Layout << QVariant("2 continuous");
        row(17) << ActionPtr() << Act(17, 0, 0, "发票") << Probe_Search << QVariant("发票");
        row(18) << ActionPtr() << Act(18) << Probe_Message << QVariant("文件中没有签章信息！");
        row(19) << ActionPtr() << Act(19) << Probe_Quiet << QVariant(0);
        row(20) << ActionPtr() << Act(20) << Probe_Quiet << QVariant(0);
        row(21) << ActionPtr() << Act(21) << Probe_Capture << QVariant(1);
        // From page index 2: action 22 gives 0, 23 gives 1, 24 gives 3, 25 gives 4, and 26 with
        // param 2 gives index 1, so its param counts from one.
        row(22) << toThirdPage << Act(22) << Probe_Page << QVariant(0);
        row(23) << toThirdPage << Act(23) << Probe_Page << QVariant(1);
        row(24) << toThirdPage << Act(24) << Probe_Page << QVariant(3);
        row(25) << toThirdPage << Act(25) << Probe_Page << QVariant(4);
        row(26) << toThirdPage << Act(26, 2) << Probe_Page << QVariant(1);
        row(27) << toNone << Act(27, OfdViewType_Pen) << Probe_ViewType << QVariant("9|");
        // Without a main window, opening and the home page have nobody to ask.
        row(28) << ActionPtr() << Act(28) << Probe_Quiet << QVariant(0);
        row(29) << ActionPtr() << Act(29) << Probe_Quiet << QVariant(0);
        // An unchanged document saved in place needs no dialog.
        row(30) << ActionPtr() << Act(30) << Probe_SaveDialog << QVariant(QString());
        row(31) << ActionPtr() << Act(31) << Probe_SaveDialog << QVariant("保存OFD文件|ofd(*.ofd)");
        row(32) << ActionPtr() << Act(32) << Probe_CloseRequested << QVariant(1);
        // 33 and 50 run the properties and password dialogs: tst_securitywindow drives them.
        row(34) << ActionPtr() << Act(34) << Probe_Quiet << QVariant(0);
        row(35) << ActionPtr() << Act(35) << Probe_SaveDialog << QVariant("将OFD转换为PDF|PDF(*.pdf)");
        row(36) << ActionPtr() << Act(36) << Probe_SaveDialog << QVariant("将OFD保存为文本|文本(*.txt)");
        const char *const imageFormats[] = {"bmp", "png", "jpg", "gif", "tiff", "svg"};
        // The export ids from ExportBmp to ExportSvg must be consecutive and six long to index
        // imageFormats: ExportBmp + 1 expects "*.png".
        for (int id = ToolbarAction_ExportBmp; id <= ToolbarAction_ExportSvg; ++id)
            row(id) << ActionPtr() << Act(id) << Probe_SaveDialog
                    << QVariant(QStringLiteral("将OFD保存为图片|图片(*.%1)").arg(imageFormats[id - ToolbarAction_ExportBmp]));
        // 43 runs the signing dialogs: tst_sealsigningwindow drives them.
        // 44 to 47 run the picture dialogs: tst_picturedialogswindow drives them.
        // 48 runs the design dialog: tst_addwatermarkwindow drives it.
        // A page carries a watermark for it to take away (set in the test body).
        row(49) << ActionPtr() << Act(49) << Probe_Modified << QVariant();
        // With a picture name, action 51 sets view type 16 and carries the name as the annotation
        // text; without one it falls to type 4 with empty text.
        row(51) << toNone << Act(51, 0, 0, "sig.png") << Probe_ViewType << QVariant("16|sig.png");
        QTest::newRow("51 without a picture") << toNone << Act(51) << Probe_ViewType << QVariant("4|");
    }

    void EveryActionIdReachesItsHandler()
    {
        QFETCH(ActionPtr, setup);
        QFETCH(ActionPtr, action);
        QFETCH(Probe, probe);
        QFETCH(QVariant, expected);
        // A new window per row keeps one action's effects out of the next row.
        PagedDocumentWindow paged;
        QVERIFY(paged.Open(PageCount));
        FormOfdView *window = paged.window;
        FormPageManage *view = paged.View();
        const QSharedPointer<OfdViewStatus> status = window->GetViewStatus();
        if (setup)
            paged.ApplyInView(setup);
        // Page rows wait until the setup navigation has settled on index 2 before acting.
        if (probe == Probe_Page)
            QTRY_COMPARE(view->GetCurrentPageIndex(), 2);
        // The watermark is added and the modified flag reset, so Probe_Modified sees only what
        // clearing does.
        if (action->type == ToolbarAction_ClearWatermarks) {
            window->SetWatermark(WatermarkFixtures::Text(QStringLiteral("A")));
            status->SetFileModified(false);
        }
        // Computed before dispatch, while zoom is still 0.5. Probe_FitZoom then requires it to
        // differ from 0.5, so a row that leaves the zoom alone cannot pass.
        const double fitZoom = view->ComputeFitZoom(action->type);
        int captures = 0;
        // The capture callback only counts calls; Probe_Capture expects exactly one.
        ShellServices::Register(&paged.host, {}, [&captures](QWidget *, bool) { ++captures; });
        QStringList dialogs;
        SetImageFilesChooser([](const QString &) { return QStringList{QStringLiteral("stamp.png")}; });
        // The save hook records "caption|filter" and returns an empty path, so no file is written.
        SetSaveFileChooser([&dialogs](QWidget *, const QString &caption, const QString &, const QString &filter) {
            dialogs.append(caption + QLatin1Char('|') + filter);
            return QString();
        });
        QSignalSpy closeRequests(window, &FormOfdView::signalCloseFile);
        int windowLines = 0;
        // Cleared so Probe_Message reads only what this action reported.
        RecordingNotifier::Current()->messages.clear();
        {
            WarningCapture capture;
            window->DealMainToolbarAction(action);
            windowLines = capture.WindowLines();
        }
        // The hooks are removed at once because their lambdas hold references to captures and
        // dialogs, locals of this function.
        ShellServices::Unregister(&paged.host);
        SetSaveFileChooser({});
        SetImageFilesChooser({});
        // Deferred view changes are applied by this timer, so the probes read state only after it
        // has gone idle.
        QTRY_VERIFY(!paged.ViewChangeTimer()->isActive());

        switch (probe) {
        case Probe_ViewType:
            QCOMPARE(QVariant(QStringLiteral("%1|%2").arg(status->GetViewType()).arg(status->GetAnnotText())),
                     expected);
            break;
        case Probe_Zoom:
            QCOMPARE(status->GetZoom(), expected.toDouble());
            break;
        case Probe_FitZoom:
            QVERIFY(fitZoom != 0.5);
            QCOMPARE(status->GetZoom(), fitZoom);
            break;
        case Probe_Rotation:
            QCOMPARE(status->GetRotation(), expected.toInt());
            break;
        case Probe_Layout:
            QCOMPARE(QVariant(QStringLiteral("%1 %2").arg(status->GetPagesPerRow()).arg(
                         status->IsContinuous() ? QStringLiteral("continuous") : QStringLiteral("discrete"))),
                     expected);
            break;
        case Probe_FullScreen:
            // Going full screen turns the page view into a top-level window.
            QVERIFY(view->isWindow());
            QVERIFY(view->isFullScreen());
            break;
        case Probe_Search:
            QCOMPARE(view->GetPageAt(0)->GetSearchText(), expected.toString());
            break;
        case Probe_Capture:
            QCOMPARE(captures, expected.toInt());
            break;
        case Probe_Page:
            QTRY_COMPARE(view->GetCurrentPageIndex(), expected.toInt());
            break;
        case Probe_Modified:
            QVERIFY(status->IsFileModified());
            break;
        case Probe_SaveDialog:
            // An empty expected value means no dialog may have been asked.
            QCOMPARE(dialogs, expected.toString().isEmpty() ? QStringList() : QStringList{expected.toString()});
            break;
        case Probe_CloseRequested:
            QCOMPARE(closeRequests.count(), expected.toInt());
            break;
        case Probe_Quiet:
            QCOMPARE(windowLines, expected.toInt());
            break;
        case Probe_Message:
            QVERIFY(!RecordingNotifier::Current()->messages.isEmpty());
            QCOMPARE(RecordingNotifier::Current()->messages.last().text, expected.toString());
            break;
        }
    }

    void NamedCommandsFollowTheTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("line");
        // The file commands are seen by the dialog they ask; the line is then "dialog: caption".
        QTest::newRow("export_pdf with blanks") << " export_pdf " << true << "dialog: 将OFD转换为PDF";
        QTest::newRow("export_text") << "export_text" << true << "dialog: 将OFD保存为文本";
        QTest::newRow("export_png") << "export_png" << true << "dialog: 将OFD保存为图片";
        QTest::newRow("export_jpg") << "export_jpg" << true << "dialog: 将OFD保存为图片";
        QTest::newRow("save_as") << "save_as" << true << "dialog: 保存OFD文件";
        QTest::newRow("print") << "print" << true << "dialog: 打印";
        QTest::newRow("other letter case") << "Export_PDF" << false << QString();
        QTest::newRow("unknown") << "delete_everything" << false << QString();
        QTest::newRow("blank") << "   " << false << QString();
        // The edit commands open the edit tab and wait for the click; the signature tab opens.
        QTest::newRow("edit_add_text") << "edit_add_text" << true << QString();
        QTest::newRow("edit_add_image") << "edit_add_image" << true << QString();
        QTest::newRow("add_watermark") << "add_watermark" << true << "dialog: 添加水印";
        QTest::newRow("clear_watermark") << "clear_watermark" << true << QString();
    }

    void NamedCommandsFollowTheTable()
    {
        QFETCH(QString, name);
        QFETCH(bool, result);
        QFETCH(QString, line);
        PagedDocumentWindow paged;
        QVERIFY(paged.Open(1));
        // The save hook logs its caption as a warning, so the capture sees file commands the same
        // way as modal dialogs.
        SetSaveFileChooser([](QWidget *, const QString &caption, const QString &, const QString &) {
            qWarning().noquote() << "dialog:" << caption;
            return QString();
        });
        // Modal dialogs that a command runs are named and closed at once.
        QTimer modalCloser;
        // Started before the command, because a modal dialog runs its own event loop. The timer
        // fires inside that loop every 10 ms, logs the dialog's title and rejects it.
        connect(&modalCloser, &QTimer::timeout, [] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                qWarning().noquote() << "dialog:" << dialog->windowTitle();
                dialog->reject();
            }
        });
        modalCloser.start(10);
        WarningCapture capture;
        const bool ran = paged.window->RunNamedCommand(name);
        // Copied while the capture is still alive, then the offscreen platform's own warning is
        // dropped.
        QStringList warnings = capture.captured;
        // The offscreen platform's note on showing a frameless dialog.
        warnings.removeAll(QStringLiteral("This plugin does not support propagateSizeHints()"));
        SetSaveFileChooser({});
        QCOMPARE(ran, result);
        // Each command must leave exactly its one dialog line, or nothing when line is empty.
        QCOMPARE(warnings, line.isEmpty() ? QStringList() : QStringList{line});
    }

    void SearchRunsFromEachTrigger_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("enter") << "enter";
        QTest::newRow("button") << "button";
        QTest::newRow("F3") << "F3";
    }

    void SearchRunsFromEachTrigger()
    {
        QFETCH(QString, trigger);
        PagedDocumentWindow paged;
        // The window is active but has no document yet.
        QVERIFY(paged.active);
        const FormOfdView::Form *form = paged.window->GetForm();
        // Before any document: nothing to search, nothing breaks.
        form->searchText->setText(QStringLiteral("发票"));
        paged.window->SearchFromBox();
        QVERIFY(paged.Open(2));
        // The blanks around the text are trimmed, so both pages end up searching "合计".
        form->searchText->setText(QStringLiteral("  合计 "));
        if (trigger == QLatin1String("enter"))
            QTest::keyClick(form->searchText, Qt::Key_Return);
        else if (trigger == QLatin1String("button"))
            form->btnTextSearch->click();
        else
            QTest::keyClick(paged.window, Qt::Key_F3);
        for (int page = 0; page < 2; ++page)
            QCOMPARE(paged.View()->GetPageAt(page)->GetSearchText(), QStringLiteral("合计"));
    }

    void OutlineGotoFollowsDestinations_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("pageId");
        QTest::addColumn<QString>("zoom");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<int>("page");
        QTest::addColumn<double>("finalZoom");
        // Page ids 13 and 14 lead to indices 2 and 3. An XYZ zoom of "0" or empty keeps 1.0, and
        // the Fit kinds ignore the zoom. An unknown kind or page id returns false and leaves the
        // view on index 0.
        QTest::newRow("zoom 0 keeps the zoom") << "XYZ" << "14" << "0" << true << 3 << 1.0;
        QTest::newRow("no zoom keeps the zoom") << "XYZ" << "13" << "" << true << 2 << 1.0;
        QTest::newRow("new zoom, then scroll") << "XYZ" << "14" << "0.5" << true << 3 << 0.5;
        QTest::newRow("Fit goes to the page, zoom kept") << "Fit" << "14" << "0.5" << true << 3 << 1.0;
        QTest::newRow("FitH goes to the page") << "FitH" << "13" << "" << true << 2 << 1.0;
        QTest::newRow("FitR goes to the page") << "FitR" << "14" << "2" << true << 3 << 1.0;
        QTest::newRow("unknown kind is ignored") << "Spread" << "14" << "0.5" << false << 0 << 1.0;
        QTest::newRow("unknown page") << "XYZ" << "99" << "0.5" << false << 0 << 1.0;
    }

    void OutlineGotoFollowsDestinations()
    {
        QFETCH(QString, type);
        QFETCH(QString, pageId);
        QFETCH(QString, zoom);
        QFETCH(bool, moved);
        QFETCH(int, page);
        QFETCH(double, finalZoom);
        PagedDocumentWindow paged;
        QVERIFY(paged.Open(PageCount));
        auto element = QSharedPointer<OfdOutlineElem>::create();
        // The element is given the document as a weak reference, which is where page ids are
        // resolved.
        element->SetFileManage(QSharedPointer<OfdFileManageBase>(paged.window->GetDocument()).toWeakRef());
        auto destination = QSharedPointer<OfdOuline_ActionEventGoto>::create();
        destination->Type = type;
        destination->PageID = pageId;
        destination->Zoom = zoom;
        // Top is not a number, so every moving row shows the goto still works with an unreadable
        // coordinate.
        destination->Left = QStringLiteral("0");
        destination->Top = QStringLiteral("abc");
        QCOMPARE(paged.window->GotoOutlineEvent(element, destination), moved);
        // The new zoom is laid out before the scroll, which waits for the next turn of the loop.
        QCOMPARE(paged.window->GetViewStatus()->GetZoom(), finalZoom);
        QTRY_COMPARE(paged.View()->GetCurrentPageIndex(), page);

        // The same destination through an outline entry's action.
        auto action = QSharedPointer<OfdOutlineAction>::create();
        action->Events.append(destination);
        // Back to the first page, so the second pass must move again; rows that never move stay on
        // 0.
        paged.View()->DealAction(Act(ToolbarAction_PageFirst));
        QTRY_COMPARE(paged.View()->GetCurrentPageIndex(), 0);
        paged.window->RunOutlineAction(element, action);
        QTRY_COMPARE(paged.View()->GetCurrentPageIndex(), page);
    }

    void StandInsOfOtherSubsystemsFailQuietly()
    {
        // A bare window with no document behind it.
        FormOfdView window;
        // Nothing to act on before a document is shown: no stand-in speaks, nothing breaks.
        WarningCapture capture;
        QVERIFY(!window.RemoveWatermark(QStringLiteral("wm-1")));
        window.SetWatermark({});
        window.InsertTextAtClick();
        window.InsertImageAtClick();
        window.SendEditAction({});
        window.SearchText(QStringLiteral("x"));
        window.DealSealAction({});
        // Null arguments and an empty watermark must be handled without a warning.
        window.DealMainToolbarAction({});
        QCOMPARE(capture.WindowLines(), 0);
    }

    void EditOperationsAndAnUnknownWatermarkStayQuiet()
    {
        PagedDocumentWindow paged;
        QVERIFY(paged.Open(1));
        WarningCapture capture;
        paged.window->InsertTextAtClick();
        paged.window->InsertImageAtClick();
        QVERIFY(!paged.window->RemoveWatermark(QStringLiteral("wm-1")));
        // The click-driven edits wait for a click, and the unknown watermark id is refused, so
        // nothing marks the document modified.
        QVERIFY(!paged.window->GetViewStatus()->IsFileModified());
        QCOMPARE(capture.captured, QStringList());
    }
};

OFD_TEST_MAIN(TestFormOfdViewDispatch)

#include "tst_formofdviewdispatch.moc"
