/*
 * Shows the document password dialog in its set, remove and verify modes, types into its fields
 * and clicks its buttons. The tests then check the result, visibility, tip text and digest.
 * Data-driven rows cover which inputs OK accepts in each mode, which title and rows each mode
 * shows, and which characters the fields keep. The stored record is always built with
 * PasswordDigest. The last test checks how raw record bytes become text and are judged well
 * formed.
 */
#include "support/TestMain.h"
#include "support/TypeText.h"

#include "core/OfdContentCrypto.h"
#include "security/DialogOfdEncrypt.h"
#include "security/PasswordRecord.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// Lets the mode enum serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(DialogOfdEncrypt::Mode)

// The document password dialog in its three modes, driven by typing and clicking.
class TestDialogOfdEncrypt : public QObject
{
    Q_OBJECT

    static void Type(QLineEdit *field, const QString &text)
    {
        // Focus comes first so the typed key events reach this field.
        field->setFocus();
        TypeText(field, text);
    }

private slots:
    void OkFollowsTheModeRules_data()
    {
        QTest::addColumn<DialogOfdEncrypt::Mode>("mode");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("tip");
        // One digest of Secret42 serves as the stored record for the remove and verify rows.
        const QString digest = PasswordDigest(QStringLiteral("Secret42"));
        const auto set = DialogOfdEncrypt::Mode_Set;
        const auto remove = DialogOfdEncrypt::Mode_Remove;
        const auto verify = DialogOfdEncrypt::Mode_Verify;
        QTest::newRow("set: equal") << set << QString() << "abc1" << "abc1" << true << QString();
        // Set mode ignores any stored digest: equal fields are enough.
        QTest::newRow("set: equal, stored digest ignored") << set << digest << "abc1" << "abc1" << true << QString();
        QTest::newRow("set: empty") << set << QString() << "" << "abc1" << false << "密码不能为空!";
        QTest::newRow("set: no confirmation") << set << QString() << "abc1" << "" << false << "请再次输入密码!";
        QTest::newRow("set: mismatch") << set << QString() << "abc1" << "abc2" << false << "两次密码不同!";
        // Remove needs both fields equal and matching the stored digest.
        QTest::newRow("remove: right") << remove << digest << "Secret42" << "Secret42" << true << QString();
        QTest::newRow("remove: wrong twice") << remove << digest << "secret42" << "secret42" << false << "密码错误!";
        // The first field is right but the second differs, and the mismatch tip is what shows.
        QTest::newRow("remove: mismatch first") << remove << digest << "Secret42" << "Secret4" << false
                                                << "两次密码不同!";
        // Verify reads only the first field; the second stays hidden, so its empty value is never
        // typed.
        QTest::newRow("verify: right") << verify << digest << "Secret42" << "" << true << QString();
        QTest::newRow("verify: other case") << verify << digest << "SECRET42" << "" << false << "密码错误!";
        QTest::newRow("verify: empty") << verify << digest << "" << "" << false << "密码不能为空!";
        // An upper-case record never matches: the digest is compared exactly.
        QTest::newRow("verify: upper-case record") << verify << digest.toUpper() << "Secret42" << "" << false
                                                   << "密码错误!";
    }
    void OkFollowsTheModeRules()
    {
        QFETCH(DialogOfdEncrypt::Mode, mode);
        QFETCH(QString, stored);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, accepted);
        QFETCH(QString, tip);
        DialogOfdEncrypt dialog(nullptr, mode, stored);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const DialogOfdEncrypt::Form *form = dialog.GetForm();
        Type(form->lineEditPwd1, first);
        // With a digest in verify mode the confirmation field is hidden, so it is typed only when
        // shown.
        if (form->lineEditPwd2->isVisible())
            Type(form->lineEditPwd2, second);
        QTest::mouseClick(form->pushButtonOk, Qt::LeftButton);
        // A refused OK keeps the dialog open, and result() is still Rejected, the QDialog default
        // before any accept.
        QCOMPARE(dialog.isVisible(), !accepted);
        QCOMPARE(dialog.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(form->labelTip->text(), tip);
        // On accept, the dialog's digest equals the digest of the first field's password.
        if (accepted)
            QCOMPARE(dialog.GetPasswordDigest(), PasswordDigest(first));
    }

    // The digest is the salted SM3 of the password, 64 lower-case hexadecimal digits.
    void DigestIsThePasswordDigest()
    {
        DialogOfdEncrypt dialog(nullptr, DialogOfdEncrypt::Mode_Set, QString());
        // The text is set without showing the dialog: the digest depends on the field's text
        // alone.
        dialog.GetForm()->lineEditPwd1->setText(QStringLiteral("Ab1"));
        const QString digest = dialog.GetPasswordDigest();
        QCOMPARE(digest, PasswordDigest(QStringLiteral("Ab1")));
        QVERIFY(PasswordRecord::IsWellFormed(digest));
        // Changing only the case gives a different digest.
        QVERIFY(digest != PasswordDigest(QStringLiteral("ab1")));
    }

