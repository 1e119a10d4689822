/*
 * Tests saves of signed OFD documents from the main window. WriteSigned builds packages with
 * SignedPackage from the two test signers. Each package holds a signature over the page content
 * plus any extra entries, and a second signature unless pageOnly is set. A test applies a change
 * through the UI and answers the resulting question through RecordingNotifier's preset answer. It
 * then inspects the file's bytes, entry names and stored signatures through SignaturesOf, which
 * reads the file independently of the open tab. ModalDialogDriver handles the encryption and merge
 * dialogs, and the file choosers are stubbed. cleanup resets the choosers and the notifier's
 * answer before closing, because tests change them.
 */
#include "support/CorpusFiles.h"
#include "support/CreatedPackageCheck.h"
#include "support/DragOnPage.h"
#include "support/MainWindowRig.h"
#include "support/ModalDialogDriver.h"
#include "support/RecordingNotifier.h"
#include "support/SignedPackage.h"
#include "support/Sm2TestSigner.h"
#include "support/TestMain.h"
#include "support/TypeText.h"
#include "support/WatermarkFixtures.h"

#include "app/MainWindow.h"
#include "core/OfdCommon.h"
#include "core/OfdFileDialogs.h"
#include "core/OfdFileReader.h"
#include "docwindow/FormOfdView.h"
#include "docwindow/OfdViewFile.h"
#include "docwindow/OfdViewPage.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlSignature.h"
#include "model/SignatureSaveCheck.h"
#include "organise/DialogFileMerge.h"
#include "organise/FormMergeItem.h"
#include "organise/FormPagesMerge.h"
#include "render/OfdGraphicsPath.h"
#include "security/DialogOfdEncrypt.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>

namespace {
// The entry that WriteSigned always includes in the first signature; the page editor and password
// changes alter it.
const QString PageContent = QStringLiteral("Doc_0/Pages/Page_0/Content.xml");
// Typed into both fields of the encryption dialog.
const QString Password = QStringLiteral("Abc123");

// The changes MakeChange can apply. The data rows store them as int, and the test casts them back.
enum Change { Change_Annotation, Change_Watermark, Change_Password, Change_PageEditor };

// The signatures a package holds and whether every one of them verifies.
struct StoredSignatures
{
    // -1 means the file could not be opened or parsed, which keeps it distinct from a package with
    // zero signatures.
    int count = -1;
    // Stays false on failure. With zero signatures it ends up true, because the loop never runs.
    bool verified = false;
};

// Uses a reader of its own, not the window's document, so it sees exactly what was written to
// disk. Only document index 0 is parsed.
StoredSignatures SignaturesOf(const QString &path)
{
    StoredSignatures stored;
    const auto reader = QSharedPointer<OfdFileReader>::create();
    if (!reader->Open(path))
        return stored;
    const QSharedPointer<OfdFileManage> document = OfdFileManage::OpenParsed(reader, 0);
    if (!document)
        return stored;
    OfdSignatureList signatures;
    // GetSignatures fills the list and returns the count that is stored.
    stored.count = document->GetSignatures(signatures);
    stored.verified = true;
    for (const QSharedPointer<OfdXmlSignature> &signature : signatures)
        stored.verified = stored.verified && signature->Verify();
    return stored;
}

// Keeps only the messages with the Question icon, so warnings and information boxes do not count
// as questions.
QList<RecordingNotifier::Message> Questions()
{
    QList<RecordingNotifier::Message> questions;
    for (const RecordingNotifier::Message &message : RecordingNotifier::Current()->messages) {
        if (message.icon == QMessageBox::Question)
            questions.append(message);
    }
    return questions;
}

void AnswerPassword(QDialog *dialog)
{
    // Called by ModalDialogDriver when a dialog named DialogOfdEncrypt opens; the static_cast
    // relies on that name match.
    const DialogOfdEncrypt::Form *form = static_cast<DialogOfdEncrypt *>(dialog)->GetForm();
    for (QLineEdit *field : {form->lineEditPwd1, form->lineEditPwd2}) {
        field->setFocus();
        TypeText(field, Password);
    }
    QTest::mouseClick(form->pushButtonOk, Qt::LeftButton);
}
} // namespace

