/*
 * Tests how the main window opens documents: which tabs appear, are reused or close, how the
 * stacked pages and the home tab follow, and which message each failure shows. Files come from a
 * temporary folder built once in initTestCase: a copy of a sample invoice, a copy under a name
 * with a blank, a symbolic link to it and a package lacking its document part. init clears the
 * recording notifier and resets the launch mode before each test. Links are downloaded from a
 * small scripted HTTP server, and drops are sent as drag-enter and drop events straight to the
 * window.
 */
#include "app/MainWindow.h"
#include "app/MyTabButton.h"
#include "app/PageTabBar.h"
#include "core/LaunchMode.h"
#include "docwindow/FormOfdView.h"
#include "services/HTTPManger.h"
#include "support/CorpusFiles.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"
#include "view/OfdDocumentView.h"
#include "view/OfdViewStatus.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QPointer>
#include <QProgressDialog>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <sys/stat.h>
#include <QTemporaryDir>
#include <QWheelEvent>

// Lets LaunchMode be a column type in QFETCH data tables.
Q_DECLARE_METATYPE(LaunchMode)

namespace {
// Loading and downloading run asynchronously, so checks waiting on them allow up to 20000 ms.
const int OpenTimeoutMs = 20000;
// The sample invoice from the test corpus; every good document in these tests is a copy of it.
const char InvoiceFile[] = "ofdrw_converter_invoice_sample.ofd";

// Answers every request on 127.0.0.1 with one scripted HTTP response, then closes.
class ScriptedHttpServer : public QTcpServer
{
public:
    // Each field is set by the test before a request arrives; every connection is answered from
    // the values as they are then.
    QByteArray statusLine = "HTTP/1.1 200 OK";
    QByteArray disposition;
    QByteArray body;
    // When false, no Content-Length is sent, and the body can only end where the server closes the
    // connection.
    bool sendLength = true;

    ScriptedHttpServer()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // Every pending connection is drained in one go, since one newConnection signal may
            // stand for several of them.
            while (QTcpSocket *socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
        });
    }

    QString Url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }

private:
    void Answer(QTcpSocket *socket)
    {
        // Bytes collect until the blank line that ends the headers shows up; the request itself is
        // never parsed, and any request gets the same answer.
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        // Connection: close goes along with the disconnect below, which marks the end of the body
        // for a client when no length is given.
        QByteArray head = statusLine + "\r\nContent-Type: application/ofd\r\nConnection: close\r\n";
        if (!disposition.isEmpty())
            head += "Content-Disposition: " + disposition + "\r\n";
        if (sendLength)
            head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        socket->write(head + "\r\n" + body);
        socket->disconnectFromHost();
        // The socket deletes itself only once the disconnect is complete, so the written bytes are
        // still sent first.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    // One buffer for all sockets, filled by Answer.
    QByteArray request;
};

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts only document tabs in the strip; the home button is not one of them.
int TabCount(const MainWindow &window)
{
    return window.GetForm()->fileTitleBar->Tabs().size();
}

QString CurrentTabText(const MainWindow &window)
{
    // The text of the checked tab, trimmed of blanks; an empty string when no tab is checked.
    for (MyTabButton *tab : window.GetForm()->fileTitleBar->Tabs()) {
        if (tab->isChecked())
            return tab->GetTabText().trimmed();
    }
    return QString();
}

QStringList MessageTexts()
{
    QStringList texts;
    for (const RecordingNotifier::Message &message : RecordingNotifier::Current()->messages)
        texts << message.title + QLatin1Char('|') + message.text;
    return texts;
}

void SendDrop(MainWindow &window, const QList<QUrl> &urls, bool *accepted)
{
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The event is marked refused up front, so isAccepted afterwards reports only what the window
    // decided.
    enter.setAccepted(false);
    QCoreApplication::sendEvent(&window, &enter);
    *accepted = enter.isAccepted();
    // A drop only follows an accepted drag-enter, just as a real drag would.
    if (!*accepted)
        return;
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
}
}

