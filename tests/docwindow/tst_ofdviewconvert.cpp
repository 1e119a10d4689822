/*
 * Checks the conversion panel's export buttons: each one's text, visibility, style and icon, and
 * the action type it sends when clicked. ConvertColumn builds the panel inside a shown 240×600
 * widget and records the type of each MainToolbarAction the panel emits. Four of the eight buttons
 * are shown by default, and a hidden one still sends its action once it is shown.
 */
#include "support/TestMain.h"

#include "docwindow/OfdViewConvert.h"
#include "view/MainToolbarAction.h"

#include <QToolButton>

namespace {
// column is declared before panel, so it exists when the panel is created as its child, and
// deleting it deletes the panel.
struct ConvertColumn
{
    QWidget column;
    OfdViewConvert *panel = new OfdViewConvert(&column);
    QList<int> sent;

    ConvertColumn()
    {
        panel->InitView();
        // The panel is the connection's context, so the slot is dropped along with the panel.
        QObject::connect(panel, &OfdViewBase::signalAction, panel,
                         [this](QSharedPointer<MainToolbarAction> action) { sent.append(action->type); });
        column.resize(240, 600);
        column.show();
    }

    QToolButton *Button(const QString &name) const { return panel->findChild<QToolButton *>(name); }
};
} // namespace

class TestOfdViewConvert : public QObject
{
    Q_OBJECT

private slots:
    void ButtonsSendTheirExport_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("shown");
        QTest::newRow("pdf") << "toolButtonToPdf" << "转为PDF" << int(ToolbarAction_ExportPdf) << true;
        QTest::newRow("text") << "toolButtonToText" << "转为文本" << int(ToolbarAction_ExportText) << true;
        // BMP, GIF, TIFF and SVG exist but start hidden.
        QTest::newRow("bmp") << "toolButtonToBmp" << "转为BMP" << int(ToolbarAction_ExportBmp) << false;
        QTest::newRow("png") << "toolButtonToPng" << "转为PNG" << int(ToolbarAction_ExportPng) << true;
        QTest::newRow("jpg") << "toolButtonToJpg" << "转为JPG" << int(ToolbarAction_ExportJpg) << true;
        QTest::newRow("gif") << "toolButtonToGif" << "转为GIF" << int(ToolbarAction_ExportGif) << false;
        QTest::newRow("tiff") << "toolButtonToTiff" << "转为TIFF" << int(ToolbarAction_ExportTiff) << false;
        QTest::newRow("svg") << "toolButtonToSvg" << "转为SVG" << int(ToolbarAction_ExportSvg) << false;
    }
    void ButtonsSendTheirExport()
    {
        QFETCH(QString, button);
        QFETCH(QString, text);
        QFETCH(int, action);
        QFETCH(bool, shown);
        ConvertColumn tools;
        QVERIFY(QTest::qWaitForWindowExposed(&tools.column));
        QToolButton *target = tools.Button(button);
        QVERIFY(target);
        QCOMPARE(target->text(), text);
        QCOMPARE(target->isVisible(), shown);
        QCOMPARE(target->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        // Every button, shown or hidden, must have an icon.
        QVERIFY(!target->icon().pixmap(32).isNull());
        // A hidden button, once other code shows it, still sends its action.
        target->show();
        QTest::mouseClick(target, Qt::LeftButton);
        QTest::mouseClick(target, Qt::LeftButton);
        // Two clicks give two entries, so repeated clicks are not merged.
        QCOMPARE(tools.sent, QList<int>({action, action}));
    }

    void FourButtonsAreShown()
    {
        ConvertColumn tools;
        QVERIFY(QTest::qWaitForWindowExposed(&tools.column));
        QStringList shown;
        for (QToolButton *button : tools.panel->GetButtons()) {
            if (button->isVisible())
                shown << button->objectName();
        }
        // The order follows GetButtons, which this list expects to be PDF, text, PNG, JPG.
        QCOMPARE(shown, QStringList({"toolButtonToPdf", "toolButtonToText", "toolButtonToPng", "toolButtonToJpg"}));
    }
};

OFD_TEST_MAIN(TestOfdViewConvert)
#include "tst_ofdviewconvert.moc"
