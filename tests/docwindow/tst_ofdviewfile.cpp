/*
 * Exercises the file panel of a document window. Each test builds a FilePanel, which gives the
 * panel a fresh view status, runs InitView once and records the type of every action the panel
 * signals. The tests check each button's caption and the BtnActionType property it carries. They
 * drive clicks both through OnButtonClicked and through real mouse events, and check the
 * zero-width save button and the create button's popup menu and image-chooser path. They also
 * check that a refresh keeps every button enabled and which buttons stay enabled under each launch
 * mode, and finally grab the rendered panel for inspection.
 */
#include "support/ImageDump.h"
#include "support/TestMain.h"
#include "support/WindowShots.h"

#include "core/LaunchMode.h"
#include "core/OfdFileDialogs.h"
#include "docwindow/OfdViewFile.h"
#include "view/MainToolbarAction.h"
#include "view/OfdViewStatus.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QMenu>
#include <QToolButton>

namespace {

// Created as a window would: handed the view state, then InitView once.
struct FilePanel
{
    OfdViewFile panel;
    // A fresh status for each fixture, so a model type or modified flag set in one test never
    // reaches another.
    QSharedPointer<OfdViewStatus> status = QSharedPointer<OfdViewStatus>::create();
    // The type of each action the panel signalled, in the order emitted. Whole lists are compared,
    // so a duplicate emission shows up as an extra entry.
    QList<int> sentTypes;

    FilePanel()
    {
        panel.SetViewStatus(status);
        panel.InitView();
        // Connected only after InitView, so nothing emitted during setup is recorded and sentTypes
        // starts empty in every test.
        QObject::connect(&panel, &OfdViewBase::signalAction, &panel,
                         [this](QSharedPointer<MainToolbarAction> action) { sentTypes.append(action->type); });
    }

    // Searches all descendants by object name and returns null when none matches, which is why the
    // tests verify the pointer before using it.
    QToolButton *Button(const QString &name) const { return panel.findChild<QToolButton *>(name); }
};

} // namespace

class TestOfdViewFile : public QObject
{
    Q_OBJECT

private slots:
    void buttonsSendTheActionTheyCarry_data();
    void buttonsSendTheActionTheyCarry();
    void plainButtonsSendTheirActionWhenClicked_data();
    void plainButtonsSendTheirActionWhenClicked();
    void saveButtonTakesNoRoomAndCannotBeClicked();
    void createButtonOpensItsMenuAndCreateFromImagesWaits();
    void refreshKeepsEveryButtonEnabled();
    void externalLaunchKeepsOnlyTheProperties_data();
    void externalLaunchKeepsOnlyTheProperties();
    void panelRendersItsButtons();
};

// Each row pairs a button's object name with its exact expected caption (the create caption
// includes a trailing space) and the ToolbarAction value stored in its BtnActionType property.
void TestOfdViewFile::buttonsSendTheActionTheyCarry_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("actionType");

    QTest::newRow("new") << "btnCreate" << "创建 " << int(ToolbarAction_FileNew);
    QTest::newRow("open") << "btnOpen" << "打开" << int(ToolbarAction_FileOpen);
    QTest::newRow("save") << "btnSave" << "保存" << int(ToolbarAction_FileSave);
    QTest::newRow("save as") << "btnSaveAs" << "另存为" << int(ToolbarAction_FileSaveAs);
    QTest::newRow("close") << "btnClose" << "关闭" << int(ToolbarAction_FileClose);
    QTest::newRow("properties") << "btnDocProperty" << "文档属性" << int(ToolbarAction_FileProperties);
    QTest::newRow("recent") << "btnRecentOpen" << "最近打开" << int(ToolbarAction_FileRecent);
}