// Saves of a signed document from the main window: a save whose changes touch what a signature
// signs asks first; "no" writes nothing and keeps the work, "yes" removes the broken signatures
// cleanly and keeps the others valid; a save that touches no signed part asks nothing. A merge
// asks before it leaves the merged files' signatures behind, and no save writes over a file
// another tab holds.
class TestSignatureSaveWindow : public QObject, MainWindowRig
{
    Q_OBJECT

    Sm2TestSigner signer;
    // Passed together with signer to SignedPackage::Valid for every signature built here.
    Sm2TestSigner maker;

    // A signature over the page content (and the given entries), and unless pageOnly another
    // over Document.xml and the page.
    QString WriteSigned(const QString &name, bool pageOnly, const QStringList &alsoSigned = {}) const
    {
        SignedPackage::Signature page = SignedPackage::Valid(signer, maker);
        // Only the first signature's entries are set here. The second keeps whatever
        // SignedPackage::Valid gives it.
        page.signedEntries = QStringList{PageContent} + alsoSigned;
        QList<SignedPackage::Signature> signatures{page};
        if (!pageOnly)
            signatures.append(SignedPackage::Valid(signer, maker));
        const QString path = folder.filePath(name);
        // An empty path on a failed write makes the caller's Open fail, instead of testing a file
        // that is missing.
        return WriteFileBytes(path, SignedPackage::Build(signatures)) ? path : QString();
    }

    // An ellipse drawn away from the stamp.
    void DrawEllipse() const
    {
        Tool(OfdViewType_Ellipse);
        Drag(QPointF(180, 200), QPointF(320, 320));
    }

    // Clicks the toolbar's save button, so these tests go through the button path rather than the
    // shortcut.
    void PressSave() const { QTest::mouseClick(view->GetForm()->btnFileSave, Qt::LeftButton); }

    // Every branch ends in a save, either by pressing the button or by letting the encryption tool
    // save itself. The caller's preset answer must therefore already be in place.
    void MakeChange(Change change) const
    {
        switch (change) {
        case Change_Annotation:
            DrawEllipse();
            PressSave();
            return;
        case Change_Watermark:
            view->SetWatermark(WatermarkFixtures::Text(QStringLiteral("副本")));
            PressSave();
            return;
        case Change_Password: {
            // The tool saves as soon as the password is set.
            ModalDialogDriver driver;
            // The handler fills in the dialog as soon as it opens. Done then confirms that the
            // dialog appeared and was handled.
            driver.Then("DialogOfdEncrypt", AnswerPassword);
            auto *button = view->findChild<QToolButton *>(QStringLiteral("btnEncrypt"));
            // The button is looked up by object name and must be visible, or the click would do
            // nothing.
            QVERIFY(button && button->isVisible());
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(driver.Done());
            return;
        }
        case Change_PageEditor: {
            QVERIFY(EnterEditTab());
            // The page's path moved: both signatures sign the page's content.
            QRectF path;
            // Keeps the last visible path item in items() order. An empty rectangle afterwards
            // means no path was found.
            for (QGraphicsItem *item : Scene()->items())
                if (dynamic_cast<OfdGraphicsPath *>(item) && item->isVisible())
                    path = item->sceneBoundingRect();
            QVERIFY(!path.isEmpty());
            Click(path.center());
            // Clicking first selects the path, then the drag moves it by (40, 30) so the page
            // content really changes.
            DragOnPage(DocumentView(), Scene(), path.center(), path.center() + QPointF(40, 30));
            QTRY_VERIFY(view->GetViewStatus()->IsEditModified());
            PressSave();
            return;
        }
        }
    }

    // Returns null when the shown page widget is not the organiser, since qobject_cast yields null
    // on a type mismatch.
    static FormPagesMerge *ShownOrganiser(FormOfdView *window)
    {
        return qobject_cast<FormPagesMerge *>(window->GetForm()->stackedWidgetPage->currentWidget());
    }

private slots:
    void init() { QVERIFY(Show()); }
    void cleanup()
    {
        // Resets shared stubs so the next test starts with the real choosers and an Ok answer.
        SetSaveFileChooser({});
        SetOfdFilesChooser({});
        RecordingNotifier::Current()->answer = QMessageBox::Ok;
        QVERIFY(Close());
    }

