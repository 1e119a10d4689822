/*
 * Runs the protected-document features of the main window end to end through MainWindowRig and
 * modal dialog handlers. Password tests drive DialogOfdEncrypt with Answer and check the saved
 * bytes: the digest in encrypt.ini, page contents that are not plain XML and still decrypt, and
 * renders matching the original. Opening tests check the outcome when the prompt is cancelled, the
 * record is damaged, or one page cannot be decrypted: tab count, notifier messages and unchanged
 * file bytes. Property tests click through DialogAttribute's tree, and a permission change is
 * saved and then reread with OpenOfdDocument.
 */
#include "support/CorpusFiles.h"
#include "support/CreatedPackageCheck.h"
#include "support/ImageDump.h"
#include "support/MainWindowRig.h"
#include "support/OfdPackageBuilder.h"
#include "support/ModalDialogDriver.h"
#include "support/OpenedDocument.h"
#include "support/PagePixelCompare.h"
#include "support/SecuredPackages.h"
#include "support/TestMain.h"
#include "support/TypeText.h"

#include "app/MainWindow.h"
#include "core/DpiScope.h"
#include "core/OfdCommon.h"
#include "core/OfdContentCrypto.h"
#include "docwindow/FormOfdView.h"
#include "model/OfdPermissionRecord.h"
#include "model/OfdPermissions.h"
#include "print/OfdToImage.h"
#include "security/DialogAttribute.h"
#include "security/DialogOfdEncrypt.h"
#include "security/DialogVerifyKey.h"
#include "security/FormCustomData.h"
#include "security/FormCustomDataItem.h"
#include "security/FormDocSafe.h"
#include "security/FormDocSafeSet.h"
#include "security/PermissionPassword.h"
#include "view/FormPageManage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdViewStatus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {
// The wrong attempts later differ from this password by case, by one extra character, and by being
// far shorter.
const QString Password = QStringLiteral("Abc123");
// Name of the package entry holding the password record; a locked package stores PasswordDigest of
// the password there.
const QString EncryptIni = QStringLiteral("encrypt.ini");
const QString Damaged = QStringLiteral("文档的密码记录（encrypt.ini）为空或已损坏，无法验证密码");

// Types into the dialog's fields and presses "确定".
void Answer(QDialog *dialog, const QString &first, const QString &second = QString())
{
    // The driver hands over dialogs by class name, so the handlers that call this always receive a
    // DialogOfdEncrypt.
    auto *encrypt = static_cast<DialogOfdEncrypt *>(dialog);
    const DialogOfdEncrypt::Form *form = encrypt->GetForm();
    // Clearing first lets Answer be called again on the same dialog after a refused attempt
    // without appending to the earlier text; focus is set so the typed keys land in this field.
    form->lineEditPwd1->clear();
    form->lineEditPwd1->setFocus();
    TypeText(form->lineEditPwd1, first);
    // The confirmation field is visible when setting or removing a password and hidden on the open
    // prompt, where `second` is ignored.
    if (form->lineEditPwd2->isVisible()) {
        form->lineEditPwd2->clear();
        form->lineEditPwd2->setFocus();
        TypeText(form->lineEditPwd2, second);
    }
    QTest::mouseClick(form->pushButtonOk, Qt::LeftButton);
}

// The tip label carries the dialog's refusal text, such as mismatched or wrong passwords.
QString Tip(QDialog *dialog)
{
    return static_cast<DialogOfdEncrypt *>(dialog)->GetForm()->labelTip->text();
}

// Keeps only the zip entries that IsPageContentPath accepts, so callers can check each page's
// stored form.
QStringList PageContentEntries(const QByteArray &zip)
{
    QStringList pages;
    for (const QString &name : CreatedPackageCheck::EntryNames(zip)) {
        if (IsPageContentPath(name))
            pages.append(name);
    }
    return pages;
}

