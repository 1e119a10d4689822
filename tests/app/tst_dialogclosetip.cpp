#include "app/DialogCloseTip.h"
#include "support/ImageDump.h"
#include "support/TestMain.h"
#include "support/WindowShots.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

class TestDialogCloseTip : public QObject
{
    Q_OBJECT
private slots:
    void EachButtonSetsItsFlagAndCloses_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("save") << "pushButtonSave" << true << false;
        QTest::newRow("don't save") << "pushButtonNotSave" << false << false;
        QTest::newRow("cancel") << "btnCancel" << false << true;
        QTest::newRow("close") << "pushButtonClose" << false << false;
    }

    void EachButtonSetsItsFlagAndCloses()
    {
        QFETCH(QString, button);
        QFETCH(bool, save);
        QFETCH(bool, cancel);
        DialogCloseTip dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *target = dialog.findChild<QPushButton *>(button);
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.IsSaveChosen(), save);
        QCOMPARE(dialog.IsCancelled(), cancel);
    }

    void EscapeAndReturnAnswerNothing()
    {
        DialogCloseTip dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.GetForm()->pushButtonSave->isDefault());
        // To the focused button, as a user's key would go.
        QWidget *focused = dialog.focusWidget();
        QCOMPARE(focused, dialog.GetForm()->pushButtonSave);
        QTest::keyClick(focused, Qt::Key_Escape);
        QTest::keyClick(focused, Qt::Key_Return);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.IsSaveChosen());
        QVERIFY(!dialog.IsCancelled());
    }

    void AskRunsTheDialogAndReadsTheAnswer_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("answer");
        QTest::newRow("save") << "pushButtonSave" << int(DialogCloseTip::Answer_Save);
        QTest::newRow("don't save") << "pushButtonNotSave" << int(DialogCloseTip::Answer_Discard);
        QTest::newRow("close") << "pushButtonClose" << int(DialogCloseTip::Answer_Discard);
        QTest::newRow("cancel") << "btnCancel" << int(DialogCloseTip::Answer_Cancel);
    }
    void AskRunsTheDialogAndReadsTheAnswer()
    {
        QFETCH(QString, button);
        QFETCH(int, answer);
        QString fileName;
        QString tip;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<DialogCloseTip *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            fileName = dialog->GetForm()->labelFileName->text();
            tip = dialog->GetForm()->labelTip->text();
            dialog->findChild<QPushButton *>(button)->click();
        });
        QCOMPARE(int(DialogCloseTip::Ask(nullptr, "report", "Save modified text file?")), answer);
        QCOMPARE(fileName, QStringLiteral("report"));
        QCOMPARE(tip, QStringLiteral("Save modified text file?"));
        QVERIFY(!QApplication::activeModalWidget());
    }

    void DrawsTheAlertIconAndTheSaveButton()
    {
        DialogCloseTip dialog;
        dialog.SetFileName("/docs/report.ofd");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QImage shot = dialog.grab().toImage();
        QVERIFY(ImageDump::Keep(shot, QStringLiteral("dialogclosetip.png")));
        // The orange of the icon from the resources, and the blue of the save button.
        QVERIFY(WindowShots::PixelsNear(shot, QColor("#FA8C16"), 12) > 100);
        QVERIFY(WindowShots::PixelsNear(shot, QColor("#3b6cff"), 12) > 500);
    }
};

OFD_TEST_MAIN(TestDialogCloseTip)
#include "tst_dialogclosetip.moc"
