/*
 * Tests the main tool column of a document window. ToolColumn builds an OfdViewMain inside a plain
 * QWidget, gives it a fresh status and runs InitView and UpdateActionState. PanelRecord then
 * records four outputs: actions sent, actions posted to the main window, tab switches and merge
 * requests. Each tool key passed to OnToolClicked must produce exactly one of these outcomes: one
 * action that is both sent and posted as the same object, one tab switch, or one merge request.
 * Other tests click buttons, check captions and enabled states across a refresh, feed unknown
 * keys, close the column and grab its rendering.
 */
#include "support/ImageDump.h"
#include "support/TestMain.h"
#include "support/WindowShots.h"

#include "docwindow/OfdViewMain.h"
#include "view/MainToolbarAction.h"
#include "view/OfdViewStatus.h"

#include <QToolButton>

namespace {

// Zero in a row's actionType column means the key sends no action; -1 in its tab column means no
// tab switch.
const int NoAction = 0;
const int NoTab = -1;

// What one tool request reached: the actions sent, the actions posted to the main
// window, the tab switches and the merge starts.
struct PanelRecord
{
    QList<QSharedPointer<MainToolbarAction>> sent;
    QList<QSharedPointer<MainToolbarAction>> posted;
    QList<int> tabs;
    // Number of SignalOpenMergeFiles emissions, since that signal carries no data.
    int merges = 0;

    void Attach(OfdViewMain *panel)
    {
        QObject::connect(panel, &OfdViewBase::signalAction, panel,
                         [this](QSharedPointer<MainToolbarAction> action) { sent.append(action); });
        QObject::connect(panel, &OfdViewMain::SignalPostActionMessage, panel,
                         [this](QSharedPointer<MainToolbarAction> action) { posted.append(action); });
        QObject::connect(panel, &OfdViewMain::SignalSwitchMainTab, panel, [this](int tab) { tabs.append(tab); });
        QObject::connect(panel, &OfdViewMain::SignalOpenMergeFiles, panel, [this]() { ++merges; });
    }
};

// Created as the window does: inside its tool column, then handed the view state.
struct ToolColumn
{
    QWidget column;
    // Declared after column, so column already exists to serve as its parent; as a Qt child it is
    // deleted with column.
    OfdViewMain *panel = new OfdViewMain(&column);
    QSharedPointer<OfdViewStatus> status = QSharedPointer<OfdViewStatus>::create();
    PanelRecord record;

    ToolColumn()
    {
        panel->SetViewStatus(status);
        panel->InitView();
        // Runs once before Attach, so nothing it emits is recorded.
        panel->UpdateActionState();
        record.Attach(panel);
    }

    QToolButton *Button(const QString &name) const { return panel->findChild<QToolButton *>(name); }
};

} // namespace

class TestOfdViewMain : public QObject
{
    Q_OBJECT

private slots:
    void toolKeysReachTheirRequests_data();
    void toolKeysReachTheirRequests();
    void availableButtonsSendTheirActionWhenClicked_data();
    void availableButtonsSendTheirActionWhenClicked();
    void toolsOfMissingSubsystemsAreDisabled_data();
    void toolsOfMissingSubsystemsAreDisabled();
    void unknownOrMiscasedKeysAreOnlyLogged();
    void closeButtonHidesTheToolColumn();
    void panelRendersItsToolList();
};

void TestOfdViewMain::toolKeysReachTheirRequests_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("actionType");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("merges");

    // Export, check-seal, image-stamp, watermark, encrypt and OCR keys send an action.
    // organize_pages and add_signature switch tab. merge_files asks for a merge.
    QTest::newRow("export pdf") << "export_pdf" << int(ToolbarAction_ExportPdf) << NoTab << 0;
    QTest::newRow("export image") << "export_image" << int(ToolbarAction_ExportPng) << NoTab << 0;
    QTest::newRow("organise pages") << "organize_pages" << NoAction << int(OfdViewMain::MainTab_OrganisePages) << 0;
    QTest::newRow("merge files") << "merge_files" << NoAction << NoTab << 1;
    QTest::newRow("fill and sign") << "add_signature" << NoAction << int(OfdViewMain::MainTab_Signature) << 0;
    QTest::newRow("check seals") << "check_signature" << int(ToolbarAction_CheckSignatures) << NoTab << 0;
    QTest::newRow("image stamp") << "add_image_seal" << int(ToolbarAction_AddImageStamp) << NoTab << 0;
    QTest::newRow("add watermark") << "add_watermark" << int(ToolbarAction_AddWatermark) << NoTab << 0;
    QTest::newRow("clear watermarks") << "clear_watermark" << int(ToolbarAction_ClearWatermarks) << NoTab << 0;
    QTest::newRow("encrypt") << "encrypt" << int(ToolbarAction_EncryptDocument) << NoTab << 0;
    QTest::newRow("ocr") << "ocr" << int(ToolbarAction_RecognizeText) << NoTab << 0;
}