void TestOfdViewFile::buttonsSendTheActionTheyCarry()
{
    QFETCH(QString, button);
    QFETCH(QString, text);
    QFETCH(int, actionType);
    FilePanel file;
    QToolButton *tool = file.Button(button);
    QVERIFY(tool);
    QCOMPARE(tool->text(), text);
    QCOMPARE(tool->property("BtnActionType").toInt(), actionType);

    // Called directly on a panel that is never shown, so this checks the mapping from button to
    // action, not mouse delivery.
    file.panel.OnButtonClicked(tool);
    QCOMPARE(file.sentTypes, QList<int>{actionType});

    // The handler reads the property back rather than knowing the button.
    tool->setProperty("BtnActionType", int(ToolbarAction_ExportSvg));
    file.panel.OnButtonClicked(tool);
    // Each call emits exactly one action, in order. For the open row, the list is FileOpen and
    // then ExportSvg.
    QCOMPARE(file.sentTypes, (QList<int>{actionType, int(ToolbarAction_ExportSvg)}));
}

// Create and save are absent here. Create is an InstantPopup button whose press opens its menu,
// and save has zero width, so neither can be reached by a plain mouse click.
void TestOfdViewFile::plainButtonsSendTheirActionWhenClicked_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("actionType");

    QTest::newRow("open") << "btnOpen" << int(ToolbarAction_FileOpen);
    QTest::newRow("save as") << "btnSaveAs" << int(ToolbarAction_FileSaveAs);
    QTest::newRow("close") << "btnClose" << int(ToolbarAction_FileClose);
    QTest::newRow("properties") << "btnDocProperty" << int(ToolbarAction_FileProperties);
    QTest::newRow("recent") << "btnRecentOpen" << int(ToolbarAction_FileRecent);
}

void TestOfdViewFile::plainButtonsSendTheirActionWhenClicked()
{
    QFETCH(QString, button);
    QFETCH(int, actionType);
    FilePanel file;
    // Shown and exposed first, so mouseClick is delivered through real laid-out geometry.
    file.panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&file.panel));

    QTest::mouseClick(file.Button(button), Qt::LeftButton);

    QCOMPARE(file.sentTypes, QList<int>{actionType});
}

void TestOfdViewFile::saveButtonTakesNoRoomAndCannotBeClicked()
{
    FilePanel file;
    file.panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&file.panel));
    QToolButton *save = file.Button(QStringLiteral("btnSave"));
    QToolButton *open = file.Button(QStringLiteral("btnOpen"));
    QToolButton *saveAs = file.Button(QStringLiteral("btnSaveAs"));

    // Zero width keeps save in the layout but leaves it no area to click.
    QCOMPARE(save->width(), 0);
    QVERIFY(open->width() > 0);
    // Save as follows open with only the layout's spacing between them (and save's own).
    QVERIFY(saveAs->x() - (open->x() + open->width()) <= 2 * file.panel.layout()->spacing());

    // No point of the panel reaches it.
    const int middle = open->geometry().center().y();
    // Scans every x along the row through open's vertical centre. childAt must never return save,
    // so no click on that line can hit it.
    for (int x = 0; x < file.panel.width(); ++x) {
        QVERIFY(file.panel.childAt(x, middle) != save);
    }
}

void TestOfdViewFile::createButtonOpensItsMenuAndCreateFromImagesWaits()
{
    FilePanel file;
    QToolButton *create = file.Button(QStringLiteral("btnCreate"));
    // InstantPopup makes a press open the menu at once rather than acting as a plain click.
    QCOMPARE(create->popupMode(), QToolButton::InstantPopup);
    QVERIFY(create->menu());
    const QList<QAction *> entries = create->menu()->actions();
    // Exactly two entries: the create-from-images command first, then a separator.
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.first()->text(), QStringLiteral("从图像创建"));
    QVERIFY(entries.last()->isSeparator());
    QVERIFY(entries.first()->isEnabled());

    // No file chosen: nothing happens, and the wait cursor is never set.
    bool waitCursorWhileChoosing = false;
    // The chooser stub records whether an override cursor is active while choosing, and returns no
    // files, as when the user cancels.
    SetImageFilesChooser([&waitCursorWhileChoosing](const QString &) {
        waitCursorWhileChoosing = QApplication::overrideCursor() != nullptr;
        return QStringList();
    });
    // Cleared so the emptiness check below sees only messages raised by this call.
    RecordingNotifier::Current()->messages.clear();
    QVERIFY(!file.panel.CreateFromImages());
    QVERIFY(!waitCursorWhileChoosing);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(RecordingNotifier::Current()->messages.isEmpty());

    // Without a shell there is nowhere to open a document: nothing is read.
    SetImageFilesChooser([](const QString &) { return QStringList{QStringLiteral("/no/such/picture.png")}; });
    // Registered before the call. QTest fails the test both on an unexpected warning and when a
    // registered one never arrives.
    QTest::ignoreMessage(QtWarningMsg, "[OfdViewFile::CreateFromImages] no shell to open the document in");
    QVERIFY(!file.panel.CreateFromImages());
    // An empty chooser is installed again so the stub does not leak into later tests.
    SetImageFilesChooser({});
    QVERIFY(!QApplication::overrideCursor());
    // Neither failed path emits an action, so the record stays empty.
    QVERIFY(file.sentTypes.isEmpty());
}