    void SaveThatBreaksSignaturesAsksFirst_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("agree");
        QTest::addColumn<int>("broken");
        // Annotations and watermarks change Document.xml: only the signature over it breaks.
        QTest::newRow("annotation, no") << int(Change_Annotation) << false << 1;
        // Each row's third column is how many of the two signatures the change breaks, which
        // selects the question text expected.
        QTest::newRow("annotation, yes") << int(Change_Annotation) << true << 1;
        QTest::newRow("watermark, no") << int(Change_Watermark) << false << 1;
        QTest::newRow("watermark, yes") << int(Change_Watermark) << true << 1;
        // The password encrypts the page content, which both sign.
        QTest::newRow("password, no") << int(Change_Password) << false << 2;
        QTest::newRow("password, yes") << int(Change_Password) << true << 2;
        QTest::newRow("page editor, no") << int(Change_PageEditor) << false << 2;
        QTest::newRow("page editor, yes") << int(Change_PageEditor) << true << 2;
    }
    void SaveThatBreaksSignaturesAsksFirst()
    {
        QFETCH(int, change);
        QFETCH(bool, agree);
        QFETCH(int, broken);
        // pageOnly false, so the file starts with two signatures.
        const QString path = WriteSigned(QStringLiteral("signed.ofd"), false);
        const QByteArray original = FileBytes(path);
        QVERIFY(Open(path));
        // Set before MakeChange, because the change saves at once and the question is answered
        // then.
        RecordingNotifier::Current()->answer = agree ? QMessageBox::Yes : QMessageBox::No;
        MakeChange(static_cast<Change>(change));
        // A failed check inside MakeChange only returns from that helper, so the test stops here
        // instead of checking a half-done change.
        QVERIFY(!QTest::currentTestFailed());

        const QList<RecordingNotifier::Message> questions = Questions();
        QCOMPARE(questions.size(), 1);
        QCOMPARE(questions.first().text, SignatureSaveCheck::RemovalQuestion(broken));
        // The question is the only box: a declined save is no failure.
        QCOMPARE(RecordingNotifier::Current()->messages.size(), 1);
        if (!agree) {
            QCOMPARE(FileBytes(path), original);
            // After a declined save the work is still pending. In the page-editor rows that can
            // show only as edit mode.
            QVERIFY(view->GetViewStatus()->IsFileModified() || view->GetViewStatus()->IsEditModel());
            return;
        }
        // The tab reads the saved file again, without the removed signatures.
        QTRY_VERIFY_WITH_TIMEOUT(!view->GetViewStatus()->IsFileModified(), OpenTimeoutMs);
        const StoredSignatures stored = SignaturesOf(path);
        // E.g. broken = 1 leaves one signature that still verifies; broken = 2 leaves none.
        QCOMPARE(stored.count, 2 - broken);
        QVERIFY(stored.verified);
        const QStringList entries = CreatedPackageCheck::EntryNames(FileBytes(path));
        QVERIFY2(!entries.join(' ').contains(QStringLiteral("Sign_1/")), qPrintable(entries.join(' ')));
        // With no signatures left, both the Signatures.xml entry and the reference to it in
        // OFD.xml must be gone.
        if (stored.count == 0) {
            QVERIFY(!entries.join(' ').contains(QStringLiteral("Signatures.xml")));
            QVERIFY(!CreatedPackageCheck::Entry(FileBytes(path), QStringLiteral("OFD.xml")).contains("Signatures"));
        }
        // Yields -1 while the tab has no document loaded, so the timed comparison keeps polling
        // until the reload finishes.
        const auto shownSignatures = [this] {
            OfdSignatureList shown;
            return view->GetDocument() ? view->GetDocument()->GetSignatures(shown) : -1;
        };
        QTRY_COMPARE_WITH_TIMEOUT(shownSignatures(), 2 - broken, OpenTimeoutMs);
    }

    // The bank receipt's signature signs Document.xml, which a drawn annotation changes.
    void SignedCorpusFileLosesItsSignatureOnlyWithLeave()
    {
        // Works on a copy so the corpus file itself is never written.
        const QString path = Copy(InTreeCorpusFile(QStringLiteral("itl_bank_receipt_1.ofd")));
        const QByteArray original = FileBytes(path);
        QCOMPARE(SignaturesOf(path).count, 1);
        QVERIFY(Open(path));
        RecordingNotifier::Current()->answer = QMessageBox::No;
        DrawEllipse();
        PressSave();
        // Declining asks once, writes nothing, and leaves the work pending.
        QCOMPARE(Questions().size(), 1);
        QCOMPARE(FileBytes(path), original);
        QVERIFY(view->GetViewStatus()->IsFileModified());

        RecordingNotifier::Current()->answer = QMessageBox::Yes;
        PressSave();
        // The messages are not cleared between the two saves, so the second question makes the
        // count 2.
        QCOMPARE(Questions().size(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!view->GetViewStatus()->IsFileModified(), OpenTimeoutMs);
        QCOMPARE(SignaturesOf(path).count, 0);
        const QByteArray saved = FileBytes(path);
        QVERIFY(!CreatedPackageCheck::EntryNames(saved).join(' ').contains(QStringLiteral("Signs/")));
        QVERIFY(!CreatedPackageCheck::Entry(saved, QStringLiteral("OFD.xml")).contains("Signatures"));
        // Everything else of the original is still there.
        for (const QString &name : CreatedPackageCheck::EntryNames(original)) {
            // Skips directory entries (names ending in "/") and signature entries, so only the
            // ordinary files must survive.
            if (!name.contains(QStringLiteral("Signs/")) && !name.endsWith('/'))
                QVERIFY2(CreatedPackageCheck::EntryNames(saved).contains(name), qPrintable(name));
        }
    }

    // A signature over the page content: an annotation leaves it valid and nothing is asked; over
    // OFD.xml too, the save leaves OFD.xml without a new modification date.
    void SaveThatTouchesNoSignedPartAsksNothing_data()
    {
        QTest::addColumn<QStringList>("alsoSigned");
        QTest::newRow("page") << QStringList();
        QTest::newRow("page and OFD.xml") << QStringList{QStringLiteral("OFD.xml")};
    }
    void SaveThatTouchesNoSignedPartAsksNothing()
    {
        QFETCH(QStringList, alsoSigned);
        // pageOnly true gives a single signature over the page content and the entries in
        // alsoSigned.
        const QString path = WriteSigned(QStringLiteral("page-only.ofd"), true, alsoSigned);
        const QByteArray original = FileBytes(path);
        QVERIFY(Open(path));
        DrawEllipse();
        PressSave();
        // No message at all, not even a question, because no signed entry changes.
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
        QVERIFY(!view->GetViewStatus()->IsFileModified());
        QVERIFY(FileBytes(path) != original);
        // The signed page content is byte-identical, which is why the one signature still
        // verifies.
        QCOMPARE(CreatedPackageCheck::Entry(FileBytes(path), PageContent), CreatedPackageCheck::Entry(original, PageContent));
        const StoredSignatures stored = SignaturesOf(path);
        QCOMPARE(stored.count, 1);
        QVERIFY(stored.verified);
    }

    // The merge dialog asks before the merged file's signatures are left behind; "no" keeps it open.
    void MergingSignedFileAsksFirst_data()
    {
        QTest::addColumn<bool>("agree");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void MergingSignedFileAsksFirst()
    {
        QFETCH(bool, agree);
        // doc.ofd holds one signature; other.ofd, the file merged in, holds two.
        const QString path = WriteSigned(QStringLiteral("doc.ofd"), true);
        const QString other = WriteSigned(QStringLiteral("other.ofd"), false);
        QVERIFY(Open(path));
        QTabBar *bar = view->GetForm()->mainTabBar;
        // Clicks the centre of the organise-pages tab, so the switch goes through the tab bar as a
        // user's would.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(FormOfdView::MainTab_OrganisePages).center());
        FormPagesMerge *organiser = nullptr;
        // Waits until the organiser is shown and lists just the open document, before the merge
        // starts.
        QTRY_VERIFY_WITH_TIMEOUT((organiser = ShownOrganiser(view)) && organiser->GetEntries().size() == 1, OpenTimeoutMs);

        RecordingNotifier::Current()->answer = agree ? QMessageBox::Yes : QMessageBox::No;
        SetOfdFilesChooser([other](QWidget *, const QString &, const QString &) { return QStringList{other}; });
        bool stillOpen = false;
        ModalDialogDriver driver(20000);
        // Adds other.ofd through the stubbed chooser and presses OK. If the dialog is still
        // visible, the merge was declined, so Cancel closes it and lets the driver finish.
        driver.Then("DialogFileMerge", [&stillOpen](QDialog *dialog) {
            auto *merge = static_cast<DialogFileMerge *>(dialog);
            QTest::mouseClick(merge->GetForm()->pushButtonFileAdd, Qt::LeftButton);
            QTest::mouseClick(merge->GetForm()->pushButtonOk, Qt::LeftButton);
            stillOpen = merge->isVisible();
            if (stillOpen)
                QTest::mouseClick(merge->GetForm()->pushButtonCancel, Qt::LeftButton);
        });
        QTest::mouseClick(view->GetPageToolPanel()->GetForm()->btnMerge, Qt::LeftButton);
        QVERIFY(driver.Done());
        QCOMPARE(Questions().size(), 1);
        // The question names the count of other.ofd's signatures, which is 2.
        QVERIFY(Questions().first().text.contains(QStringLiteral("2 个签章")));
        QCOMPARE(stillOpen, !agree);
        // Only an agreed merge adds the second entry to the organiser.
        QTRY_COMPARE(organiser->GetEntries().size(), agree ? 2 : 1);
    }

    // A document with unsaved work saved as the file another tab shows: refused by name, both
    // files as they were, the work still pending.
    void SaveAsOntoFileOpenInAnotherTabIsRefused()
    {
        const QString first = WriteSigned(QStringLiteral("first.ofd"), true);
        const QString second = WriteSigned(QStringLiteral("second.ofd"), false);
        const QByteArray firstBytes = FileBytes(first);
        const QByteArray secondBytes = FileBytes(second);
        QVERIFY(Open(first));
        // Kept so the first tab can be closed later by its file id.
        FormOfdView *firstTab = view;
        QVERIFY(Open(second));
        QVERIFY(view != firstTab);
        view->SetWatermark(WatermarkFixtures::Text(QStringLiteral("副本")));
        QVERIFY(view->GetViewStatus()->IsFileModified());

        // Every save-as in this test is pointed at the path the first tab holds.
        SetSaveFileChooser([first](QWidget *, const QString &, const QString &, const QString &) { return first; });
        QTest::mouseClick(view->GetForm()->btnFileCreate, Qt::LeftButton);
        QVERIFY(view->GetFilePanel() && view->GetFilePanel()->isVisible());
        auto *saveAs = view->GetFilePanel()->findChild<QAbstractButton *>(QStringLiteral("btnSaveAs"));
        QVERIFY(saveAs);
        QTest::mouseClick(saveAs, Qt::LeftButton);

        QTRY_COMPARE(RecordingNotifier::Current()->messages.size(), 1);
        const RecordingNotifier::Message refusal = RecordingNotifier::Current()->messages.first();
        QCOMPARE(refusal.icon, QMessageBox::Warning);
        // The refusal must name the file both by its file name and by its tab title.
        QVERIFY2(refusal.text.contains(QStringLiteral("first.ofd")) && refusal.text.contains(QStringLiteral("first")),
                 qPrintable(refusal.text));
        QCOMPARE(FileBytes(first), firstBytes);
        QCOMPARE(FileBytes(second), secondBytes);
        QVERIFY(view->GetViewStatus()->IsFileModified());
        QCOMPARE(view->GetFilePath(), second);

        // Once that tab is gone the same save goes through.
        RecordingNotifier::Current()->messages.clear();
        // Yes agrees to any question asked on the way through the close and the save.
        RecordingNotifier::Current()->answer = QMessageBox::Yes;
        QVERIFY(window->RequestTabClose(firstTab->property(MainWindow::FileIdProperty).toInt()));
        // With the first tab closed, the same target is accepted, and only first.ofd changes.
        QVERIFY(view->SaveFile(true));
        QVERIFY(FileBytes(first) != firstBytes);
        QCOMPARE(FileBytes(second), secondBytes);
    }
};

OFD_TEST_MAIN(TestSignatureSaveWindow)
#include "tst_signaturesavewindow.moc"