// Every page of both packages drawn alike.
QString RenderDifference(const QByteArray &expected, const QByteArray &actual)
{
    // Fixing the DPI at 96 makes both packages render at the same scale whatever the screen is.
    DpiScope dpi(96);
    OfdToImage before;
    OfdToImage after;
    // Any failure yields a non-empty description; callers compare the result with an empty QString
    // to mean every page matched.
    if (!before.ParseOfdData(expected, 0) || !after.ParseOfdData(actual, 0))
        return QStringLiteral("not opened");
    // Zero pages is treated as a failure so that two empty documents cannot pass without comparing
    // anything.
    if (before.GetPageCount() != after.GetPageCount() || before.GetPageCount() == 0)
        return QStringLiteral("page counts differ");
    for (int page = 0; page < before.GetPageCount(); ++page) {
        // Both images are converted to RGB32 so the pixel comparison sees one format.
        const QImage reference = before.GetPageImage(page, 1.0f).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage rendered = after.GetPageImage(page, 1.0f).toImage().convertToFormat(QImage::Format_RGB32);
        const PagePixelCompare::PageDifference difference = PagePixelCompare::Compare(page, reference, rendered);
        if (!difference.Passes())
            return PagePixelCompare::Describe(QStringLiteral("securitywindow"), difference);
    }
    return QString();
}
} // namespace

// The protected-document road through the main window: the "加密" tool sets and removes the
// password and saves at once, opening asks for it, damaged records and pages are reported;
// the "文档属性" button shows the properties, whose permission changes are saved.
class TestSecurityWindow : public QObject, MainWindowRig
{
    Q_OBJECT

