#include "docwindow/FormSealSelect.h"
#include "docwindow/OfdViewSign.h"
#include "docwindow/PagedDocumentWindow.h"
#include "sign/SealConfig.h"
#include "support/ModalDialogDriver.h"
#include "support/OesDriverFolder.h"
#include "support/TestMain.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>

namespace {
const QByteArray Pin = "123456";

ModalDialogDriver::Action TypePassword(const QString &text)
{
    return [text](QDialog *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("lineEditPassword"));
        QTest::keyClicks(edit, text);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButtonOk")), Qt::LeftButton);
    };
}

ModalDialogDriver::Action Click(const char *button)
{
    return [button](QDialog *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
    };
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
        const QString base = folder.path() + QLatin1Char('/') + QTest::currentTestFunction();
        const QString program = base + QStringLiteral("/program");
        QVERIFY(QDir().mkpath(program));
        SetSealConfigFolders(program, base + QStringLiteral("/user"));
        SealConfig config;
        config.SignType = SignBackendKind::OesDriver;
        QVERIFY(WriteSealConfig(config));
        const QString home = base + (withDriver ? QStringLiteral("/oes") : QStringLiteral("/none"));
        if (withDriver) {
            OesDriverFolder driver(home, Pin);
            QVERIFY(driver.Ok());
            OesDriverFolder::Seal first;
            OesDriverFolder::Seal second;
            second.id = QStringLiteral("seal02");
            second.name = QStringLiteral("合同专用章");
            QVERIFY(!driver.AddSeal(first).isEmpty());
            QVERIFY(!driver.AddSeal(second).isEmpty());
        }
        qputenv("OESV2_HOME", home.toUtf8());
    }

    // Opens the signature tab by clicking it, as a user does.
    static OfdViewSign *OpenSignTab(FormOfdView *window)
    {
        QTabBar *bar = window->GetForm()->mainTabBar;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(FormOfdView::MainTab_Sign).center());
        return window->GetSignPanel();
    }

private slots:
    void init() { RecordingNotifier::Current()->messages.clear(); }
    void cleanup()
    {
        qunsetenv("OESV2_HOME");
        SetSealConfigFolders(QString(), QString());
    }

    void SignTabShowsThePanel()
    {
        PagedDocumentWindow paged;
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
        driver.Then("FormSealLogin", TypePassword(QStringLiteral("000000")));
        driver.Then("FormSealLogin", TypePassword(QString::fromLatin1(Pin)));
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
        QVERIFY(sealRows.contains(QStringLiteral("1: 测试公章")) || sealRows.contains(QStringLiteral("2: 测试公章")));
        QCOMPARE(paged.window->GetSealPassword(), QString::fromLatin1(Pin));
        const auto messages = RecordingNotifier::Current()->messages;
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().text, QStringLiteral("口令错误"));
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
        QTest::mouseClick(panel->GetForm()->btnDigitalSign, Qt::LeftButton);
        const auto messages = RecordingNotifier::Current()->messages;
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().title, QStringLiteral("警告"));
        QVERIFY2(messages.first().text.startsWith(QStringLiteral("加载OES DLL失败！路径:")),
                 qPrintable(messages.first().text));
        QVERIFY(!paged.window->GetSealSelect());
    }
};

OFD_TEST_MAIN(TestSealSigningWindow)
#include "tst_sealsigningwindow.moc"
