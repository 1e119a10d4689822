/*
 * Drives the signing path of the document window the way a user would, against a seal driver set
 * up in a temporary folder. UseDriverBackend writes a seal configuration that selects the driver
 * back end and points OESV2_HOME at a driver folder holding two seals and Pin. The login and
 * chooser dialogs are modal, so their answers are queued on a ModalDialogDriver before the click
 * that opens them. PlaceSealThroughWindow goes through the sign tab, login, chooser, pointer moves
 * and a drop, ChooseFromSealMenu confirms through the seal's context menu, and
 * CheckSignaturesThroughWindow reads the report that RecordingNotifier captured. cleanup clears
 * the environment variable and the configuration folders so the next test starts without them.
 */
#include "docwindow/FormSealSelect.h"
#include "docwindow/OfdViewMain.h"
#include "docwindow/OfdViewSign.h"
#include "docwindow/PagedDocumentWindow.h"
#include "sign/OfdGraphicsNewSeal.h"
#include "sign/SealConfig.h"
#include "support/CorpusFiles.h"
#include "support/DragOnPage.h"
#include "support/ModalDialogDriver.h"
#include "support/OesDriverFolder.h"
#include "support/SealPlacementFixture.h"
#include "support/SignedPackage.h"
#include "support/Sm2TestSigner.h"
#include "support/TestMain.h"

#include "model/OfdXmlSignature.h"
#include "model/OfdXmlSignatureManage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "sign/SealPageLayer.h"
#include "model/OfdFileManage.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>

namespace {
// The PIN the driver folder is created with and the login dialog is given; after a correct login
// the window's GetSealPassword must return it.
const QByteArray Pin = "123456";

// Returns an action for the login dialog. The text is captured by value because the action runs
// later, once the dialog is shown.
ModalDialogDriver::Action TypePassword(const QString &text)
{
    // The dialog is found by object name, so the field and button names must match the login form.
    return [text](QDialog *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("lineEditPassword"));
        QTest::keyClicks(edit, text);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButtonOk")), Qt::LeftButton);
    };
}

// The button name is captured as a raw pointer, so callers pass string literals, which outlive the
// action.
ModalDialogDriver::Action Click(const char *button)
{
    return [button](QDialog *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
    };
}

// The chooser: clicks the seal of that name, sets single-page or riding signing, then 确定.
ModalDialogDriver::Action ChooseSeal(const QString &sealName, bool riding)
{
    // The name and the riding flag are captured by value because the lambda runs when the chooser
    // appears, after this function has returned.
    return [sealName, riding](QDialog *dialog) {
        auto *list = dialog->findChild<QListView *>(QStringLiteral("listViewSeal"));
        const QAbstractItemModel *model = list->model();
        // Each row whose text ends with the name is clicked. Rows carry a number before the name,
        // as in "1: 测试公章", so endsWith matches whatever number a seal gets.
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (index.data().toString().endsWith(sealName))
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(index).center());
        }
        // The two boxes are set to opposite states. For checkRideSign the wanted state is riding,
        // and for checkSingleSign it is not riding. With riding true, the single box must end
        // unchecked and the riding box checked; a box is clicked only when its state differs.
        for (const char *name : {"checkSingleSign", "checkRideSign"}) {
            auto *box = dialog->findChild<QCheckBox *>(QLatin1String(name));
            // The click goes near the left edge, where the box's indicator sits, at half its
            // height.
            if (box->isChecked() != (riding == (qstrcmp(name, "checkRideSign") == 0)))
                QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
        }
        // Reuses the Click action directly on the same dialog to confirm the choice.
        Click("pushButtonOk")(dialog);
    };
}

// The seals the page's seal layer still holds as placed but unsigned. After a successful signing
// the tests expect this list to be empty, while a refused or failed signing leaves the seal in it.
QList<OfdGraphicsNewSeal *> PlacingSeals(FormPageManage *view, int index)
{
    return SealPageLayer::Of(SealPlacementFixture::SceneOf(*view, index))->GetLivePlacingSeals("test");
}

