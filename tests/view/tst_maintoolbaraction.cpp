/*
 * Checks MainToolbarAction: its default and typed constructors, the Create helpers that fill
 * value, param or text, building from a button's "BtnActionType" property, and the GroupOf/NameOf
 * lookup by numeric type.
 */
#include "support/TestMain.h"

#include "view/MainToolbarAction.h"

#include <QPushButton>
#include <QtTest>

class TestMainToolbarAction : public QObject
{
    Q_OBJECT

private slots:
    void Constructors()
    {
        // Records the time before construction so the action's timestamp can be checked as set at
        // or after this point, with one second of slack.
        const QTime before = QTime::currentTime();
        const MainToolbarAction plain;
        // The default type 1 belongs to no group, as the Groups rows show.
        QCOMPARE(plain.type, 1);
        QCOMPARE(plain.value, 0.0);
        QCOMPARE(plain.param, 0);
        QVERIFY(plain.text.isEmpty());
        QVERIFY(plain.time.isValid() && plain.time >= before.addSecs(-1));

        const MainToolbarAction zoom(ToolbarAction_ZoomTo, 1.5);
        QCOMPARE(zoom.type, 5);
        QCOMPARE(zoom.value, 1.5);
        QCOMPARE(zoom.param, 0);
        QCOMPARE(MainToolbarAction(ToolbarAction_PageDown).value, 0.0);
    }

    void Builders()
    {
        const auto zoom = MainToolbarAction::Create(ToolbarAction_ZoomTo, 0.75);
        QCOMPARE(zoom->type, 5);
        QCOMPARE(zoom->value, 0.75);

        // CreateWithParam sets only param, and value stays 0.0.
        const auto page = MainToolbarAction::CreateWithParam(ToolbarAction_PageToNum, 12);
        QCOMPARE(page->type, 26);
        QCOMPARE(page->param, 12);
        QCOMPARE(page->value, 0.0);

        const auto find = MainToolbarAction::CreateWithText(ToolbarAction_FindText, QStringLiteral("发票"));
        QCOMPARE(find->type, 17);
        QCOMPARE(find->text, QStringLiteral("发票"));

        // CreateViewType keeps the view type in param and the path in text, under the SetViewType
        // action type (27).
        const auto place = MainToolbarAction::CreateViewType(16, QStringLiteral("/tmp/sign.png"));
        QCOMPARE(place->type, int(ToolbarAction_SetViewType));
        QCOMPARE(place->param, 16);
        QCOMPARE(place->text, QStringLiteral("/tmp/sign.png"));
    }

    // Panels keep the id in the button; the review panel keeps a view type there instead.
    void FromButtons()
    {
        QPushButton button;
        // CreateFromButton reads the property as the action type itself: 42, ExportSvg.
        button.setProperty("BtnActionType", int(ToolbarAction_ExportSvg));
        const auto exportSvg = MainToolbarAction::CreateFromButton(&button);
        QVERIFY(exportSvg);
        QCOMPARE(exportSvg->type, 42);

        // The same property read by CreateViewTypeFromButton goes into param instead, with the
        // type fixed to SetViewType.
        button.setProperty("BtnActionType", 9);
        const auto review = MainToolbarAction::CreateViewTypeFromButton(&button);
        QVERIFY(review);
        QCOMPARE(review->type, int(ToolbarAction_SetViewType));
        QCOMPARE(review->param, 9);

        // A button without the property and a null sender both give null with the same warning.
        // Each expected warning needs its own ignoreMessage before the call.
        QPushButton bare;
        QTest::ignoreMessage(QtWarningMsg, "[MainToolbarAction::CreateFromButton] the sender carries no action id");
        QVERIFY(!MainToolbarAction::CreateFromButton(&bare));
        QTest::ignoreMessage(QtWarningMsg, "[MainToolbarAction::CreateFromButton] the sender carries no action id");
        QVERIFY(!MainToolbarAction::CreateViewTypeFromButton(nullptr));
    }

    // The rows check both edges of each group: 3 and 16 for ViewChange, 17 and 27 for PageView, 28
    // and 34 for File, 35 and 42 for Export, 43 and 51 for Seal. Types 0, 1, 2, 52 and negative
    // values map to None with an empty name.
    void Groups_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("name");

        QTest::newRow("default") << 1 << int(ToolbarGroup_None) << QString();
        QTest::newRow("unused 2") << 2 << int(ToolbarGroup_None) << QString();
        QTest::newRow("zoom in") << 3 << int(ToolbarGroup_ViewChange) << "ZoomIn";
        QTest::newRow("full screen") << 9 << int(ToolbarGroup_ViewChange) << "FullScreen";
        QTest::newRow("double continuous") << 16 << int(ToolbarGroup_ViewChange) << "DoubleContinuous";
        QTest::newRow("find") << 17 << int(ToolbarGroup_PageView) << "FindText";
        QTest::newRow("page to number") << 26 << int(ToolbarGroup_PageView) << "PageToNum";
        QTest::newRow("view type") << 27 << int(ToolbarGroup_PageView) << "SetViewType";
        QTest::newRow("new") << 28 << int(ToolbarGroup_File) << "FileNew";
        QTest::newRow("recent") << 34 << int(ToolbarGroup_File) << "FileRecent";
        QTest::newRow("pdf") << 35 << int(ToolbarGroup_Export) << "ExportPdf";
        QTest::newRow("svg") << 42 << int(ToolbarGroup_Export) << "ExportSvg";
        QTest::newRow("seal") << 43 << int(ToolbarGroup_Seal) << "AddSeal";
        QTest::newRow("encrypt") << 50 << int(ToolbarGroup_Seal) << "EncryptDocument";
        QTest::newRow("place signature") << 51 << int(ToolbarGroup_Seal) << "PlaceSignature";
        QTest::newRow("past the table") << 52 << int(ToolbarGroup_None) << QString();
        QTest::newRow("zero") << 0 << int(ToolbarGroup_None) << QString();
        QTest::newRow("negative") << -3 << int(ToolbarGroup_None) << QString();
    }

    void Groups()
    {
        QFETCH(int, type);
        QFETCH(int, group);
        QFETCH(QString, name);
        // The group is compared as an int so that it matches the int column of the data table.
        QCOMPARE(int(MainToolbarAction::GroupOf(type)), group);
        QCOMPARE(MainToolbarAction::NameOf(type), name);
    }
};

OFD_TEST_MAIN(TestMainToolbarAction)
#include "tst_maintoolbaraction.moc"