    void ModesShowTheirTitleAndRows_data()
    {
        QTest::addColumn<DialogOfdEncrypt::Mode>("mode");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("confirmationShown");
        QTest::addColumn<bool>("noticeShown");
        const QString digest = PasswordDigest(QStringLiteral("x"));
        QTest::newRow("set") << DialogOfdEncrypt::Mode_Set << QString() << "文档加密" << true << true;
        QTest::newRow("remove") << DialogOfdEncrypt::Mode_Remove << digest << "删除密码" << true << false;
        QTest::newRow("verify") << DialogOfdEncrypt::Mode_Verify << digest << "输入密码" << false << false;
        // Verify with no stored digest shows the confirmation row, as set mode does.
        QTest::newRow("verify without digest") << DialogOfdEncrypt::Mode_Verify << QString() << "输入密码" << true
                                               << false;
    }
    void ModesShowTheirTitleAndRows()
    {
        QFETCH(DialogOfdEncrypt::Mode, mode);
        QFETCH(QString, stored);
        QFETCH(QString, title);
        QFETCH(bool, confirmationShown);
        QFETCH(bool, noticeShown);
        DialogOfdEncrypt dialog(nullptr, mode, stored);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.GetForm()->labelTitle->text(), title);
        QCOMPARE(dialog.GetForm()->lineEditPwd2->isVisible(), confirmationShown);
        QCOMPARE(dialog.GetForm()->label_pwd2->isVisible(), confirmationShown);
        // Where a password is set, the dialog says what it does not protect against.
        QCOMPARE(dialog.GetForm()->labelNotice->isVisible(), noticeShown);
        // Every mode is frameless.
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    }

    void VerifyWithoutDigestRejects()
    {
        // Verify with nothing to compare against closes as Rejected instead of staying open with a
        // tip.
        DialogOfdEncrypt dialog(nullptr, DialogOfdEncrypt::Mode_Verify, QString());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Type(dialog.GetForm()->lineEditPwd1, QStringLiteral("abc"));
        QTest::mouseClick(dialog.GetForm()->pushButtonOk, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // Only ASCII letters and digits, at most 16, reach either field.
    void FieldsTakeOnlySixteenLettersAndDigits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("chinese") << "密码" << "";
        // Chinese characters, '-', ' ' and '_' are dropped, leaving abcd1; in the next row the
        // 17th character is cut off.
        QTest::newRow("mixed") << "a密b-c d_1" << "abcd1";
        QTest::newRow("17 characters") << "ABCDEFGHIJ1234567" << "ABCDEFGHIJ123456";
    }
    void FieldsTakeOnlySixteenLettersAndDigits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        DialogOfdEncrypt dialog(nullptr, DialogOfdEncrypt::Mode_Set, QString());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Both fields filter the same way and echo as passwords.
        for (QLineEdit *field : {dialog.GetForm()->lineEditPwd1, dialog.GetForm()->lineEditPwd2}) {
            Type(field, typed);
            QCOMPARE(field->text(), kept);
            QCOMPARE(field->echoMode(), QLineEdit::Password);
        }
    }

    void CancelAndCloseReject()
    {
        // A fresh dialog for each button, found by object name; both buttons hide it as Rejected.
        for (const char *button : {"pushButtonCancel", "pushButtonClose"}) {
            DialogOfdEncrypt dialog(nullptr, DialogOfdEncrypt::Mode_Set, QString());
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QTest::mouseClick(dialog.findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
    }

    void RecordIsReadUpToNul_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("wellFormed");
        const QByteArray digest = PasswordDigest(QStringLiteral("a")).toLatin1();
        QTest::newRow("digest") << digest << true;
        // TextOf stops at the first NUL, so the trailing junk is ignored and only the digest is
        // judged.
        QTest::newRow("digest, NUL, rest") << digest + QByteArray(1, '\0') + "junk" << true;
        QTest::newRow("upper case") << digest.toUpper() << false;
        // Nothing is trimmed: a line end or a leading blank makes the text malformed.
        QTest::newRow("line end") << digest + "\n" << false;
        QTest::newRow("blanks") << " " + digest << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("binary") << QByteArray("\x01\xff\xfe\x80 binary", 12) << false;
        // 4 MiB of 'a': lower-case hexadecimal digits throughout, but far more than 64 of them.
        QTest::newRow("huge") << QByteArray(4 * 1024 * 1024, 'a') << false;
    }
    void RecordIsReadUpToNul()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, wellFormed);
        QCOMPARE(PasswordRecord::IsWellFormed(PasswordRecord::TextOf(bytes)), wellFormed);
    }
};

OFD_TEST_MAIN(TestDialogOfdEncrypt)
#include "tst_dialogofdencrypt.moc"
