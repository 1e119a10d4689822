/*
 * Runs the organiser window and inserts a password-protected file into a document that has none,
 * answering the password dialog through a ModalDialogDriver and the follow-up question through the
 * recording notifier. The page count afterwards and the messages shown tell whether the locked
 * file's pages went in.
 */
#include "support/ModalDialogDriver.h"
#include "support/OrganiserWindowRig.h"
#include "support/RecordingNotifier.h"
#include "support/SecuredPackages.h"
#include "support/TestMain.h"
#include "support/TypeText.h"

#include "core/OfdCommon.h"
#include "organise/FormPagesMerge.h"
#include "security/DialogOfdEncrypt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
const QString Password = QStringLiteral("Abc123");

// The password dialog answered: the password typed and "确定", or "取消".
ModalDialogDriver::Action PasswordAnswer(bool give)
{
    // The driver hands over the dialog it matched by class name, so the cast to DialogOfdEncrypt
    // holds.
    return [give](QDialog *dialog) {
        const DialogOfdEncrypt::Form *form = static_cast<DialogOfdEncrypt *>(dialog)->GetForm();
        if (!give) {
            QTest::mouseClick(form->pushButtonCancel, Qt::LeftButton);
            return;
        }
        // Focus goes to the first password field before typing so the keys reach it.
        form->lineEditPwd1->setFocus();
        TypeText(form->lineEditPwd1, Password);
        QTest::mouseClick(form->pushButtonOk, Qt::LeftButton);
    };
}
} // namespace

// A protected file's pages reach the organiser of a document without password only after
// its password and the user's leave to store them unprotected.
class TestProtectedInsertWindow : public QObject, public OrganiserWindowRig
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(Show()); }
    void cleanup() { QVERIFY(Close()); }

    void ProtectedFileAsksBeforeItsPagesGoIn_data()
    {
        QTest::addColumn<bool>("givePassword");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("pages");
        // The plain document has two pages; only with both the password and a Yes do the locked
        // file's pages join, giving four.
        QTest::newRow("password refused") << false << int(QMessageBox::Yes) << 2;
        QTest::newRow("unprotected copy declined") << true << int(QMessageBox::No) << 2;
        QTest::newRow("password and leave given") << true << int(QMessageBox::Yes) << 4;
    }
    void ProtectedFileAsksBeforeItsPagesGoIn()
    {
        QFETCH(bool, givePassword);
        QFETCH(int, answer);
        QFETCH(int, pages);
        const QString path = folder.filePath(QStringLiteral("plain.ofd"));
        const QString other = folder.filePath(QStringLiteral("locked.ofd"));
        QVERIFY(WriteFileBytes(path, SecuredPackages::PlainTwoPagePackage()));
        QVERIFY(WriteFileBytes(other, SecuredPackages::ProtectedPackage(Password)));
        QVERIFY(Open(path));
        QVERIFY(EnterOrganiser());
        // The answer is set before the insert so the question about storing the pages unprotected
        // receives it.
        RecordingNotifier::Current()->answer = QMessageBox::StandardButton(answer);

        ModalDialogDriver password(20000);
        password.Then("DialogOfdEncrypt", PasswordAnswer(givePassword));
        QVERIFY(InsertAtTheEnd(other));
        // QTRY_VERIFY polls, letting the event loop run until the dialog has been answered.
        QTRY_VERIFY(password.Done());
        QCOMPARE(Organiser()->GetEntries().size(), pages);
        // Refused by the user, not reported as unreadable; the leave asked only after the password.
        const QList<RecordingNotifier::Message> &messages = RecordingNotifier::Current()->messages;
        // One message only when the password was given, and it is the leave question, whose text
        // says the pages will no longer be encrypted after saving.
        QCOMPARE(messages.size(), givePassword ? 1 : 0);
        if (givePassword)
            QVERIFY(messages.first().text.contains(QStringLiteral("保存后将不再加密")));
    }
};

OFD_TEST_MAIN(TestProtectedInsertWindow)
#include "tst_protectedinsertwindow.moc"
