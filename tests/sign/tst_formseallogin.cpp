/*
 * Tests FormSealLogin's fixed look, how it accepts and rejects, and LoginUntilAccepted against a
 * real generated driver. ModalDialogDriver gets one scripted action per dialog shown, in the order
 * the dialogs appear. DriverHome builds a driver folder with the PIN Pin and exports OESV2_HOME so
 * OfdSignKg can find it. RecordingNotifier collects the failure messages that the loop shows
 * between attempts.
 */
#include "sign/FormSealLogin.h"
#include "sign/OfdSignKg.h"
#include "support/ModalDialogDriver.h"
#include "support/OesDriverFolder.h"
#include "support/TestMain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {
// The PIN the generated driver accepts and the one typed to log in successfully.
const QByteArray Pin = "123456";

QLineEdit *PasswordEdit(QDialog *dialog)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("lineEditPassword"));
}

QPushButton *Button(QDialog *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QLatin1String(name));
}

// Types the text as a user does and confirms with Enter.
ModalDialogDriver::Action TypeAndEnter(const QString &text)
{
    // The text is captured by value because the action runs later, once the dialog is shown.
    return [text](QDialog *dialog) {
        QLineEdit *edit = PasswordEdit(dialog);
        edit->setFocus();
        QTest::keyClicks(edit, text);
        // Return triggers pushButtonOk, which FormIsAsNamed checks is the default button.
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

ModalDialogDriver::Action ClickCancel()
{
    return [](QDialog *dialog) { QTest::mouseClick(Button(dialog, "pushButtonCancel"), Qt::LeftButton); };
}

// A seal driver folder found through OESV2_HOME while it lives.
struct DriverHome
{
    // home is declared before folder, so it is built first and home.path() is valid when the
    // folder is made.
    DriverHome()
        : folder(home.path(), Pin)
    {
        // OesSealDriver::DriverPath builds its path from this variable, so the backend loads this
        // folder's driver.
        qputenv("OESV2_HOME", home.path().toUtf8());
    }
    // Unset so later tests do not find a removed folder.
    ~DriverHome() { qunsetenv("OESV2_HOME"); }

    QTemporaryDir home;
    OesDriverFolder folder;
};
} // namespace

class TestFormSealLogin : public QObject
{
    Q_OBJECT

private slots:
    void init() { RecordingNotifier::Current()->messages.clear(); }

    void FormIsAsNamed()
    {
        FormSealLogin dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("FormSealLogin"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("印章登录"));
        QLineEdit *edit = PasswordEdit(&dialog);
        QVERIFY(edit);
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QCOMPARE(edit->placeholderText(), QStringLiteral("请输入密码"));
        QVERIFY(Button(&dialog, "pushButtonOk")->isDefault());
        QCOMPARE(Button(&dialog, "pushButtonClose")->focusPolicy(), Qt::NoFocus);
        QVERIFY(dialog.styleSheet().contains(QStringLiteral("QFrame#dialogBg")));
    }

    void AcceptsWithTrimmedPassword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("password");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("plain") << "123456" << "123456";
        // Blanks and tabs around the password are trimmed, the inner space is kept, and an empty
        // password is still accepted.
        QTest::newRow("blanks around, one inside") << "  12 34\t" << "12 34";
    }

    void AcceptsWithTrimmedPassword()
    {
        QFETCH(QString, typed);
        QFETCH(QString, password);
        FormSealLogin dialog;
        ModalDialogDriver driver;
        driver.Then("FormSealLogin", TypeAndEnter(typed));
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.GetPassword(), password);
    }

    void CrossCancelAndEscapeReject_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("cross") << "pushButtonClose";
        QTest::newRow("cancel") << "pushButtonCancel";
        QTest::newRow("escape") << "";
    }

    void CrossCancelAndEscapeReject()
    {
        QFETCH(QString, way);
        FormSealLogin dialog;
        ModalDialogDriver driver;
        driver.Then("FormSealLogin", [way](QDialog *shown) {
            // The correct PIN is typed first, so the rejection shows the typed text does not
            // matter.
            QTest::keyClicks(PasswordEdit(shown), QStringLiteral("123456"));
            if (way.isEmpty())
                QTest::keyClick(PasswordEdit(shown), Qt::Key_Escape);
            else
                QTest::mouseClick(Button(shown, qPrintable(way)), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }

    // A wrong PIN shows the driver's reason, then a new empty dialog; the right one logs in.
    void WrongPasswordAsksAgainWithTheReason()
    {
        DriverHome home;
        QVERIFY(home.folder.Ok());
        OfdSignKg backend;
        QString error;
        // The backend must load the folder's driver, otherwise the message carries the reason.
        QVERIFY2(backend.Initialize(error), qPrintable(error));
        ModalDialogDriver driver;
        QString secondFieldText = QStringLiteral("not seen");
        driver.Then("FormSealLogin", TypeAndEnter(QStringLiteral("654321")));
        // The field text is taken before typing, to prove the second dialog starts empty.
        driver.Then("FormSealLogin", [&secondFieldText](QDialog *shown) {
            secondFieldText = PasswordEdit(shown)->text();
            TypeAndEnter(QString::fromLatin1(Pin))(shown);
        });
        QString password = QStringLiteral("unchanged");
        // password is written only once a login succeeds.
        QVERIFY(FormSealLogin::LoginUntilAccepted(backend, password));
        QCOMPARE(password, QString::fromLatin1(Pin));
        QVERIFY(driver.Done());
        QCOMPARE(secondFieldText, QString());
        const QList<RecordingNotifier::Message> messages = RecordingNotifier::Current()->messages;
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().title, QStringLiteral("登录失败"));
        // The driver's own text for a wrong PIN.
        QCOMPARE(messages.first().text, QStringLiteral("口令错误"));
    }

    void CancelEndsTheLoginLoop()
    {
        DriverHome home;
        OfdSignKg backend;
        QString error;
        QVERIFY2(backend.Initialize(error), qPrintable(error));
        ModalDialogDriver driver;
        driver.Then("FormSealLogin", TypeAndEnter(QStringLiteral("000000")));
        driver.Then("FormSealLogin", ClickCancel());
        QString password = QStringLiteral("unchanged");
        // Cancel ends the loop with false and leaves password as it was. The single message comes
        // from the refused "000000".
        QVERIFY(!FormSealLogin::LoginUntilAccepted(backend, password));
        QCOMPARE(password, QStringLiteral("unchanged"));
        QVERIFY(driver.Done());
        QCOMPARE(RecordingNotifier::Current()->messages.size(), 1);
    }
};

OFD_TEST_MAIN(TestFormSealLogin)
#include "tst_formseallogin.moc"