    QString CopyOfInvoice() const
    {
        // Works on a copy in the test folder, because the password tests save over the opened
        // file.
        return CopyUnsigned(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd")), QStringLiteral("invoice.ofd"));
    }
    QString Write(const QString &name, const QByteArray &bytes) const
    {
        const QString path = folder.filePath(name);
        // Returns an empty path when writing fails.
        return WriteFileBytes(path, bytes) ? path : QString();
    }
    void ClickEncrypt()
    {
        auto *button = view->findChild<QToolButton *>(QStringLiteral("btnEncrypt"));
        QVERIFY(button && button->isVisible() && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // One document view per open tab.
    int TabCount() const { return window->GetDocumentViews().size(); }

private slots:
    void init() { QVERIFY(Show()); }
    void cleanup() { QVERIFY(Close()); }

    void SetReopenAndRemoveThePassword()
    {
        const QString path = CopyOfInvoice();
        const QByteArray original = FileBytes(path);
        QVERIFY(Open(path));
        {
            ModalDialogDriver driver;
            // This handler runs when the encryption dialog opens after ClickEncrypt; Done confirms
            // it was handled.
            driver.Then("DialogOfdEncrypt", [](QDialog *dialog) {
                QCOMPARE(static_cast<DialogOfdEncrypt *>(dialog)->GetForm()->labelTitle->text(), QStringLiteral("文档加密"));
                // A confirmation differing in the last character must be refused with the mismatch
                // tip while the dialog stays open; the matching pair is then accepted.
                Answer(dialog, Password, QStringLiteral("Abc124"));
                QCOMPARE(Tip(dialog), QStringLiteral("两次密码不同!"));
                ImageDump::Keep(dialog->grab().toImage(), QStringLiteral("securitywindow-set-password"));
                Answer(dialog, Password, Password);
            });
            ClickEncrypt();
            QVERIFY(driver.Done());
        }
        // Saved at once: the record and encrypted page contents, the pages as they were.
        QTRY_VERIFY(!view->GetViewStatus()->IsFileModified());
        const QByteArray locked = FileBytes(path);
        QCOMPARE(CreatedPackageCheck::Entry(locked, EncryptIni), PasswordDigest(Password).toUtf8());
        const QStringList pages = PageContentEntries(locked);
        QVERIFY(!pages.isEmpty());
        for (const QString &page : pages) {
            const QByteArray stored = CreatedPackageCheck::Entry(locked, page);
            // Each page must be stored without an XML header yet decrypt to something non-empty.
            QVERIFY2(!stored.contains("<?xml") && !DecryptContent(stored).isEmpty(), qPrintable(page));
        }
        QCOMPARE(CreatedPackageCheck::UnzipTestProblems(locked), QString());
        // Encryption must leave every page drawing exactly as the unlocked original did.
        QCOMPARE(RenderDifference(original, locked), QString());
        QVERIFY(CloseTab());

        // Reopening asks; three wrong passwords are refused in the dialog, then the right one opens.
        {
            ModalDialogDriver driver;
            driver.Then("DialogOfdEncrypt", [](QDialog *dialog) {
                QVERIFY(!static_cast<DialogOfdEncrypt *>(dialog)->GetForm()->lineEditPwd2->isVisible());
                ImageDump::Keep(dialog->grab().toImage(), QStringLiteral("securitywindow-password-prompt"));
                // Each wrong attempt keeps the dialog open and shows the wrong-password tip.
                for (const char *wrong : {"abc123", "Abc1234", "x"}) {
                    Answer(dialog, QLatin1String(wrong));
                    QVERIFY(dialog->isVisible());
                    QCOMPARE(Tip(dialog), QStringLiteral("密码错误!"));
                }
                ImageDump::Keep(dialog->grab().toImage(), QStringLiteral("securitywindow-password-wrong"));
                Answer(dialog, Password);
            });
            QVERIFY(Open(path));
            QVERIFY(driver.Done());
        }
        // Opening behind the password must not rewrite the file.
        QCOMPARE(FileBytes(path), locked);
        ImageDump::Keep(window->grab().toImage(), QStringLiteral("securitywindow-protected-open"));

        // The tool now removes the password, again typed twice.
        {
            ModalDialogDriver driver;
            driver.Then("DialogOfdEncrypt", [](QDialog *dialog) {
                QCOMPARE(static_cast<DialogOfdEncrypt *>(dialog)->GetForm()->labelTitle->text(), QStringLiteral("删除密码"));
                // Removal requires the current password: a matching but wrong pair is refused
                // before the right one is accepted.
                Answer(dialog, QStringLiteral("Wrong1"), QStringLiteral("Wrong1"));
                QCOMPARE(Tip(dialog), QStringLiteral("密码错误!"));
                Answer(dialog, Password, Password);
            });
            ClickEncrypt();
            QVERIFY(driver.Done());
        }
        QTRY_VERIFY(!view->GetViewStatus()->IsFileModified());
        const QByteArray unlocked = FileBytes(path);
        // After removal the record entry is gone and every page content is plain XML again.
        QVERIFY(!CreatedPackageCheck::EntryNames(unlocked).contains(EncryptIni));
        for (const QString &page : PageContentEntries(unlocked))
            QVERIFY(CreatedPackageCheck::Entry(unlocked, page).contains("<?xml"));
        QCOMPARE(RenderDifference(original, unlocked), QString());
        QVERIFY(CloseTab());
        // No prompt any more.
        QVERIFY(Open(path));
        // Open succeeds without any dialog handler here, and no notifier message is recorded.
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
    }

    // Cancelling the prompt abandons the open: no tab, no message, the file untouched.
    void CancelledPromptOpensNothing()
    {
        const QByteArray bytes = SecuredPackages::ProtectedPackage(Password);
        const QString path = Write(QStringLiteral("protected.ofd"), bytes);
        ModalDialogDriver driver;
        driver.Then("DialogOfdEncrypt", [](QDialog *dialog) {
            Answer(dialog, QStringLiteral("nope"));
            QTest::mouseClick(static_cast<DialogOfdEncrypt *>(dialog)->GetForm()->pushButtonCancel, Qt::LeftButton);
        });
        // Cancelling after a wrong attempt makes OpenFile return false.
        QVERIFY(!window->OpenFile(path));
        QVERIFY(driver.Done());
        QCOMPARE(TabCount(), 0);
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
        QCOMPARE(FileBytes(path), bytes);
    }

    // A record no password can match is reported by name; nothing opens and nothing is written.
    void DamagedRecordIsReported_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("empty") << QByteArray();
        // Each row is a record no typed password can match. Eight NUL bytes, an upper-cased digest
        // (matching is case-sensitive), a trailing CRLF (the record is not trimmed), arbitrary
        // bytes, and 8 MiB (8,388,608 bytes) of 'f'.
        QTest::newRow("NUL first") << QByteArray(8, '\0');
        QTest::newRow("upper case") << PasswordDigest(Password).toUpper().toLatin1();
        QTest::newRow("line end") << PasswordDigest(Password).toLatin1() + "\r\n";
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\xff\xfe", 10);
        QTest::newRow("huge") << QByteArray(8 * 1024 * 1024, 'f');
    }
    void DamagedRecordIsReported()
    {
        QFETCH(QByteArray, record);
        OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
        builder.AddEntry(EncryptIni, record);
        const QByteArray bytes = builder.Build();
        const QString path = Write(QStringLiteral("damaged.ofd"), bytes);
        // QtTest fails the test if this warning is never emitted, so the damaged-record path must
        // log it.
        QTest::ignoreMessage(QtWarningMsg, "[FormOfdView::CheckDocumentPassword] damaged password record");
        QVERIFY(!window->OpenFile(path));
        QCOMPARE(TabCount(), 0);
        const auto &messages = RecordingNotifier::Current()->messages;
        // Exactly one message names the file and carries the damaged-record reason.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().text,
                 QStringLiteral("打开文件失败！\n文件：damaged.ofd\n原因：%1").arg(Damaged));
        QCOMPARE(FileBytes(path), bytes);
    }

    // A protected page that does not decrypt is named; the other page is shown.
    void UndecryptablePageIsNamed()
    {
        const QByteArray bytes = SecuredPackages::ProtectedPackage(Password, 1);
        const QString path = Write(QStringLiteral("half.ofd"), bytes);
        ModalDialogDriver driver;
        driver.Then("DialogOfdEncrypt", [](QDialog *dialog) { Answer(dialog, Password); });
        // Any warning containing this word is accepted, and at least one is required.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ReportUndecryptablePages")));
        QVERIFY(Open(path));
        QVERIFY(driver.Done());
        // The undecryptable-page report arrives after the open returns, hence the polling. It
        // numbers pages from 1.
        QTRY_COMPARE(RecordingNotifier::Current()->messages.size(), 1);
        QCOMPARE(RecordingNotifier::Current()->messages.first().text,
                 QStringLiteral("以下页面的内容无法解密，显示为空白：第 2 页。其余页面正常显示。"));
        // The first page's red block is on screen.
        const auto redPixels = [this] {
            const QImage shown = Viewport()->grab().toImage();
            int count = 0;
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x) {
                    const QColor c = shown.pixelColor(x, y);
                    // A pixel counts as red when red exceeds 150 while green and blue stay under
                    // 80; the bool adds 0 or 1.
                    count += c.red() > 150 && c.green() < 80 && c.blue() < 80;
                }
            }
            return count;
        };
        // More than 5000 red pixels, about a 71 by 71 block (5041), shows the first page's content
        // really drew.
        QTRY_VERIFY(redPixels() > 5000);
        ImageDump::Keep(window->grab().toImage(), QStringLiteral("securitywindow-undecryptable-page"));
        QCOMPARE(FileBytes(path), bytes);
    }

    // "文档属性" on the top bar shows the properties; "元数据" clicked twice lists once.
    void PropertiesFromTheTopBar()
    {
        QVERIFY(Open(CopyOfInvoice()));
        auto *button = view->findChild<QPushButton *>(QStringLiteral("btnDocProperty"));
        QVERIFY(button && button->isVisible() && button->isEnabled());
        QStringList firstRows;
        ModalDialogDriver driver;
        driver.Then("DialogAttribute", [&firstRows](QDialog *dialog) {
            auto *attribute = static_cast<DialogAttribute *>(dialog);
            QTreeWidget *tree = attribute->GetForm()->treeWidget;
            ImageDump::Keep(dialog->grab().toImage(), QStringLiteral("securitywindow-properties"));
            // Top-level item 1 is the metadata node. Clicking it twice checks that repeating the
            // click does not list the entries again.
            const QPoint metadata = tree->visualItemRect(tree->topLevelItem(1)).center();
            for (int click = 0; click < 2; ++click) {
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, metadata);
                QVERIFY(attribute->GetMetadataPage()->isVisible());
            }
            // The metadata and description item counts are recorded inside the handler and
            // compared after the dialog closes.
            firstRows.append(QString::number(attribute->GetMetadataPage()->GetItems().size()));
            firstRows.append(QString::number(attribute->GetDescriptionPage()->GetItems().size()));
            ImageDump::Keep(dialog->grab().toImage(), QStringLiteral("securitywindow-properties-metadata"));
            QTest::mouseClick(attribute->GetForm()->pushButtonClose, Qt::LeftButton);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(driver.Done());
        // The invoice's ten custom data entries, and its DocID and CreationDate.
        QCOMPARE(firstRows, QStringList({"10", "2"}));
        // Only viewing the properties must not mark the tab modified.
        QVERIFY(!view->GetViewStatus()->IsFileModified());
        // The file panel's "文档属性" (action 33) opens it over the window.
        ModalDialogDriver filePanel;
        QWidget *owner = nullptr;
        filePanel.Then("DialogAttribute", [&owner](QDialog *dialog) {
            owner = dialog->parentWidget();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        // The same dialog is reached through the file panel's toolbar action, and its parent must
        // be the document view.
        view->DealMainToolbarAction(MainToolbarAction::Create(ToolbarAction_FileProperties));
        QVERIFY(filePanel.Done());
        QCOMPARE(owner, static_cast<QWidget *>(view));
    }

    // A document opened behind its password says so under "安全设置", not "无安全设置".
    void ProtectedDocumentShowsItsPasswordSetting()
    {
        const QString path = Write(QStringLiteral("protected.ofd"), SecuredPackages::ProtectedPackage(Password));
        {
            ModalDialogDriver driver;
            driver.Then("DialogOfdEncrypt", [](QDialog *dialog) { Answer(dialog, Password); });
            QVERIFY(Open(path));
            QVERIFY(driver.Done());
        }
        int shown = -1;
        ModalDialogDriver driver;
        driver.Then("DialogAttribute", [&shown](QDialog *dialog) {
            auto *attribute = static_cast<DialogAttribute *>(dialog);
            QTreeWidget *tree = attribute->GetForm()->treeWidget;
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                              tree->visualItemRect(tree->topLevelItem(3)).center());
            QVERIFY(attribute->GetSecurityPage()->isVisible());
            shown = attribute->GetSecurityPage()->GetForm()->comboBox->currentIndex();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("btnDocProperty")), Qt::LeftButton);
        QTRY_VERIFY(driver.Done());
        // The combo must show the password mode for a document opened behind its password.
        QCOMPARE(shown, int(FormDocSafe::SecurityMode_Password));
        QVERIFY(!view->GetViewStatus()->IsFileModified());
    }

    // A permission changed in the properties marks the tab and is in the saved package.
    void PermissionChangesAreSaved()
    {
        const QString key = QStringLiteral("Perm42");
        const QString path = Write(QStringLiteral("permissions.ofd"), SecuredPackages::PropertiesPackage(key));
        QVERIFY(Open(path));
        ModalDialogDriver driver;
        driver.Then("DialogAttribute", [](QDialog *dialog) {
            auto *attribute = static_cast<DialogAttribute *>(dialog);
            // The description names every field in Chinese ("CreatorVersion" too).
            QStringList labels;
            // Gathers the description page's labels to check that none is an untranslated field
            // name.
            for (const FormCustomDataItem *item : attribute->GetDescriptionPage()->GetItems())
                labels.append(item->GetLabel());
            QVERIFY2(labels.contains(QStringLiteral("生成程序版本")), qPrintable(labels.join(' ')));
            for (const QString &label : qAsConst(labels))
                QVERIFY2(!label.contains(QRegularExpression(QStringLiteral("^[A-Za-z]+$"))), qPrintable(label));
            QTreeWidget *tree = attribute->GetForm()->treeWidget;
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                              tree->visualItemRect(tree->topLevelItem(3)).center());
            QVERIFY(attribute->GetSecurityPage()->isVisible());
            // Waits until the security label is actually painted, so the kept screenshot shows the
            // page laid out.
            QTRY_VERIFY(!attribute->GetSecurityPage()->GetForm()->labelData->visibleRegion().isEmpty());
            ImageDump::Keep(dialog->grab().toImage(), QStringLiteral("securitywindow-properties-security"));
            // Behind its permission password the document is shown as such; "更改设置" changes it.
            const FormDocSafe::Form *safe = attribute->GetSecurityPage()->GetForm();
            QCOMPARE(safe->comboBox->currentIndex(), int(FormDocSafe::SecurityMode_Password));
            // The change button leads to the key prompt and then the settings dialog, handled in
            // the order these Then calls are registered; Escape closes the properties first.
            QTest::mouseClick(safe->pushButtonChangeSet, Qt::LeftButton);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        driver.Then("DialogVerifyKey", [key](QDialog *dialog) {
            auto *prompt = static_cast<DialogVerifyKey *>(dialog);
            TypeText(prompt->GetForm()->lineEditPwd1, key);
            QTest::mouseClick(prompt->GetForm()->pushButtonOk, Qt::LeftButton);
        });
        driver.Then("FormDocSafeSet", [](QDialog *dialog) {
            auto *settings = static_cast<FormDocSafeSet *>(dialog);
            QCheckBox *print = settings->GetForm()->checkBoxPrint;
            // Clicks 5 pixels in at mid height, on the check box's indicator, to toggle printing.
            QTest::mouseClick(print, Qt::LeftButton, Qt::NoModifier, QPoint(5, print->height() / 2));
            ImageDump::Keep(dialog->grab().toImage(), QStringLiteral("securitywindow-permission-settings"));
            QTest::mouseClick(settings->GetForm()->pushButtonOk, Qt::LeftButton);
        });
        QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("btnDocProperty")), Qt::LeftButton);
        QTRY_VERIFY(driver.Done());
        // Accepting the settings marks the tab modified, and saving clears it.
        QTRY_VERIFY(view->GetViewStatus()->IsFileModified());
        QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("btnFileSave")), Qt::LeftButton);
        QTRY_VERIFY(!view->GetViewStatus()->IsFileModified());
        bool opened = false;
        // The saved bytes are reread apart from the window, so the checks see what was written to
        // disk.
        const QSharedPointer<OfdFileManage> saved = OpenOfdDocument(FileBytes(path), 0, &opened);
        QVERIFY(opened);
        const QSharedPointer<OfdPermissionRecord> record = saved->GetPermissions()->GetCurrent();
        // Printing was toggled on while export and the start date stay as built, and the stored
        // password text still decrypts to the key.
        QVERIFY(record->Printable);
        QVERIFY(!record->Export);
        QCOMPARE(record->StartDate, QStringLiteral("2024-01-01"));
        QCOMPARE(PermissionPassword::Decrypt(record->PasswordText), key);
    }
};

OFD_TEST_MAIN(TestSecurityWindow)
#include "tst_securitywindow.moc"