void TestOfdViewFile::refreshKeepsEveryButtonEnabled()
{
    FilePanel file;
    // Even with page-edit mode and unsaved changes on the status, the refresh must leave all seven
    // buttons enabled.
    file.status->SetModelType(OfdModelType_PageEdit);
    file.status->SetFileModified(true);

    file.panel.UpdateActionState();

    const QList<QToolButton *> buttons = file.panel.findChildren<QToolButton *>();
    // The count pins the seven buttons listed in the data rows, so a button added without a check
    // here fails the test.
    QCOMPARE(buttons.size(), 7);
    for (QToolButton *button : buttons) {
        QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
    }
}

void TestOfdViewFile::externalLaunchKeepsOnlyTheProperties_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("enabled");
    const QStringList all = {"btnCreate", "btnOpen",        "btnSave",      "btnSaveAs",
                             "btnClose",  "btnDocProperty", "btnRecentOpen"};
    // Normal enables every button; Link and Plugin leave only btnDocProperty enabled.
    QTest::newRow("normal") << int(LaunchMode::Normal) << all;
    QTest::newRow("link") << int(LaunchMode::Link) << QStringList{"btnDocProperty"};
    QTest::newRow("plug-in") << int(LaunchMode::Plugin) << QStringList{"btnDocProperty"};
}

void TestOfdViewFile::externalLaunchKeepsOnlyTheProperties()
{
    QFETCH(int, mode);
    QFETCH(QStringList, enabled);
    // The launch mode is global and takes effect while the panel is built. It is set just before
    // FilePanel is constructed and restored to Normal right after, so later tests are unaffected.
    SetLaunchMode(LaunchMode(mode));
    FilePanel file;
    SetLaunchMode(LaunchMode::Normal);
    QStringList found;
    for (QToolButton *button : file.panel.findChildren<QToolButton *>()) {
        if (button->isEnabled())
            found.append(button->objectName());
    }
    // Both lists are sorted, because findChildren does not return the buttons in the data row's
    // order.
    found.sort();
    QStringList expected = enabled;
    expected.sort();
    QCOMPARE(found, expected);
}

void TestOfdViewFile::panelRendersItsButtons()
{
    FilePanel file;
    QVERIFY(file.panel.windowFlags() & Qt::FramelessWindowHint);
    file.panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&file.panel));

    const QImage shot = file.panel.grab().toImage();
    // Fails the test if Keep reports that the grabbed image could not be kept.
    QVERIFY(ImageDump::Keep(shot, QStringLiteral("ofdviewfile.png")));

    // Each visible button shows its icon above its text, the text fitted into the button.
    for (const QString &name : {QStringLiteral("btnCreate"), QStringLiteral("btnDocProperty")}) {
        QToolButton *button = file.Button(name);
        // The icon area is the upper half of the button: for a 60-pixel-high button, the 30 rows
        // from its top. More than 20 dark pixels there show an icon was drawn.
        const QRect iconArea(button->x(), button->y(), button->width(), button->height() / 2);
        QVERIFY2(WindowShots::DarkPixels(shot, iconArea) > 20, qPrintable(name));
        // The button must be wider than its caption's advance in its own font, so the text is not
        // clipped.
        QVERIFY(button->width() > button->fontMetrics().horizontalAdvance(button->text()));
    }
}

OFD_TEST_MAIN(TestOfdViewFile)
#include "tst_ofdviewfile.moc"