class TestMainWindowOpen : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    QString invoice;

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        // sub/deeper exists only so that a "deeper/.." segment can resolve back to sub.
        QDir(folder.path()).mkpath(QStringLiteral("sub/deeper"));
        invoice = folder.filePath(QStringLiteral("sub/invoice.ofd"));
        QVERIFY(QFile::copy(InTreeCorpusFile(QString::fromLatin1(InvoiceFile)), invoice));
        QVERIFY(QFile::copy(invoice, folder.filePath(QStringLiteral("a b.ofd"))));
        // The link points at sub/invoice.ofd, so opening it must find the tab of that file.
        QVERIFY(QFile::link(invoice, folder.filePath(QStringLiteral("linked.ofd"))));
        // A minimal package without Doc_0/Document.xml, which makes opening fail only once it is
        // parsed.
        QVERIFY(OfdPackageBuilder::Minimal()
                    .RemoveEntry(QStringLiteral("Doc_0/Document.xml"))
                    .WriteTo(folder.filePath(QStringLiteral("half.ofd"))));
    }

    void init()
    {
        RecordingNotifier::Current()->messages.clear();
        // The recording notifier answers Ok to any question until a test says otherwise.
        RecordingNotifier::Current()->answer = QMessageBox::Ok;
        SetLaunchMode(LaunchMode::Normal);
    }

    void SameFileByAnyPathActivatesItsTab_data()
    {
        QTest::addColumn<QString>("again");
        QTest::newRow("same path") << QStringLiteral("sub/invoice.ofd");
        QTest::newRow("dot segment") << QStringLiteral("sub/./invoice.ofd");
        QTest::newRow("dot-dot segment") << QStringLiteral("sub/deeper/../invoice.ofd");
        QTest::newRow("symbolic link") << QStringLiteral("linked.ofd");
        QTest::newRow("surrounding blanks") << QStringLiteral("  sub/invoice.ofd  ");
    }
    void SameFileByAnyPathActivatesItsTab()
    {
        QFETCH(QString, again);
        MainWindow window;
        QVERIFY(window.OpenFile(invoice));
        QVERIFY(window.OpenFile(folder.filePath(QStringLiteral("a b.ofd"))));
        QCOMPARE(TabCount(window), 2);
        QString path = again;
        // Paths under sub/ are made absolute by substitution, so the surrounding blanks of the
        // last row survive; the rest are joined to the folder.
        path.replace(QStringLiteral("sub/"), folder.path() + QStringLiteral("/sub/"));
        if (!path.contains(folder.path()))
            path = folder.filePath(path);
        QVERIFY(window.OpenFile(path));
        QCOMPARE(TabCount(window), 2);
        QCOMPARE(window.GetDocumentViews().size(), 2);
        // Reopening switches back to the first tab instead of adding one, and the tab text is the
        // file name without its suffix.
        QCOMPARE(window.CurrentDocumentView(), window.GetDocumentViews().first());
        QCOMPARE(CurrentTabText(window), QStringLiteral("invoice"));
    }

    void BytesAndDoubleLayerResultsAlwaysGetANewTab()
    {
        MainWindow window;
        QVERIFY(window.OpenFile(invoice));
        // Opening the same path as an OCR double-layer result, and again from its bytes, each add
        // a tab though a tab for that file already exists.
        QVERIFY(window.OpenFile(invoice, QByteArray(), MainWindow::DocKind_OcrDoubleLayer));
        QVERIFY(window.OpenFile(QStringLiteral("invoice.ofd"), ReadBytes(invoice)));
        QCOMPARE(TabCount(window), 3);
        // The document opened from bytes never stands for the local file of its name.
        QVERIFY(window.OpenFile(invoice));
        QCOMPARE(TabCount(window), 3);
        // The plain path opens the first tab again, not the tab built from bytes under the same
        // name.
        QCOMPARE(window.CurrentDocumentView(), window.GetDocumentViews().first());
    }

    void FileIdsAreNeverReused()
    {
        MainWindow window;
        QVERIFY(window.OpenFile(invoice));
        const int first = window.CurrentDocumentView()->property("fileId").toInt();
        QVERIFY(first >= 1);
        QVERIFY(window.RequestTabClose(first));
        QVERIFY(window.OpenFile(invoice));
        // Closing the only tab does not free its id: the next open gets the old id plus one.
        QCOMPARE(window.CurrentDocumentView()->property("fileId").toInt(), first + 1);
    }

    void ClosingTheCurrentTabShowsItsNeighbourAndReleasesTheWindow()
    {
        MainWindow window;
        QVERIFY(window.OpenFile(invoice));
        QVERIFY(window.OpenFile(folder.filePath(QStringLiteral("a b.ofd"))));
        // A QPointer becomes null once the closed view is really deleted, which happens later than
        // the close call.
        QPointer<FormOfdView> second = window.CurrentDocumentView();
        FormOfdView *first = window.GetDocumentViews().first();
        QVERIFY(window.RequestTabClose(second->property("fileId").toInt()));
        QCOMPARE(window.CurrentDocumentView(), first);
        QTRY_VERIFY_WITH_TIMEOUT(second.isNull(), OpenTimeoutMs);
        QCOMPARE(window.GetDocumentViews().size(), 1);

        QVERIFY(window.RequestTabClose(first->property("fileId").toInt()));
        // With no document left, the stack shows page 0 and the home button is checked.
        QCOMPARE(window.GetForm()->stackedWidget->currentIndex(), 0);
        QVERIFY(window.GetForm()->defaultbtn->isChecked());
        QTRY_COMPARE(window.GetDocumentViews().size(), 0);
    }

    void HomePageTakesThePlaceholdersPlaceWhenNeeded()
    {
        MainWindow window;
        QStackedWidget *stack = window.GetForm()->stackedWidget;
        // Until it is needed, page 0 is a placeholder with fileId 0.
        QCOMPARE(stack->widget(0)->objectName(), QStringLiteral("firstPagePlaceholder"));
        QCOMPARE(stack->widget(0)->property("fileId").toInt(), 0);
        QVERIFY(window.OpenFile(invoice));
        FormOfdView *view = window.CurrentDocumentView();
        window.EnsureHomePage();
        QCOMPARE(stack->widget(0)->objectName(), QStringLiteral("FormFirstPage"));
        // EnsureHomePage replaces the placeholder with the home page instead of adding a page, so
        // the count stays 2 and the current document stays the same.
        QCOMPARE(stack->count(), 2);
        QCOMPARE(window.CurrentDocumentView(), view);
    }

    void WheelOverTheStripStepsThroughThePages()
    {
        MainWindow window;
        QVERIFY(window.OpenFile(invoice));
        PageTabBar *strip = window.GetForm()->fileTitleBar;
        QStackedWidget *stack = window.GetForm()->stackedWidget;
        // A positive delta steps toward the home page, a negative one toward the last tab.
        const auto wheel = [strip](int delta) {
            QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(strip, &event);
        };
        // Opening left the document current at index 1, the last page, so this step stays at 1;
        // the wheel does not wrap at either end, and the second step of 120 stays at 0.
        wheel(-120);
        QCOMPARE(stack->currentIndex(), 1);
        wheel(120);
        QCOMPARE(stack->currentIndex(), 0);
        QVERIFY(window.GetForm()->defaultbtn->isChecked());
        wheel(120);
        QCOMPARE(stack->currentIndex(), 0);
        wheel(-120);
        QCOMPARE(stack->currentIndex(), 1);
        QVERIFY(strip->Tabs().first()->isChecked());
    }

    // The keys reach the window from the focused page view and step through the tabs, the
    // home tab included, wrapping at both ends.
    void TabKeysStepThroughTheTabsFromThePageView_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QList<int>>("indexes");
        const int ctrl = Qt::ControlModifier;
        const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        // With two documents the stack starts at index 2; forward keys go 2 to 0 by wrapping, then
        // to 1, 2 and 0 again.
        QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << ctrl << QList<int>{0, 1, 2, 0};
        QTest::newRow("Ctrl+PgDown") << int(Qt::Key_PageDown) << ctrl << QList<int>{0, 1, 2, 0};
        // Backward keys go 2 to 1, 1 to 0, wrap from 0 to 2, then 2 to 1; Shift turns Tab into
        // Backtab, and the next row checks Key_Tab with Shift is taken the same way.
        QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Backtab) << ctrlShift << QList<int>{1, 0, 2, 1};
        QTest::newRow("Ctrl+Shift+Tab as Tab") << int(Qt::Key_Tab) << ctrlShift << QList<int>{1, 0, 2, 1};
        QTest::newRow("Ctrl+PgUp") << int(Qt::Key_PageUp) << ctrl << QList<int>{1, 0, 2, 1};
    }
    void TabKeysStepThroughTheTabsFromThePageView()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QList<int>, indexes);
        MainWindow window;
        QVERIFY(window.OpenFile(invoice));
        QVERIFY(window.OpenFile(folder.filePath(QStringLiteral("a b.ofd"))));
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QStackedWidget *stack = window.GetForm()->stackedWidget;
        QCOMPARE(stack->currentIndex(), 2);
        for (const int expected : indexes) {
            QWidget *target = stack->currentWidget();
            // The page view is created asynchronously, so the test waits for it and types into its
            // viewport; the keys have to travel up from there to the window.
            if (FormOfdView *view = window.CurrentDocumentView()) {
                QTRY_VERIFY(view->findChild<OfdDocumentView *>());
                target = view->findChild<OfdDocumentView *>()->viewport();
            }
            target->setFocus();
            QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QCOMPARE(stack->currentIndex(), expected);
            // Index 0 belongs to the home button; index n belongs to the strip's tab n - 1.
            if (expected == 0)
                QVERIFY(window.GetForm()->defaultbtn->isChecked());
            else
                QVERIFY(window.GetForm()->fileTitleBar->Tabs().at(expected - 1)->isChecked());
        }
    }

    void FailedOpenClosesOnlyItsOwnTab_data()
    {
        QTest::addColumn<LaunchMode>("mode");
        QTest::newRow("normal launch") << LaunchMode::Normal;
        QTest::newRow("link launch") << LaunchMode::Link;
    }
    void FailedOpenClosesOnlyItsOwnTab()
    {
        QFETCH(LaunchMode, mode);
        SetLaunchMode(mode);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.OpenFile(invoice));
        // The broken package first gets a tab of its own, which closes when parsing fails; the
        // other document stays and the window stays visible in both launch modes.
        QVERIFY(window.OpenFile(folder.filePath(QStringLiteral("half.ofd"))));
        QCOMPARE(TabCount(window), 2);
        QTRY_COMPARE_WITH_TIMEOUT(TabCount(window), 1, OpenTimeoutMs);
        QTRY_COMPARE(window.GetDocumentViews().size(), 1);
        QCOMPARE(window.GetDocumentViews().first()->GetFilePath(), invoice);
        QVERIFY(window.isVisible());
        QVERIFY(MessageTexts().contains(QStringLiteral("警告|打开文件失败！\n文件：half.ofd\n原因：文档结构已损坏，无法解析")));
    }

    void LinksAndUrlsOpenTheirLocalFile_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("saveUrl");
        const QString spaced = folder.path() + QStringLiteral("/a%20b.ofd");
        QTest::newRow("ofd link with upload address")
            << QStringLiteral("ofd://xx") + spaced + QStringLiteral("&saveurl=http%3A%2F%2Fhost%2Fup%3Fid%3D1")
            << QStringLiteral("http://host/up?id=1");
        QTest::newRow("upper-case prefix") << QStringLiteral("OFD://xx") + spaced << QString();
        // The scheme is matched regardless of case, and %20 in each form decodes to the blank of
        // "a b.ofd".
        QTest::newRow("file url") << QStringLiteral("FILE://") + spaced << QString();
        QTest::newRow("plain path with escapes") << spaced << QString();
    }
    void LinksAndUrlsOpenTheirLocalFile()
    {
        QFETCH(QString, link);
        QFETCH(QString, saveUrl);
        MainWindow window;
        QVERIFY(window.OpenArguments({QStringLiteral("pelmoraofd"), link}));
        QCOMPARE(TabCount(window), 1);
        QCOMPARE(window.CurrentDocumentView()->GetFilePath(), folder.filePath(QStringLiteral("a b.ofd")));
        QCOMPARE(window.GetSaveUrl(), saveUrl);
    }

    void UploadMarkerAtTheStartIsPartOfThePath()
    {
        MainWindow window;
        // With the marker right after the prefix there is no path before it, so the whole
        // remainder is taken as the path; opening fails and no upload address is kept.
        QVERIFY(!window.OpenLink(QStringLiteral("ofd://xx&saveurl=http://host/up")));
        QCOMPARE(window.GetSaveUrl(), QString());
        // The program name on its own opens nothing and reports false.
        QVERIFY(!window.OpenArguments({QStringLiteral("pelmoraofd")}));
        QCOMPARE(TabCount(window), 0);
    }

    // The name a downloaded document is shown under: no direction overrides that turn
    // "evil\u202Egpj.ofd" into "evildfo.jpg" on screen, no control characters, a bounded
    // length that keeps the suffix, never empty.
    void DownloadedDocumentNames_data()
    {
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("name");
        const QString link = QStringLiteral("http://host/files/doc.ofd?token=t");
        // The name the server sends wins; when there is none, the last segment of the link's path
        // is used, without its query.
        QTest::newRow("server name") << "inv 7.ofd" << link << "inv 7.ofd";
        QTest::newRow("link segment") << "" << link << "doc.ofd";
        QTest::newRow("direction override") << QString::fromUtf8("evil\u202Egpj.ofd") << link << "evilgpj.ofd";
        QTest::newRow("other format characters")
            << QString::fromUtf8("\u200Ba\u2066b\u200Fc\uFEFF.ofd") << link << "abc.ofd";
        QTest::newRow("control characters") << QString::fromUtf8("a\x01" "b\tc\x7f.ofd") << link << "abc.ofd";
        // Leading dots and path separators are dropped and the reserved characters ':', '*' and
        // '?' become '_'.
        QTest::newRow("path and reserved characters") << "../../.evil:*?.ofd" << link << "evil___.ofd";
        // The bound is 120 UTF-16 units with the suffix kept: 116 x plus ".ofd" is 120.
        QTest::newRow("long, suffix kept") << QString(300, QLatin1Char('x')) + ".ofd" << link
                                           << QString(116, QLatin1Char('x')) + ".ofd";
        // Each emoji takes two units: 59 + 28 × 2 + 4 is 119, and a 29th would reach 121, so the
        // cut falls between whole characters.
        QTest::newRow("long, no surrogate halves")
            << QString(59, QLatin1Char('x')) + QString::fromUtf8("😀").repeated(40) + ".ofd" << link
            << QString(59, QLatin1Char('x')) + QString::fromUtf8("😀").repeated(28) + ".ofd";
        // A suffix that long is treated as part of the name and cut with it: "a." plus 118 y is
        // 120 units.
        QTest::newRow("long suffix counts as name") << "a." + QString(200, QLatin1Char('y')) << link
                                                    << "a." + QString(118, QLatin1Char('y'));
        // A name with nothing left after cleaning, or no name at all, becomes "download.ofd".
        QTest::newRow("only format characters") << QString::fromUtf8("\u202E\u202D") << link << "download.ofd";
        QTest::newRow("nothing at all") << "" << "http://host/" << "download.ofd";
    }
    void DownloadedDocumentNames()
    {
        QFETCH(QString, serverName);
        QFETCH(QString, link);
        QFETCH(QString, name);
        QCOMPARE(DownloadedDocumentName(serverName, link), name);
    }

    void LinkedDocumentIsDownloaded_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("disposition");
        QTest::addColumn<bool>("withBody");
        QTest::addColumn<bool>("sendLength");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("message");
        const QByteArray ok = "HTTP/1.1 200 OK";
        // A cap of 0 leaves the download's own limit in place.
        const qint64 noCap = 0;
        QTest::newRow("server name") << ok << QByteArray("attachment; filename=\"inv 7.ofd\"") << true << true << noCap
                                     << "inv 7*" << QString();
        QTest::newRow("no name: link segment") << ok << QByteArray() << true << true << noCap << "doc*" << QString();
        QTest::newRow("hostile name") << ok << QByteArray("attachment; filename=\"../../.evil.ofd\"") << true << true
                                      << noCap << "evil*" << QString();
        QTest::newRow("empty body") << ok << QByteArray() << false << true << noCap << QString()
                                    << QStringLiteral("错误|下载失败!");
        QTest::newRow("not found") << QByteArray("HTTP/1.1 404 Not Found") << QByteArray() << true << true << noCap
                                   << QString() << QStringLiteral("错误|Download failed: ");
        // With the length declared the cap of 1000 bytes is exceeded up front; without it, the
        // next row checks that bytes counted while streaming trip the same limit.
        QTest::newRow("declared size over the cap") << ok << QByteArray() << true << true << qint64(1000) << QString()
                                                    << QStringLiteral("错误|Download failed: ");
        QTest::newRow("streamed body over the cap") << ok << QByteArray() << true << false << qint64(1000) << QString()
                                                    << QStringLiteral("错误|Download failed: ");
    }
    void LinkedDocumentIsDownloaded()
    {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, disposition);
        QFETCH(bool, withBody);
        QFETCH(bool, sendLength);
        QFETCH(qint64, cap);
        QFETCH(QString, tab);
        QFETCH(QString, message);
        SetLaunchMode(LaunchMode::Link);
        ScriptedHttpServer server;
        QVERIFY(server.isListening());
        server.statusLine = status;
        server.disposition = disposition;
        server.body = withBody ? ReadBytes(invoice) : QByteArray();
        server.sendLength = sendLength;
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.OpenFile(invoice));
        // Starting the download gives no verdict; the result only shows once the download object
        // is gone.
        QVERIFY(window.OpenLink(QStringLiteral("ofd://xx") + server.Url(QStringLiteral("/files/doc.ofd"))));
        QVERIFY(window.GetDownload());
        // The cap has to be set on the running download before its answer is read, which is why it
        // comes right after OpenLink.
        if (cap > 0)
            window.GetDownload()->SetMaxBodyBytes(cap);
        QTRY_VERIFY_WITH_TIMEOUT(!window.GetDownload(), OpenTimeoutMs);
        QVERIFY(!window.GetProgressDialog()->isVisible());
        // A failed download leaves the other document and the window alone.
        QVERIFY(window.isVisible());
        QCOMPARE(window.GetDocumentViews().first()->GetFilePath(), invoice);
        if (tab.isEmpty()) {
            QCOMPARE(TabCount(window), 1);
            QCOMPARE(MessageTexts().size(), 1);
            // Only the start of the text is fixed; whatever follows "Download failed: " may vary.
            QVERIFY2(MessageTexts().first().startsWith(message), qPrintable(MessageTexts().first()));
            return;
        }
        QCOMPARE(TabCount(window), 2);
        QCOMPARE(CurrentTabText(window), tab);
        // Only a base name: the document names no folder, and counts as unsaved.
        FormOfdView *view = window.CurrentDocumentView();
        // The path holds only a base name, so no local folder stands behind the tab.
        QVERIFY(!view->GetFilePath().contains(QLatin1Char('/')));
        QVERIFY(view->GetViewStatus()->IsFileModified());
        QVERIFY(MessageTexts().isEmpty());
    }

    void UnreachableHostAndBadUrlReportAndReturn()
    {
        MainWindow window;
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        // Listening and closing again gives a local port where nothing listens, so the connection
        // is refused.
        closed.close();
        // An http URL starts a download and returns true even though it will fail later; the ftp
        // URL is refused at once with false.
        QVERIFY(window.DownloadUrl(QStringLiteral("http://127.0.0.1:%1/x.ofd").arg(port)));
        QTRY_VERIFY_WITH_TIMEOUT(!window.GetDownload(), OpenTimeoutMs);
        QVERIFY(!window.DownloadUrl(QStringLiteral("ftp://host/x.ofd")));
        QCOMPARE(TabCount(window), 0);
        const QStringList texts = MessageTexts();
        // One message from each failure, the asynchronous one first.
        QCOMPARE(texts.size(), 2);
        QVERIFY(texts.at(0).startsWith(QStringLiteral("错误|Download failed: ")));
        QCOMPARE(texts.at(1), QStringLiteral("错误|无效 URL:ftp://host/x.ofd"));
    }

    // A file that cannot be shown says which one and why, under a warning icon, and leaves no tab.
    void DroppedBadFileSaysWhy_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray package = OfdPackageBuilder::Minimal().Build();
        // Each row writes one kind of broken content under the same name, and each kind has its
        // own reason text.
        QTest::newRow("text named .ofd") << QByteArray("just some text\n") << "不是OFD文件（不是ZIP文件包）";
        QTest::newRow("zip cut short") << package.left(package.size() / 2) << "文件包已损坏或不完整";
        QTest::newRow("empty file") << QByteArray() << "文件是空的";
        QTest::newRow("no OFD.xml") << OfdPackageBuilder::Minimal().RemoveEntry(QStringLiteral("OFD.xml")).Build()
                                    << "文件包中没有OFD.xml";
        QTest::newRow("no document part")
            << OfdPackageBuilder::Minimal().RemoveEntry(QStringLiteral("Doc_0/Document.xml")).Build()
            << "文档结构已损坏，无法解析";
    }
    void DroppedBadFileSaysWhy()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        // Every row overwrites the same file, truncating what the row before left.
        const QString path = folder.filePath(QStringLiteral("坏文件.ofd"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
        file.close();
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bool accepted = false;
        SendDrop(window, {QUrl::fromLocalFile(path)}, &accepted);
        QVERIFY(accepted);
        const auto &messages = RecordingNotifier::Current()->messages;
        // The reason is found while opening in the background, so the message is waited for, then
        // the tab has to go too.
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, OpenTimeoutMs);
        QCOMPARE(messages.first().icon, QMessageBox::Warning);
        QCOMPARE(messages.first().title, QStringLiteral("警告"));
        QCOMPARE(messages.first().text, QStringLiteral("打开文件失败！\n文件：坏文件.ofd\n原因：") + reason);
        QTRY_COMPARE_WITH_TIMEOUT(TabCount(window), 0, OpenTimeoutMs);
        QVERIFY(window.isVisible());
    }

    // A FIFO named *.ofd blocked the GUI thread until a writer came, for good: dropped, or sent
    // by a second start to the running instance (which opens it as its arguments).
    void FifoSaysWhyWithoutBlocking_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("dropped") << true;
        QTest::newRow("sent to the running instance") << false;
    }
    void FifoSaysWhyWithoutBlocking()
    {
        QFETCH(bool, dropped);
        const QString path = folder.filePath(QStringLiteral("管道.ofd"));
        // The FIFO is created only when the first data row runs and reused after; mode 0600 limits
        // it to the owner.
        QVERIFY(QFile::exists(path) || ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bool accepted = false;
        if (dropped)
            SendDrop(window, {QUrl::fromLocalFile(path)}, &accepted);
        else
            window.OpenArguments({QStringLiteral("ofd.exe"), path});
        const auto &messages = RecordingNotifier::Current()->messages;
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, OpenTimeoutMs);
        QCOMPARE(messages.first().text,
                 QStringLiteral("打开文件失败！\n文件：管道.ofd\n原因：不是普通文件（可能是管道或设备），无法打开"));
        // No tab stays for a file that is not a regular file.
        QTRY_COMPARE_WITH_TIMEOUT(TabCount(window), 0, OpenTimeoutMs);
    }

    void DroppedOfdFileOpens_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("tabs");
        QTest::newRow("upper-case suffix") << QStringList{QStringLiteral("UP.OFD")} << true << 1;
        QTest::newRow("pdf refused") << QStringList{QStringLiteral("doc.pdf")} << false << 0;
        // Only the first URL decides whether the drop is accepted, and only the first one is
        // opened.
        QTest::newRow("first decides") << QStringList{QStringLiteral("doc.pdf"), QStringLiteral("UP.OFD")} << false
                                         << 0;
        QTest::newRow("only the first opens") << QStringList{QStringLiteral("UP.OFD"), QStringLiteral("a b.ofd")} << true
                                              << 1;
        // A remote URL is accepted by the drag but opens no tab.
        QTest::newRow("remote url opens nothing") << QStringList{QStringLiteral("http://host/x.ofd")} << true << 0;
    }
    void DroppedOfdFileOpens()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, accepted);
        QFETCH(int, tabs);
        // UP.OFD is copied once and reused by later rows.
        if (!QFile::exists(folder.filePath(QStringLiteral("UP.OFD"))))
            QVERIFY(QFile::copy(invoice, folder.filePath(QStringLiteral("UP.OFD"))));
        QList<QUrl> urls;
        for (const QString &name : names)
            urls << (name.startsWith(QLatin1String("http")) ? QUrl(name) : QUrl::fromLocalFile(folder.filePath(name)));
        MainWindow window;
        bool wasAccepted = false;
        SendDrop(window, urls, &wasAccepted);
        QCOMPARE(wasAccepted, accepted);
        QCOMPARE(TabCount(window), tabs);
        if (tabs > 0)
            QCOMPARE(CurrentTabText(window), QStringLiteral("UP"));
    }
};

OFD_TEST_MAIN(TestMainWindowOpen)
#include "tst_mainwindowopen.moc"