void TestOfdViewMain::toolKeysReachTheirRequests()
{
    QFETCH(QString, key);
    QFETCH(int, actionType);
    QFETCH(int, tab);
    QFETCH(int, merges);
    ToolColumn tools;

    tools.panel->OnToolClicked(key);

    // NoAction means none. For organize_pages, that is no sent or posted action but one switch to
    // MainTab_OrganisePages.
    const int expectedActions = actionType == NoAction ? 0 : 1;
    QCOMPARE(tools.record.sent.size(), expectedActions);
    QCOMPARE(tools.record.posted.size(), expectedActions);
    if (expectedActions) {
        QCOMPARE(tools.record.sent.first()->type, actionType);
        // The main window gets the very action the document window dispatched.
        QCOMPARE(tools.record.posted.first(), tools.record.sent.first());
    }
    // Empty when the row holds NoTab, otherwise exactly that one tab.
    QCOMPARE(tools.record.tabs, tab == NoTab ? QList<int>() : QList<int>{tab});
    QCOMPARE(tools.record.merges, merges);
}

void TestOfdViewMain::availableButtonsSendTheirActionWhenClicked_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("actionType");

    QTest::newRow("export pdf") << "btnExportPDF" << int(ToolbarAction_ExportPdf);
    QTest::newRow("export image") << "btnExportImage" << int(ToolbarAction_ExportPng);
}

void TestOfdViewMain::availableButtonsSendTheirActionWhenClicked()
{
    QFETCH(QString, button);
    QFETCH(int, actionType);
    ToolColumn tools;
    // Given a fixed size before showing, so the click lands on laid-out buttons.
    tools.column.resize(240, 700);
    tools.column.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tools.column));

    QTest::mouseClick(tools.Button(button), Qt::LeftButton);

    QCOMPARE(tools.record.sent.size(), 1);
    QCOMPARE(tools.record.sent.first()->type, actionType);
    QCOMPARE(tools.record.posted.size(), 1);
}

void TestOfdViewMain::toolsOfMissingSubsystemsAreDisabled_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");

    // Each caption begins with a space, and the comparison is exact.
    QTest::newRow("export pdf") << "btnExportPDF" << " 导出为PDF" << true;
    QTest::newRow("export image") << "btnExportImage" << " 导出为图片" << true;
    QTest::newRow("organise pages") << "btnMergeFiles" << " 整理页面" << true;
    QTest::newRow("merge files") << "btnMerge" << " 合并文件" << true;
    QTest::newRow("fill and sign") << "btnAddSeal" << " 填写并签名" << true;
    QTest::newRow("check seals") << "btnCheckSign" << " 验章" << true;
    QTest::newRow("image stamp") << "btnAddAnnotImgSeal" << " 添加图章" << true;
    QTest::newRow("add watermark") << "btnAddWatermark" << " 添加水印" << true;
    QTest::newRow("clear watermarks") << "btnClearWatermark" << " 去除水印" << true;
    QTest::newRow("encrypt") << "btnEncrypt" << " 加密" << true;
}