// Compares each axis on its own, so the tolerance bounds a square, not a circle. With tolerance 2,
// (301.5, 398) is near (300, 400).
bool Near(const QPointF &a, const QPointF &b, double tolerance)
{
    return qAbs(a.x() - b.x()) <= tolerance && qAbs(a.y() - b.y()) <= tolerance;
}
} // namespace

class TestSealSigningWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

    // The signing configuration names the seal driver; OESV2_HOME finds a driver folder with
    // two seals when withDriver, nothing otherwise.
    void UseDriverBackend(bool withDriver)
    {
        // Each test function gets its own base folder, so configurations and driver folders never
        // mix between tests. This folder also holds the documents OpenCorpusCopy copies in.
        QString base = folder.path() + QLatin1Char('/') + QTest::currentTestFunction();
        // A folder of its own for each row of a table.
        if (QTest::currentDataTag())
            base += QLatin1Char('/') + QString::fromUtf8(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        // mkpath creates the base folder as well. OpenCorpusCopy depends on that, because
        // QFile::copy does not create missing folders.
        const QString program = base + QStringLiteral("/program");
        QVERIFY(QDir().mkpath(program));
        // The configuration must be written after the folders are set, so that WriteSealConfig
        // writes into them.
        SetSealConfigFolders(program, base + QStringLiteral("/user"));
        SealConfig config;
        config.SignType = SignBackendKind::OesDriver;
        QVERIFY(WriteSealConfig(config));
        // Without a driver, the variable names a folder that is never created. BackendFailureWarns
        // relies on this for its load warning.
        const QString home = base + (withDriver ? QStringLiteral("/oes") : QStringLiteral("/none"));
        if (withDriver) {
            // Builds a driver folder that accepts Pin. The first seal keeps its default fields,
            // and the second gets its own id and name, so the chooser lists two seals.
            OesDriverFolder driver(home, Pin);
            QVERIFY(driver.Ok());
            OesDriverFolder::Seal first;
            OesDriverFolder::Seal second;
            second.id = QStringLiteral("seal02");
            second.name = QStringLiteral("合同专用章");
            // AddSeal returns an empty string on failure, which fails the test here.
            QVERIFY(!driver.AddSeal(first).isEmpty());
            QVERIFY(!driver.AddSeal(second).isEmpty());
        }
        // Set last, after the folder exists; cleanup unsets it.
        qputenv("OESV2_HOME", home.toUtf8());
    }

    // Clicks a tab of the window, as a user does.
    static void ClickTab(FormOfdView *window, FormOfdView::MainTab tab)
    {
        // Clicking the tab's rectangle, rather than setting the index, lets the window's own tab
        // handling run, as it would for a user.
        QTabBar *bar = window->GetForm()->mainTabBar;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
    }

    static OfdViewSign *OpenSignTab(FormOfdView *window)
    {
        // The panel is read after the click and may be null; callers check it.
        ClickTab(window, FormOfdView::MainTab_Sign);
        return window->GetSignPanel();
    }

    // A copy of the unsigned 11-page sample in the test's folder, open in the window.
    QString OpenCorpusCopy(HostedDocumentWindow &hosted)
    {
        // QFile::copy refuses an existing target, so each test function uses one fresh path under
        // its own folder.
        const QString path = folder.path() + QLatin1Char('/') + QTest::currentTestFunction() + QStringLiteral("/doc.ofd");
        // The copy is given owner read and write so that signing can write the signed file over
        // it.
        if (!QFile::copy(InTreeCorpusFile(QStringLiteral("ofdrw_sign_doc1File.ofd")), path)
            || !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner) || !hosted.window->OpenFile(path)
            || !hosted.WaitOpenReady(PagedDocumentWindow::OpenTimeoutMs))
            return QString();
        // The fit that follows the first page is queued.
        QCoreApplication::processEvents();
        return path;
    }

    // The package written in the test's folder, open in the window.
    QString OpenPackage(HostedDocumentWindow &hosted, const QByteArray &package)
    {
        // The data tag names the file, so each row of a data-driven test writes and opens its own
        // package.
        const QString path = folder.path() + QLatin1Char('/') + QTest::currentTestFunction() + QLatin1Char('/')
                             + QTest::currentDataTag() + QStringLiteral(".ofd");
        QFile file(path);
        // A short write counts as failure, as does a folder or file that cannot be made.
        if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly) || file.write(package) != package.size())
            return QString();
        file.close();
        // The path is empty when opening fails or does not finish within the window's open
        // timeout.
        if (!hosted.window->OpenFile(path) || !hosted.WaitOpenReady(PagedDocumentWindow::OpenTimeoutMs))
            return QString();
        QCoreApplication::processEvents();
        return path;
    }

    // 数字签名, the right PIN, the chooser's choice; the chosen seal then follows the pointer on
    // page 1 (a riding seal only along its page edge) and a click drops it at pagePoint.
    // Null when a step fails.
    static OfdGraphicsNewSeal *PlaceSealThroughWindow(FormOfdView *window, const ModalDialogDriver::Action &choose,
                                                      const QPointF &pagePoint, bool riding = false)
    {
        // The sign button can appear after the tab change, so the code waits for it before
        // clicking.
        OfdViewSign *panel = OpenSignTab(window);
        if (!panel || !QTest::qWaitFor([panel] { return panel->GetForm()->btnDigitalSign->isVisible(); }))
            return nullptr;
        // Both answers are queued before the click because the click does not return while a modal
        // dialog is open. The driver gives up after 20000 ms.
        ModalDialogDriver driver(20000);
        driver.Then("FormSealLogin", TypePassword(QString::fromLatin1(Pin)));
        driver.Then("FormSealSelect", choose);
        QTest::mouseClick(panel->GetForm()->btnDigitalSign, Qt::LeftButton);
        FormPageManage *view = window->GetPageManage();
        // Exactly one seal must be following the pointer on page index 0. Any other count, or an
        // unanswered dialog, ends the placement with null.
        if (!driver.Done() || PlacingSeals(view, 0).size() != 1)
            return nullptr;
        OfdGraphicsNewSeal *seal = PlacingSeals(view, 0).first();
        // The seal's starting x. A riding seal slides only along its page edge, so its expected
        // centre keeps this x while its y follows the pointer.
        const double edgeX = seal->GetSealRect().center().x();
        OfdDocumentView *docView = view->findChild<OfdDocumentView *>();
        OfdPageScene *scene = SealPlacementFixture::SceneOf(*view, 0);
        // Where the seal is expected with the pointer at a page point.
        const auto under = [&](const QPointF &point) { return riding ? QPointF(edgeX, point.y()) : point; };
        // The pointer first goes 40 by 30 short of the target, so following is seen before the
        // drop. For a target of (300, 400), that is (260, 370).
        const QPointF before = pagePoint - QPointF(40, 30);
        MovePointerOnPage(docView, scene, before);
        // A seal that is no longer placing has stopped following the pointer, so the move check
        // would mean nothing.
        if (!seal->IsPlacing()
            || !QTest::qWaitFor([&] { return Near(seal->GetSealRect().center(), under(before), 2); }))
            return nullptr;
        ClickOnPage(docView, scene, pagePoint, Qt::LeftButton);
        // After the drop, the seal must have stopped placing and sit under the click within 2.
        // Otherwise the result is null.
        return !seal->IsPlacing() && Near(seal->GetSealRect().center(), under(pagePoint), 2) ? seal : nullptr;
    }

    // Right-click on the dropped seal, then a click on the menu's entry.
    static bool ChooseFromSealMenu(FormOfdView *window, const OfdGraphicsNewSeal *seal, const QString &entry)
    {
        FormPageManage *view = window->GetPageManage();
        ClickOnPage(view->findChild<OfdDocumentView *>(), SealPlacementFixture::SceneOf(*view, 0),
                    seal->GetSealRect().center(), Qt::RightButton);
        // The context menu is a popup, so it is found through the active popup widget once it
        // shows.
        if (!QTest::qWaitFor([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }))
            return false;
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // MenuAction gives null when no entry has that text, and the function then reports
        // failure.
        QAction *action = MenuAction(menu, entry);
        if (!action)
            return false;
        // The click on the entry's rectangle triggers it the way a user does.
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        return true;
    }

    // 验章 of the all-tools tab; the text the window then reports.
    static QString CheckSignaturesThroughWindow(FormOfdView *window)
    {
        // Cleared first so that the first message after the click is the verification report. The
        // code waits up to 30 s for it.
        RecordingNotifier::Current()->messages.clear();
        ClickTab(window, FormOfdView::MainTab_AllTools);
        // The check button is looked up under the main panel of the all-tools tab.
        auto *check = window->findChild<OfdViewMain *>()->findChild<QToolButton *>(QStringLiteral("btnCheckSign"));
        if (!QTest::qWaitFor([check] { return check->isVisible(); }))
            return QString();
        QTest::mouseClick(check, Qt::LeftButton);
        if (!QTest::qWaitFor([] { return !RecordingNotifier::Current()->messages.isEmpty(); }, 30000))
            return QString();
        return RecordingNotifier::Current()->messages.first().text;
    }

    static int DocumentSignatures(FormOfdView *window)
    {
        // -1 tells apart having no page manager or document from a document with 0 signatures.
        const QSharedPointer<OfdFileManage> document =
            window->GetPageManage() ? window->GetPageManage()->GetOfdFileManage() : nullptr;
        OfdSignatureList signatures;
        return document ? document->GetSignatures(signatures) : -1;
    }

