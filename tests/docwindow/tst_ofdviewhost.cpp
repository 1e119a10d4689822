/*
 * Checks that a document window reaches its shell only through an OfdViewHost. RecordingHost
 * installs itself as the instance on construction, counts open, save and retitle requests, queues
 * pending closes and answers close questions with a preset answer. OpenedWindow opens a one-page
 * blank package written to the temp folder and waits until it is ready. The tests send keyboard
 * shortcuts, leave the signing tab with unsaved changes and open a package whose root part does
 * not parse, then read what the host recorded.
 */
#include "docwindow/HostedDocumentWindow.h"
#include "support/BlankPagesPackage.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"

#include "core/OfdCommon.h"
#include "docwindow/FormOfdView.h"
#include "docwindow/OfdViewHost.h"
#include "view/OfdViewStatus.h"

#include <QTabBar>
#include <QtTest>

#include <memory>

namespace {
// Upper bound in milliseconds for an open to become ready, or for a failed open to reach the host.
const int OpenTimeoutMs = 30000;

// A shell that records what the document window asks of it.
class RecordingHost : public OfdViewHost
{
public:
    // Registering here lets a window opened afterwards find this host without an explicit SetHost
    // call, as KeysAskTheHost relies on.
    RecordingHost() { SetInstance(this); }
    // Returns false so no dialog opens; only the request is counted.
    bool OpenFilesFromDialog() override
    {
        ++openDialogs;
        return false;
    }
    bool OpenImagesAsDocument(const QStringList &) override { return false; }
    void SaveCurrentFile() override { ++saves; }
    void UpdateTabTitle(FormOfdView *) override { ++retitles; }
    void ShowHomePage() override {}
    void AddPendingClose(FormOfdView *view) override { pendingCloses.append(view); }
    void PostActionMessage(const QSharedPointer<MainToolbarAction> &) override {}
    CloseAnswer AskClose(QWidget *, const QString &fileName, const QString &tipText) override
    {
        questions.append(fileName + QLatin1Char('|') + tipText);
        return answer;
    }

    int openDialogs = 0;
    int saves = 0;
    int retitles = 0;
    QList<FormOfdView *> pendingCloses;
    QStringList questions;
    // Cancel unless a test sets otherwise, so the window stays where it is by default.
    CloseAnswer answer = CloseAnswer_Cancel;
};

QString BlankCopy(const QString &name)
{
    const QString path = QDir::tempPath() + QLatin1Char('/') + name;
    // Returns the path on success and an empty string if the write fails; OpenedWindow treats an
    // empty path as not ready.
    return WriteFileBytes(path, BlankPagesPackage(QVector<QSizeF>(1, QSizeF(100, 60)), 20, 40)) ? path : QString();
}

struct OpenedWindow : HostedDocumentWindow
{
    explicit OpenedWindow(const QString &path)
    {
        // The conditions short-circuit: an empty path, or a window that is not exposed or not
        // active, skips OpenFile, and the wait runs only after OpenFile succeeds.
        ready = !path.isEmpty() && exposed && active && window->OpenFile(path) && WaitOpenReady(OpenTimeoutMs);
    }
    bool ready = false;
};
} // namespace

Q_DECLARE_METATYPE(OfdViewHost::CloseAnswer)

// The document window reaches its shell only through the host it is given.
class TestOfdViewHost : public QObject
{
    Q_OBJECT
private slots:
    void KeysAskTheHost()
    {
        RecordingHost host;
        OpenedWindow opened(BlankCopy(QStringLiteral("keys.ofd")));
        QVERIFY(opened.ready);
        opened.window->setFocus();
        // Sent to the window itself, which must pass Open and Save on to the host as one request
        // each.
        QTest::keySequence(opened.window.data(), QKeySequence::Open);
        QTest::keySequence(opened.window.data(), QKeySequence::Save);
        QCOMPARE(host.openDialogs, 1);
        QCOMPARE(host.saves, 1);
    }

    void LeavePromptIsTheHostsQuestion_data()
    {
        QTest::addColumn<bool>("withHost");
        QTest::addColumn<OfdViewHost::CloseAnswer>("answer");
        QTest::addColumn<bool>("left");
        QTest::newRow("cancel") << true << OfdViewHost::CloseAnswer_Cancel << false;
        QTest::newRow("don't save") << true << OfdViewHost::CloseAnswer_Discard << true;
        // Nobody to ask: the window stays, nothing is lost.
        QTest::newRow("no shell") << false << OfdViewHost::CloseAnswer_Discard << false;
    }

    void LeavePromptIsTheHostsQuestion()
    {
        QFETCH(bool, withHost);
        QFETCH(OfdViewHost::CloseAnswer, answer);
        QFETCH(bool, left);
        // Null for the no-shell row, so the window's prompt has nobody to ask.
        std::unique_ptr<RecordingHost> host(withHost ? new RecordingHost : nullptr);
        if (host)
            host->answer = answer;
        const QString path = BlankCopy(QStringLiteral("leave.ofd"));
        OpenedWindow opened(path);
        QVERIFY(opened.ready);
        QTabBar *bar = opened.window->GetForm()->mainTabBar;
        // Enabled by hand so the switch to the signing tab can succeed on a blank document.
        bar->setTabEnabled(FormOfdView::MainTab_Sign, true);
        QVERIFY(opened.window->SwitchMainTab(FormOfdView::MainTab_Sign));
        // Unsaved changes make leaving the signing tab ask first.
        opened.window->GetViewStatus()->SetFileModified(true);

        // As the user's click on the first tab.
        bar->setCurrentIndex(FormOfdView::MainTab_AllTools);
        if (host)
            QCOMPARE(host->questions, QStringList(path + QStringLiteral("|电子签名尚未保存，是否保存更改？")));
        // Cancel and the no-shell row keep the signing tab current; Discard lets the switch to the
        // first tab stand.
        QCOMPARE(bar->currentIndex(), int(left ? FormOfdView::MainTab_AllTools : FormOfdView::MainTab_Sign));
        if (left)
            QVERIFY(opened.WaitOpenReady(OpenTimeoutMs));
    }

    void FailedOpenClosesItsTabThroughTheHost()
    {
        RecordingHost host;
        // A package whose root part does not parse fails once the parse on the pool ends.
        const QString path = QDir::tempPath() + QStringLiteral("/broken-root.ofd");
        QVERIFY(WriteFileBytes(path, OfdPackageBuilder::Minimal().SetEntry("OFD.xml", "<not xml").Build()));
        HostedDocumentWindow hosted;
        // The host is given explicitly here rather than relying on the instance RecordingHost
        // installed.
        hosted.window->SetHost(&host);
        QVERIFY(hosted.window->OpenFile(path));
        // Polls until exactly one close is queued or the bound expires. The queued view must be
        // the very window that failed.
        QTRY_COMPARE_WITH_TIMEOUT(host.pendingCloses.size(), 1, OpenTimeoutMs);
        QCOMPARE(host.pendingCloses.first(), hosted.window.data());
    }
};

OFD_TEST_MAIN(TestOfdViewHost)
#include "tst_ofdviewhost.moc"
