/*
 * Drives the convert panel of the main window with real clicks. init shows the window and opens a
 * corpus receipt, and cleanup clears the save-file chooser before closing, so a chooser set by one
 * test never answers another test's dialog. The test opens the convert tab and checks which tool
 * buttons are visible. It then answers the save dialog with a path in the rig's folder, waits for
 * the text export to be written, and returns to the first tab.
 */
#include "support/CorpusFiles.h"
#include "support/EventWait.h"
#include "support/MainWindowRig.h"
#include "support/TestMain.h"

#include "core/OfdFileDialogs.h"
#include "docwindow/FormOfdView.h"
#include "docwindow/OfdViewConvert.h"

#include <QFile>
#include <QTabBar>
#include <QToolButton>

// The convert panel reached from its tool tab of the real window.
class TestConvertPanelWindow : public QObject, MainWindowRig
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(Show());
        QVERIFY(Open(InTreeCorpusFile(QStringLiteral("itl_bank_receipt_1.ofd"))));
    }

    void cleanup()
    {
        SetSaveFileChooser({});
        QVERIFY(Close());
    }

    // "转换" shows the panel with its four exports; "转为文本" writes the document's text.
    void TabOpensThePanelThatExports()
    {
        QTabBar *bar = view->GetForm()->mainTabBar;
        QCOMPARE(bar->tabText(FormOfdView::MainTab_Convert), QStringLiteral("转换"));
        // The click lands at the centre of the tab's own rectangle, so the tab bar handles it as a
        // user click.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(FormOfdView::MainTab_Convert).center());
        OfdViewConvert *panel = view->findChild<OfdViewConvert *>();
        QVERIFY(panel);
        QTRY_VERIFY(panel->isVisible());
        QStringList shown;
        // Buttons that are not visible are left out, and the list is sorted so the comparison does
        // not depend on the order findChildren returns.
        for (QToolButton *button : panel->findChildren<QToolButton *>()) {
            if (button->isVisible())
                shown.append(button->text());
        }
        shown.sort();
        QCOMPARE(shown, QStringList({"转为JPG", "转为PDF", "转为PNG", "转为文本"}));

        const QString target = folder.filePath(QStringLiteral("receipt.txt"));
        // The chooser ignores its parent, caption, directory and filter arguments and always
        // returns target, so the export writes there.
        SetSaveFileChooser([target](QWidget *, const QString &, const QString &, const QString &) { return target; });
        QToolButton *toText = panel->findChild<QToolButton *>(QStringLiteral("toolButtonToText"));
        QTest::mouseClick(toText, Qt::LeftButton);
        // Polls for up to 20000 ms; QFile::size reports 0 for a file not yet created, so this one
        // wait covers both creation and writing.
        QVERIFY(EventWait::Until([&] { return QFile(target).size() > 0; }, 20000));
        QFile text(target);
        QVERIFY(text.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(text.readAll()).contains(QStringLiteral("中国光大银行借记通知")));

        // Back to the first tab: the panel goes with its tab.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(FormOfdView::MainTab_AllTools).center());
        // QTRY_VERIFY polls, because the panel may hide only after the tab change is processed.
        QTRY_VERIFY(!panel->isVisible());
    }
};

OFD_TEST_MAIN(TestConvertPanelWindow)
#include "tst_convertpanelwindow.moc"