private slots:
    // Messages from earlier tests would otherwise count against this test's message checks.
    void init() { RecordingNotifier::Current()->messages.clear(); }
    void cleanup()
    {
        // Both are reset so a later test does not find this test's driver or configuration.
        qunsetenv("OESV2_HOME");
        SetSealConfigFolders(QString(), QString());
    }

    void SignTabShowsThePanel()
    {
        PagedDocumentWindow paged;
        // Needs no driver: this test only checks that the tab opens and shows the 数字签名 button.
        QVERIFY(paged.Open(2));
        QVERIFY(paged.window->GetForm()->mainTabBar->isTabEnabled(FormOfdView::MainTab_Sign));
        OfdViewSign *panel = OpenSignTab(paged.window);
        QVERIFY(panel);
        QTRY_VERIFY(panel->isVisible());
        QCOMPARE(paged.window->GetForm()->mainTabBar->currentIndex(), int(FormOfdView::MainTab_Sign));
        QVERIFY(panel->GetForm()->btnDigitalSign->isVisible());
        QCOMPARE(panel->GetForm()->btnDigitalSign->text(), QStringLiteral("数字签名"));
    }

    // 数字签名: a wrong PIN is refused with the driver's reason, the right one opens the chooser
    // with the driver's seals, and its choice reaches the window.
    void DigitalSignLogsInAndOpensTheChooser()
    {
        UseDriverBackend(true);
        PagedDocumentWindow paged;
        QVERIFY(paged.Open(3));
        OfdViewSign *panel = OpenSignTab(paged.window);
        QVERIFY(panel);
        QTRY_VERIFY(panel->GetForm()->btnDigitalSign->isVisible());

        QStringList sealRows;
        ModalDialogDriver driver(20000);
        // Two login answers are queued in order. The wrong PIN is refused and the login opens
        // again, then the right PIN gets through. The Seen check confirms that sequence.
        driver.Then("FormSealLogin", TypePassword(QStringLiteral("000000")));
        driver.Then("FormSealLogin", TypePassword(QString::fromLatin1(Pin)));
        // Records every row the chooser lists, then confirms with whatever is selected.
        driver.Then("FormSealSelect", [&sealRows](QDialog *dialog) {
            const QAbstractItemModel *model = dialog->findChild<QListView *>(QStringLiteral("listViewSeal"))->model();
            for (int row = 0; row < model->rowCount(); ++row)
                sealRows << model->index(row, 0).data().toString();
            Click("pushButtonOk")(dialog);
        });
        QTest::mouseClick(panel->GetForm()->btnDigitalSign, Qt::LeftButton);

        QVERIFY(driver.Done());
        QCOMPARE(driver.Seen(), QStringList({"FormSealLogin", "FormSealLogin", "FormSealSelect"}));
        QCOMPARE(sealRows.size(), 2);
        // The seal may be listed first or second, so either numbered row is accepted.
        QVERIFY(sealRows.contains(QStringLiteral("1: 测试公章")) || sealRows.contains(QStringLiteral("2: 测试公章")));
        QCOMPARE(paged.window->GetSealPassword(), QString::fromLatin1(Pin));
        const auto messages = RecordingNotifier::Current()->messages;
        // The refusal of the wrong PIN is the only message; the successful login and choice report
        // nothing.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().text, QStringLiteral("口令错误"));
        // The choice reaches the window as one placement on page 1, using the seal the chooser had
        // selected.
        const SealPlacementList chosen = paged.window->GetChosenPlacements();
        QVERIFY(chosen);
        QCOMPARE(chosen->size(), 1);
        QCOMPARE(chosen->first()->Config->PageNumber, 1);
        QCOMPARE(chosen->first()->Seal, paged.window->GetSealSelect()->GetCurrentSeal());
    }

    // Cancelling the login neither opens the chooser nor keeps a password.
    void CancelledLoginStopsSigning()
    {
        UseDriverBackend(true);
        PagedDocumentWindow paged;
        QVERIFY(paged.Open(1));
        OfdViewSign *panel = OpenSignTab(paged.window);
        QVERIFY(panel);
        // No further dialog is queued, so the chooser opening would leave the driver with an
        // unexpected dialog.
        ModalDialogDriver driver;
        driver.Then("FormSealLogin", Click("pushButtonCancel"));
        QTest::mouseClick(panel->GetForm()->btnDigitalSign, Qt::LeftButton);
        QVERIFY(driver.Done());
        QVERIFY(!paged.window->GetSealSelect());
        QVERIFY(paged.window->GetSealPassword().isEmpty());
        QVERIFY(!paged.window->GetChosenPlacements());
    }

    // A back-end that cannot start is reported under "警告" and nothing opens.
    void BackendFailureWarns()
    {
        UseDriverBackend(false);
        PagedDocumentWindow paged;
        QVERIFY(paged.Open(1));
        OfdViewSign *panel = OpenSignTab(paged.window);
        QVERIFY(panel);
        // No dialog is queued. The warning is checked right after the click, because the failure
        // shows before any dialog can open.
        QTest::mouseClick(panel->GetForm()->btnDigitalSign, Qt::LeftButton);
        const auto messages = RecordingNotifier::Current()->messages;
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().title, QStringLiteral("警告"));
        QVERIFY2(messages.first().text.startsWith(QStringLiteral("加载OES DLL失败！路径:")),
                 qPrintable(messages.first().text));
        QVERIFY(!paged.window->GetSealSelect());
    }

    // The whole road through the window on a sample: a single-page seal dropped on page 1 and
    // confirmed is written to the file, which the window opens again with one signature that
    // 验章 passes; a riding seal then adds a second signature, and both pass.
    void SignedSealsAreWrittenReopenedAndVerified()
    {
        UseDriverBackend(true);
        HostedDocumentWindow hosted;
        QVERIFY(hosted.exposed);
        // UseDriverBackend has made the test's folder, which the copy needs.
        const QString path = OpenCorpusCopy(hosted);
        QVERIFY(!path.isEmpty());
        const QByteArray original = ReadFileBytes(path);
        QCOMPARE(DocumentSignatures(hosted.window), 0);

        const QPointF spot(300, 400);
        OfdGraphicsNewSeal *seal = PlaceSealThroughWindow(hosted.window, ChooseSeal(QStringLiteral("测试公章"), false), spot);
        QVERIFY(seal);
        // The spy is attached before confirming, so the reopen after signing is counted.
        QSignalSpy opened(hosted.window.data(), &FormOfdView::SignalDocumentOpened);
        QVERIFY(ChooseFromSealMenu(hosted.window, seal, QStringLiteral("确认签章")));
        // The signing says it worked, and where the signed file is.
        QCOMPARE(RecordingNotifier::Current()->messages.size(), 1);
        QCOMPARE(RecordingNotifier::Current()->messages.first().text,
                 QStringLiteral("签章成功，已保存到：") + QDir::toNativeSeparators(path));
        // Signing writes over the open file, and the window then opens it again. The count must
        // reach 1 within 30 s.
        QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, 30000);
        QVERIFY(hosted.WaitOpenReady(PagedDocumentWindow::OpenTimeoutMs));
        const QByteArray once = ReadFileBytes(path);
        QVERIFY(once != original);
        QCOMPARE(hosted.window->GetFilePath(), path);
        QCOMPARE(DocumentSignatures(hosted.window), 1);
        // The reopened document has no unsigned seals left on page 1.
        QVERIFY(PlacingSeals(hosted.window->GetPageManage(), 0).isEmpty());
        QVERIFY(CheckSignaturesThroughWindow(hosted.window).startsWith(QStringLiteral("验证成功！")));

        // Lets queued work from the reopen finish before the second placement starts.
        QCoreApplication::processEvents();
        const QPointF ridingSpot(500, 600);
        seal = PlaceSealThroughWindow(hosted.window, ChooseSeal(QStringLiteral("合同专用章"), true), ridingSpot, true);
        QVERIFY(seal);
        // The riding choice gives a seal riding along the right edge.
        QCOMPARE(seal->GetPlacement()->Config->Kind, SealPlacementKind::RidingRight);
        QVERIFY(ChooseFromSealMenu(hosted.window, seal, QStringLiteral("确认签章")));
        QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 2, 30000);
        QVERIFY(hosted.WaitOpenReady(PagedDocumentWindow::OpenTimeoutMs));
        QVERIFY(ReadFileBytes(path) != once);
        QCOMPARE(DocumentSignatures(hosted.window), 2);
        const QString report = CheckSignaturesThroughWindow(hosted.window);
        QVERIFY2(report.startsWith(QStringLiteral("验证成功！")), qPrintable(report));
    }

    // An earlier signature that signs the signature list breaks when a new one extends the
    // list: the window names it and asks first; stopping writes nothing and keeps the seal,
    // going on writes a document whose first signature then fails for the list.
    void SigningAsksBeforeBreakingEarlierSignatures_data()
    {
        // The third row's answer is never used, because no question is asked when the list is
        // unsigned.
        QTest::addColumn<bool>("signsList");
        QTest::addColumn<int>("answer");
        QTest::newRow("list signed, stop") << true << int(QMessageBox::No);
        QTest::newRow("list signed, go on") << true << int(QMessageBox::Yes);
        QTest::newRow("list not signed") << false << int(QMessageBox::No);
    }

    void SigningAsksBeforeBreakingEarlierSignatures()
    {
        QFETCH(bool, signsList);
        QFETCH(int, answer);
        UseDriverBackend(true);
        const Sm2TestSigner signer;
        const Sm2TestSigner maker;
        // The earlier signature covers the document and the first page's content. With signsList
        // it also covers the signature list, which a new signature extends.
        SignedPackage::Signature earlier = SignedPackage::Valid(signer, maker);
        earlier.signedEntries = QStringList{QStringLiteral("Doc_0/Document.xml"), QStringLiteral("Doc_0/Pages/Page_0/Content.xml")};
        if (signsList)
            earlier.signedEntries.append(QStringLiteral("Doc_0/Signs/Signatures.xml"));
        HostedDocumentWindow hosted;
        QVERIFY(hosted.exposed);
        const QString path = OpenPackage(hosted, SignedPackage::Build({earlier}));
        QVERIFY(!path.isEmpty());
        // A baseline: before the new seal, the earlier signature passes.
        QVERIFY(CheckSignaturesThroughWindow(hosted.window).startsWith(QStringLiteral("验证成功！")));
        RecordingNotifier::Current()->messages.clear();
        const QByteArray original = ReadFileBytes(path);

        const QPointF spot(150, 200);
        OfdGraphicsNewSeal *seal = PlaceSealThroughWindow(hosted.window, ChooseSeal(QStringLiteral("测试公章"), false), spot);
        QVERIFY(seal);
        QSignalSpy opened(hosted.window.data(), &FormOfdView::SignalDocumentOpened);
        // The notifier answers the question with the row's button. The guard puts Ok back even
        // when a check returns early.
        RecordingNotifier::Current()->answer = QMessageBox::StandardButton(answer);
        const auto restore = qScopeGuard([] { RecordingNotifier::Current()->answer = QMessageBox::Ok; });
        QVERIFY(ChooseFromSealMenu(hosted.window, seal, QStringLiteral("确认签章")));
        // Only a signing that goes ahead reopens the document, so only then does the code wait for
        // it.
        if (!signsList || answer == QMessageBox::Yes) {
            QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, 30000);
            QVERIFY(hosted.WaitOpenReady(PagedDocumentWindow::OpenTimeoutMs));
        }
        // The questions only: a signature written is also announced.
        auto messages = RecordingNotifier::Current()->messages;
        // Keeps only the messages shown with a question icon, dropping the success notice.
        messages.erase(std::remove_if(messages.begin(), messages.end(),
                                      [](const auto &message) { return message.icon != QMessageBox::Question; }),
                       messages.end());
        QCOMPARE(messages.size(), signsList ? 1 : 0);
        if (!signsList) {
            // With the list unsigned, nothing is asked, and both the earlier and the new signature
            // pass.
            QCOMPARE(DocumentSignatures(hosted.window), 2);
            QVERIFY(CheckSignaturesThroughWindow(hosted.window).startsWith(QStringLiteral("验证成功！")));
            return;
        }
        QCOMPARE(messages.first().icon, QMessageBox::Question);
        QVERIFY2(messages.first().text.startsWith(QStringLiteral("新的签章将使文档中已有的 1 个签章失效：\n"
                                                                 "第1个签章（签章人：测试签章人）")),
                 qPrintable(messages.first().text));
        // Stopping keeps the file byte for byte, does not reopen it, and leaves the same seal on
        // the page.
        if (answer == QMessageBox::No) {
            QCOMPARE(ReadFileBytes(path), original);
            QCOMPARE(opened.count(), 0);
            QCOMPARE(PlacingSeals(hosted.window->GetPageManage(), 0), QList<OfdGraphicsNewSeal *>{seal});
            return;
        }
        // Going on writes a second signature. The first then fails because the list it signed has
        // changed, and the second passes.
        QCOMPARE(DocumentSignatures(hosted.window), 2);
        QCOMPARE(CheckSignaturesThroughWindow(hosted.window),
                 QStringLiteral("验证失败！\n第1个签章：文件在签名后被修改：/Doc_0/Signs/Signatures.xml\n第2个签章：通过"));
    }

    // The driver loses the signer's key after the login: signing fails with the driver's
    // reason under "警告", the file stays byte for byte, and the seal stays on the page.
    void SigningFailureKeepsTheFileAndTheSeals()
    {
        UseDriverBackend(true);
        HostedDocumentWindow hosted;
        QVERIFY(hosted.exposed);
        const QString path = OpenCorpusCopy(hosted);
        QVERIFY(!path.isEmpty());
        const QByteArray original = ReadFileBytes(path);
        const QPointF spot(300, 400);
        OfdGraphicsNewSeal *seal = PlaceSealThroughWindow(hosted.window, ChooseSeal(QStringLiteral("测试公章"), false), spot);
        QVERIFY(seal);
        // A key file in the driver folder is removed after the login, so the driver fails at
        // signing time rather than at login.
        const QString home = QString::fromUtf8(qgetenv("OESV2_HOME"));
        QVERIFY(QFile::remove(home + QStringLiteral("/KingGrid/key.pem")));
        QSignalSpy opened(hosted.window.data(), &FormOfdView::SignalDocumentOpened);

        QVERIFY(ChooseFromSealMenu(hosted.window, seal, QStringLiteral("确认签章")));
        // The failure's single message is awaited, since signing may finish after the menu click
        // returns.
        QTRY_COMPARE(RecordingNotifier::Current()->messages.size(), 1);
        const auto message = RecordingNotifier::Current()->messages.first();
        QCOMPARE(message.title, QStringLiteral("警告"));
        QVERIFY2(!message.text.trimmed().isEmpty(), "the user is told why");
        QCOMPARE(ReadFileBytes(path), original);
        QCOMPARE(opened.count(), 0);
        QCOMPARE(PlacingSeals(hosted.window->GetPageManage(), 0), QList<OfdGraphicsNewSeal *>{seal});
        // The seal stays where it was dropped.
        QVERIFY(Near(seal->GetSealRect().center(), spot, 2));
        // Only doc.ofd is left in the test's folder: the failed signing left no other file beside
        // it.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{"doc.ofd"});
    }
};

OFD_TEST_MAIN(TestSealSigningWindow)
#include "tst_sealsigningwindow.moc"