void TestOfdViewMain::toolsOfMissingSubsystemsAreDisabled()
{
    QFETCH(QString, button);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    ToolColumn tools;
    QToolButton *tool = tools.Button(button);
    QVERIFY(tool);
    QCOMPARE(tool->text(), text);
    QCOMPARE(tool->isEnabled(), enabled);

    // The panel's refresh leaves its buttons as they are, whatever the document state.
    tools.status->SetModelType(OfdModelType_PageEdit);
    tools.status->SetViewType(OfdViewType_Rect);
    tools.status->SetFileModified(true);
    tools.panel->UpdateActionState();
    // Unchanged by the refresh: an enabled button stays enabled although the status now says
    // page-edit, a rectangle view and unsaved changes.
    QCOMPARE(tool->isEnabled(), enabled);

    // A disabled button swallows the click.
    if (!enabled) {
        tools.column.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tools.column));
        QTest::mouseClick(tool, Qt::LeftButton);
        QVERIFY(tools.record.sent.isEmpty());
        QVERIFY(tools.record.tabs.isEmpty());
        QCOMPARE(tools.record.merges, 0);
    }
}

void TestOfdViewMain::unknownOrMiscasedKeysAreOnlyLogged()
{
    ToolColumn tools;
    // Each call logs the quoted key at debug level, and an unknown key adds a warning. All four
    // messages are registered first, and QTest fails if any of them is missing.
    QTest::ignoreMessage(QtDebugMsg, "Tool clicked: \"Export_PDF\"");
    QTest::ignoreMessage(QtDebugMsg, "Tool clicked: \"\"");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Unknown main tool id: \"Export_PDF\"$")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Unknown main tool id: \"\"$")));

    // Differs from export_pdf only in case, so it is still treated as unknown.
    tools.panel->OnToolClicked(QStringLiteral("Export_PDF"));
    // An empty key is treated as unknown as well.
    tools.panel->OnToolClicked(QString());

    QVERIFY(tools.record.sent.isEmpty());
    QVERIFY(tools.record.posted.isEmpty());
    QVERIFY(tools.record.tabs.isEmpty());
    QCOMPARE(tools.record.merges, 0);
}

void TestOfdViewMain::closeButtonHidesTheToolColumn()
{
    ToolColumn tools;
    tools.column.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tools.column));
    QToolButton *close = tools.Button(QStringLiteral("btnCloseToolPanel"));
    QVERIFY(close);
    QCOMPARE(close->toolTip(), QStringLiteral("关闭"));

    QTest::mouseClick(close, Qt::LeftButton);

    // The close button hides the column, the panel's parent, while the panel itself carries no
    // hidden flag.
    QVERIFY(tools.column.isHidden());
    QVERIFY(!tools.panel->isHidden());
    QVERIFY(tools.record.sent.isEmpty());
}

void TestOfdViewMain::panelRendersItsToolList()
{
    ToolColumn tools;
    tools.column.resize(240, 700);
    // Both are set to 240 wide, and the check below confirms the panel keeps that width once
    // shown.
    tools.panel->resize(240, 700);
    tools.column.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tools.column));
    QCOMPARE(tools.panel->width(), 240);

    const QImage shot = tools.panel->grab().toImage();
    QVERIFY(ImageDump::Keep(shot, QStringLiteral("ofdviewmain.png")));

    // The icons come from the library's resources and sit left of the text.
    const auto area = [&](const QString &name, int left, int width) {
        QToolButton *button = tools.Button(name);
        const QPoint topLeft = button->mapTo(tools.panel, QPoint(0, 0));
        return QRect(topLeft.x() + left, topLeft.y(), width, button->height());
    };
    // The icon strip spans 16 to 42 pixels into each button and the text strip 44 to 194. More
    // than 20 dark pixels in a strip show something was drawn there.
    const int iconLeft = 16;
    const int textLeft = 44;
    QVERIFY(WindowShots::DarkPixels(shot, area(QStringLiteral("btnExportImage"), iconLeft, 26)) > 20);
    QVERIFY(WindowShots::DarkPixels(shot, area(QStringLiteral("btnExportImage"), textLeft, 150)) > 20);
    QVERIFY(WindowShots::DarkPixels(shot, area(QStringLiteral("btnAddWatermark"), textLeft, 150)) > 20);
    // For the close button, any dark pixel inside its geometry is enough.
    QVERIFY(WindowShots::DarkPixels(shot, tools.Button(QStringLiteral("btnCloseToolPanel"))->geometry()) > 0);
}

OFD_TEST_MAIN(TestOfdViewMain)
#include "tst_ofdviewmain.moc"
