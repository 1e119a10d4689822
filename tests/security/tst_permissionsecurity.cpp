/*
 * Exercises the permission password and settings over a package whose Document.xml restricts
 * printing and exporting, allows 3 copies and sets a validity period ending 2024-12-31. A package
 * rebuilt by the page editor's save is reopened to check that the record survives the rebuild. The
 * key prompt, the settings dialog and the security summary page are each tested on their own. The
 * last test drives them together from the page, with the modal driver answering each dialog in
 * turn and the recording notifier answering the clear question. Each test reopens the document, so
 * edits to its current record never carry over.
 */
#include "support/ModalDialogDriver.h"
#include "support/OpenedDocument.h"
#include "support/SecuredPackages.h"
#include "support/TestMain.h"
#include "support/TypeText.h"

#include "model/OfdFileManage.h"
#include "save/EditFileSave.h"
#include "model/OfdPermissionRecord.h"
#include "model/OfdPermissions.h"
#include "security/DialogVerifyKey.h"
#include "security/FormDocSafe.h"
#include "security/FormDocSafeSet.h"
#include "security/PermissionPassword.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
const QString PermissionKey = QStringLiteral("Perm42");

// The record the permissions currently hold; tests read it after a dialog to see what was written,
// and SummaryRows edits it in place.
QSharedPointer<OfdPermissionRecord> Current(const QSharedPointer<OfdFileManage> &document)
{
    return document->GetPermissions()->GetCurrent();
}

// Clears the field before typing, so a second attempt in the same prompt, or a field already
// filled by loading, starts empty.
void Retype(QLineEdit *field, const QString &text)
{
    field->clear();
    field->setFocus();
    TypeText(field, text);
}
} // namespace

// The permission password prompt, the permission settings and the security summary over a
// document whose Document.xml restricts printing and exporting with a validity period.
class TestPermissionSecurity : public QObject
{
    Q_OBJECT

    QSharedPointer<OfdFileManage> document;

private slots:
    void init()
    {
        bool opened = false;
        document = OpenOfdDocument(SecuredPackages::PropertiesPackage(PermissionKey), 0, &opened);
        QVERIFY(opened);
        // Notifier messages from earlier tests are dropped, so counts and last() see only this
        // test's messages.
        RecordingNotifier::Current()->messages.clear();
    }

    // The page editor's whole-package rebuild keeps the permissions and their password.
    void RebuiltPackageKeepsThePermissions()
    {
        // The whole package is rebuilt in memory and reopened from those bytes.
        EditFileSave save(document);
        const QByteArray rebuilt = save.BuildPackage();
        QVERIFY(!rebuilt.isEmpty());
        bool opened = false;
        const QSharedPointer<OfdFileManage> reopened = OpenOfdDocument(rebuilt, 0, &opened);
        QVERIFY(opened);
        const OfdPermissionRecord &record = *Current(reopened);
        QVERIFY(!record.Printable);
        QVERIFY(!record.Export);
        QCOMPARE(record.Copies, 3);
        QCOMPARE(record.EndDate, QStringLiteral("2024-12-31"));
        // The stored password text still decrypts to the original key.
        QCOMPARE(PermissionPassword::Decrypt(record.PasswordText), PermissionKey);
    }

    void PromptAcceptsOnlyTheExactPassword_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("tip");
        const QString stored = PermissionPassword::Encrypt(PermissionKey);
        QTest::newRow("exact") << stored << PermissionKey << true << QString();
        // The match is case-sensitive: the lower-case key is refused with the mismatch tip.
        QTest::newRow("other case") << stored << PermissionKey.toLower() << false << "提示：密码不符，请重新输入！";
        QTest::newRow("empty") << stored << QString() << false << "提示：密码不为空！";
        // A stored text that does not decrypt to the key is refused like a wrong password.
        QTest::newRow("stored text damaged") << QStringLiteral("AAAA") << PermissionKey << false
                                             << "提示：密码不符，请重新输入！";
        // Non-ASCII characters never reach the field, so it stays empty and the empty-password tip
        // shows.
        QTest::newRow("non-ASCII not typed") << stored << "密码" << false << "提示：密码不为空！";
    }
    void PromptAcceptsOnlyTheExactPassword()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, tip);
        DialogVerifyKey prompt;
        prompt.storedKey = stored;
        prompt.show();
        QVERIFY(QTest::qWaitForWindowExposed(&prompt));
        Retype(prompt.GetForm()->lineEditPwd1, typed);
        QTest::mouseClick(prompt.GetForm()->pushButtonOk, Qt::LeftButton);
        // A refused password leaves the prompt shown and Rejected; the right one hides it with no
        // tip.
        QCOMPARE(prompt.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(prompt.isVisible(), !accepted);
        QCOMPARE(prompt.GetForm()->labelTip->text(), tip);
    }

    // Two stores of one password differ (a fresh IV) and both read back.
    void StoredPasswordReadsBack()
    {
        const QString first = PermissionPassword::Encrypt(QStringLiteral("A1f7C8v4E5h8X5n1"));
        const QString second = PermissionPassword::Encrypt(QStringLiteral("A1f7C8v4E5h8X5n1"));
        QVERIFY(first != second);
        // The stored length grows with the password: 16 characters give 64, one character gives
        // 44.
        QCOMPARE(first.size(), 64);
        QCOMPARE(PermissionPassword::Encrypt(QStringLiteral("x")).size(), 44);
        QCOMPARE(PermissionPassword::Decrypt(first), QStringLiteral("A1f7C8v4E5h8X5n1"));
        QCOMPARE(PermissionPassword::Decrypt(second), QStringLiteral("A1f7C8v4E5h8X5n1"));
        // An empty stored text decrypts to an empty password.
        QCOMPARE(PermissionPassword::Decrypt(QString()), QString());
    }

    void SettingsLoadTheRecord()
    {
        FormDocSafeSet settings;
        settings.fileManage = document;
        // LoadPermissions fills the form from fileManage's current record, so fileManage must be
        // set first.
        settings.LoadPermissions();
        const FormDocSafeSet::Form *form = settings.GetForm();
        // A ticked box means restricted: Printable and Export are false in the record, so print,
        // export and the all box are ticked, and both password fields hold the decrypted key.
        QVERIFY(form->checkBoxSetKey->isChecked());
        QCOMPARE(form->lineEditPwd1->text(), PermissionKey);
        QCOMPARE(form->lineEditPwd2->text(), PermissionKey);
        QVERIFY(form->checkBoxPrint->isChecked());
        QVERIFY(form->checkBoxExport->isChecked());
        QVERIFY(form->checkBoxDate->isChecked());
        QVERIFY(form->checkBoxAll->isChecked());
        QCOMPARE(form->dateEditStart->date(), QDate(2024, 1, 1));
        QCOMPARE(form->dateEditEnd->date(), QDate(2024, 12, 31));
    }

    void SettingsWithoutRecordStartAtToday()
    {
        // SetDefault removes the record's restrictions and password, so the form starts unticked
        // with the password fields disabled.
        document->GetPermissions()->SetDefault();
        FormDocSafeSet settings;
        settings.fileManage = document;
        settings.LoadPermissions();
        const FormDocSafeSet::Form *form = settings.GetForm();
        QVERIFY(!form->checkBoxSetKey->isChecked());
        QVERIFY(!form->lineEditPwd1->isEnabled());
        QVERIFY(!form->checkBoxDate->isChecked());
        // With no period stored, the dates default to today and today plus 10 days.
        QCOMPARE(form->dateEditStart->date(), QDate::currentDate());
        QCOMPARE(form->dateEditEnd->date(), QDate::currentDate().addDays(10));
    }

    // What confirming writes, and what it refuses, ticking the boxes as a user does.
    void SettingsApplyTheBoxes_data()
    {
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("print");
        QTest::addColumn<bool>("withDates");
        QTest::addColumn<int>("endAfterStart");
        QTest::addColumn<QString>("tip");
        // Columns: password box, two typed passwords, print box, date box, days from start to end,
        // and the expected tip, where empty means accepted. All restricted stores Printable false
        // and 2025-03-10 to 2025-04-09, the start plus 30 days.
        QTest::newRow("all restricted") << true << "New1" << "New1" << true << true << 30 << QString();
        QTest::newRow("no password box: nothing asked, none stored")
            << false << "" << "" << true << true << 5 << QString();
        QTest::newRow("dates unticked: order not checked, dates cleared")
            << true << "New1" << "New1" << false << false << -1 << QString();
        QTest::newRow("equal dates") << true << "New1" << "New1" << false << true << 0 << QString();
        // Equal dates pass, but with dates ticked an end one day early is refused.
        QTest::newRow("end before start") << true << "New1" << "New1" << false << true << -1 << "结束日期不能早于开始日期";
        QTest::newRow("empty password") << true << "" << "" << false << false << 0 << "提示：密码不能为空！";
        QTest::newRow("mismatch") << true << "New1" << "New2" << false << false << 0 << "两次密码不符，请重新输入!";
    }
    void SettingsApplyTheBoxes()
    {
        QFETCH(bool, withKey);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, print);
        QFETCH(bool, withDates);
        QFETCH(int, endAfterStart);
        QFETCH(QString, tip);
        // A copy taken before the dialog, to prove that a refused confirm writes nothing.
        const OfdPermissionRecord before = *Current(document);
        FormDocSafeSet settings;
        settings.fileManage = document;
        settings.LoadPermissions();
        settings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&settings));
        const FormDocSafeSet::Form *form = settings.GetForm();
        // Clicks toggle the boxes to the wanted state.
        const auto setBox = [](QCheckBox *box, bool checked) {
            // Clicks only when the state differs, 5 px from the left on the indicator; the state
            // is then checked, so a missed click fails here rather than later.
            if (box->isChecked() != checked)
                QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
            QCOMPARE(box->isChecked(), checked);
        };
        setBox(form->checkBoxSetKey, withKey);
        // The password fields are enabled only while the password box is ticked.
        QCOMPARE(form->lineEditPwd1->isEnabled(), withKey);
        if (withKey) {
            Retype(form->lineEditPwd1, first);
            Retype(form->lineEditPwd2, second);
        }
        // Unticking all clears both print and export; only print is set back, so export always
        // ends unticked and all stays unticked.
        setBox(form->checkBoxAll, false);
        QVERIFY(!form->checkBoxPrint->isChecked() && !form->checkBoxExport->isChecked());
        setBox(form->checkBoxPrint, print);
        setBox(form->checkBoxDate, withDates);
        QVERIFY(!form->checkBoxAll->isChecked());
        const QDate start(2025, 3, 10);
        // Dates are set directly rather than clicked, from a fixed start, so the stored strings
        // are known in advance.
        form->dateEditStart->setDate(start);
        form->dateEditEnd->setDate(start.addDays(endAfterStart));
        QTest::mouseClick(form->pushButtonOk, Qt::LeftButton);
        QCOMPARE(form->labelTip->text(), tip);
        // Any tip means the confirm was refused and the dialog stays Rejected.
        QCOMPARE(settings.result(), tip.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
        const OfdPermissionRecord &after = *Current(document);
        if (!tip.isEmpty()) {
            QVERIFY(after == before);
            return;
        }
        // Once accepted, the password is stored encrypted only with its box ticked, Printable is
        // the opposite of the print box, and Export is true because its box was cleared. Copies is
        // left untouched, and the dates are stored in ISO form only when ticked.
        QCOMPARE(PermissionPassword::Decrypt(after.PasswordText), withKey ? first : QString());
        QCOMPARE(after.PasswordText.isEmpty(), !withKey);
        QCOMPARE(after.Printable, !print);
        QCOMPARE(after.Export, true);
        QCOMPARE(after.Copies, before.Copies);
        QCOMPARE(after.StartDate, withDates ? QStringLiteral("2025-03-10") : QString());
        QCOMPARE(after.EndDate, withDates ? start.addDays(endAfterStart).toString(Qt::ISODate) : QString());
    }

    void SummaryRows_data()
    {
        QTest::addColumn<bool>("printable");
        QTest::addColumn<int>("copies");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("printRow");
        QTest::addColumn<QString>("periodRow");
        // Zero copies reads as not allowed even though Printable is true, while -1 reads as
        // allowed. The period shows start 到 end with an empty side left blank, or 永久有效 when both
        // sides are empty.
        QTest::newRow("no copies") << true << 0 << "" << "" << "不允许" << "永久有效";
        QTest::newRow("no limit") << true << -1 << "2024-01-01" << "" << "允许" << "2024-01-01 到 ";
        QTest::newRow("some copies") << true << 2 << "2024-01-01" << "2024-02-01" << "允许"
                                     << "2024-01-01 到 2024-02-01";
        QTest::newRow("not printable") << false << 5 << "" << "2024-02-01" << "不允许" << " 到 2024-02-01";
    }
    void SummaryRows()
    {
        QFETCH(bool, printable);
        QFETCH(int, copies);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, printRow);
        QFETCH(QString, periodRow);
        FormDocSafe page;
        // Before a document is set, the label shows two quote marks.
        QCOMPARE(page.GetForm()->labelPrintable->text(), QStringLiteral("\"\""));
        page.SetFileManage(document);
        const QSharedPointer<OfdPermissionRecord> record = Current(document);
        // The shared record is edited in place, and ShowPermissions reads it again.
        record->Printable = printable;
        record->Copies = copies;
        record->StartDate = start;
        record->EndDate = end;
        record->Annot = false;
        page.ShowPermissions();
        QCOMPARE(page.GetForm()->labelPrintable->text(), printRow);
        QCOMPARE(page.GetForm()->labelData->text(), periodRow);
        // Annotation follows Annot being false; editing and custom data read as allowed in every
        // row.
        QCOMPARE(page.GetForm()->labelAnnot->text(), QStringLiteral("不允许"));
        QCOMPARE(page.GetForm()->labelEdit->text(), QStringLiteral("允许"));
        QCOMPARE(page.GetForm()->labelCustomData->text(), QStringLiteral("允许"));
    }

    // Changing asks the permission password once per page; clearing asks every time and
    // then whether to clear. Each change made is announced, so the document can keep it.
    void ChangingAndClearingAskThePassword()
    {
        FormDocSafe page;
        page.SetFileManage(document);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Counts emissions, to show that only applied changes are announced.
        QSignalSpy changed(&page, &FormDocSafe::SignalPermissionsChanged);
        {
            // A wrong password first: the prompt stays; then the right one, and "打印" unticked.
            ModalDialogDriver driver;
            // The wrong password leaves the prompt open, so both attempts happen in the same
            // prompt.
            driver.Then("DialogVerifyKey", [](QDialog *dialog) {
                auto *prompt = static_cast<DialogVerifyKey *>(dialog);
                Retype(prompt->GetForm()->lineEditPwd1, QStringLiteral("wrong1"));
                QTest::mouseClick(prompt->GetForm()->pushButtonOk, Qt::LeftButton);
                QVERIFY(prompt->isVisible());
                Retype(prompt->GetForm()->lineEditPwd1, PermissionKey);
                QTest::mouseClick(prompt->GetForm()->pushButtonOk, Qt::LeftButton);
            });
            driver.Then("FormDocSafeSet", [](QDialog *dialog) {
                auto *settings = static_cast<FormDocSafeSet *>(dialog);
                QCheckBox *print = settings->GetForm()->checkBoxPrint;
                // Print starts ticked, meaning restricted; this click unticks it, so Printable
                // becomes true.
                QTest::mouseClick(print, Qt::LeftButton, Qt::NoModifier, QPoint(5, print->height() / 2));
                QTest::mouseClick(settings->GetForm()->pushButtonOk, Qt::LeftButton);
            });
            // Choosing the password mode opens the prompt and then the settings dialog, both
            // answered by the driver above.
            page.GetForm()->comboBox->setCurrentIndex(FormDocSafe::SecurityMode_Password);
            QVERIFY(driver.Done());
        }
        // The right password clears needVerify for this page.
        QVERIFY(!page.needVerify);
        QVERIFY(Current(document)->Printable);
        QCOMPARE(page.GetForm()->labelPrintable->text(), QStringLiteral("允许"));
        QCOMPARE(changed.count(), 1);
        {
            // Verified once: "更改设置" goes straight to the settings; cancelled, nothing changes.
            ModalDialogDriver driver;
            // Rejecting the settings changes nothing and emits no signal.
            driver.Then("FormDocSafeSet", [](QDialog *dialog) { dialog->reject(); });
            QTest::mouseClick(page.GetForm()->pushButtonChangeSet, Qt::LeftButton);
            QVERIFY(driver.Done());
            // Only the settings dialog appeared, with no second prompt.
            QCOMPARE(driver.Seen(), QStringList{QStringLiteral("FormDocSafeSet")});
        }
        QCOMPARE(changed.count(), 1);
        {
            // Clearing: the prompt again, then the question answered No.
            RecordingNotifier::Current()->answer = QMessageBox::No;
            ModalDialogDriver driver;
            driver.Then("DialogVerifyKey", [](QDialog *dialog) {
                auto *prompt = static_cast<DialogVerifyKey *>(dialog);
                Retype(prompt->GetForm()->lineEditPwd1, PermissionKey);
                QTest::mouseClick(prompt->GetForm()->pushButtonOk, Qt::LeftButton);
            });
            // Choosing no security asks for the password again, although it was verified above,
            // and then asks whether to clear.
            page.GetForm()->comboBox->setCurrentIndex(FormDocSafe::SecurityMode_None);
            QVERIFY(driver.Done());
            QCOMPARE(RecordingNotifier::Current()->messages.last().text, QStringLiteral("是否清空权限设置"));
            // Answered No, the record keeps its restrictions, with Export still false, and no
            // signal is sent.
            QVERIFY(!Current(document)->Export);
            QCOMPARE(changed.count(), 1);
        }
        {
            // The answer is Yes this time; the 更改设置 click goes through the prompt and clears the
            // record.
            RecordingNotifier::Current()->answer = QMessageBox::Yes;
            ModalDialogDriver driver;
            driver.Then("DialogVerifyKey", [](QDialog *dialog) {
                auto *prompt = static_cast<DialogVerifyKey *>(dialog);
                Retype(prompt->GetForm()->lineEditPwd1, PermissionKey);
                QTest::mouseClick(prompt->GetForm()->pushButtonOk, Qt::LeftButton);
            });
            QTest::mouseClick(page.GetForm()->pushButtonChangeSet, Qt::LeftButton);
            QVERIFY(driver.Done());
        }
        // The answer goes back to Ok before the checks, so a failing check cannot leave Yes for
        // later tests.
        RecordingNotifier::Current()->answer = QMessageBox::Ok;
        // Cleared means equal to a default record: export allowed, period 永久有效, and one more
        // signal.
        QVERIFY(*Current(document) == OfdPermissionRecord());
        QCOMPARE(page.GetForm()->labelExport->text(), QStringLiteral("允许"));
        QCOMPARE(page.GetForm()->labelData->text(), QStringLiteral("永久有效"));
        QCOMPARE(changed.count(), 2);
        // Nothing left to clear: no prompt, no question.
        const int messages = RecordingNotifier::Current()->messages.size();
        // With a default record there is nothing to clear, so the click brings no prompt and no
        // question, and no message is added.
        QTest::mouseClick(page.GetForm()->pushButtonChangeSet, Qt::LeftButton);
        QCOMPARE(RecordingNotifier::Current()->messages.size(), messages);
    }
};

OFD_TEST_MAIN(TestPermissionSecurity)
#include "tst_permissionsecurity.moc"
