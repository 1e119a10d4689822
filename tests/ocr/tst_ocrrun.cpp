/*
 * Drives whole recognition runs through OcrRun and the TanzhiOcr client, against
 * FakeInferenceServer or against nothing listening, and checks how each run ends. MakeFixture
 * builds the inputs: bytes that are no package, a page with picture and text, a page with text
 * only, and a scanned page with a picture alone. The failure slots expect a single warning box
 * with the given reason, a set number of bodies reaching the server, no success signal, no visible
 * progress dialog and an input file left byte for byte as it was. Other slots cover the fallback
 * to the engine library, starting the service at the built-in address, dropping late answers and
 * the shape of requests. Configuration and folder settings last for the whole process, so some
 * slots set them back when done.
 */
#include "creator/OfdCreator.h"
#include "creator/OfdCreatorPage.h"
#include "core/RarEvuzurConfig.h"
#include "ocr/HwOcrEngine.h"
#include "ocr/OcrRun.h"
#include "ocr/OcrServiceLauncher.h"
#include "ocr/OfdOcrManageTzHttp.h"
#include "ocr/TanzhiOcr.h"
#include "support/FakeInferenceServer.h"
#include "support/FontFixtures.h"
#include "support/ScannedPages.h"
#include "support/TestMain.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>

#include <csignal>
#include <sys/types.h>
#include <QTemporaryDir>

// A recognition run on bad input: each ends in "OCR识别失败!" with its reason in one box,
// sends nothing when the file is unfit, opens nothing and leaves the file as it was.
namespace {

// The test rows carry these values as int, and the test function casts them back to Fixture.
enum Fixture { NotAPackage, PictureAndText, TextOnly, Scanned };

// Builds a 40 by 20 white picture as PNG bytes in memory, so the fixtures need no image file.
QByteArray TinyPng()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// NotAPackage gives plain text. Every other kind gets one 100 by 50 page, where the picture is
// left out only for TextOnly and the text only for Scanned, so PictureAndText gets both.
QByteArray MakeFixture(Fixture fixture)
{
    if (fixture == NotAPackage)
        return "this is no package";
    OfdCreator creator;
    creator.SetCreateNew(1);
    const QSharedPointer<OfdCreatorPage> page = creator.AddPage();
    page->SetPageArea(QRectF(0, 0, 100, 50));
    if (fixture != TextOnly)
        page->AddImage(TinyPng(), QStringLiteral("png"), 0, 0, 100, 50);
    if (fixture != Scanned)
        page->AddText(QStringLiteral("字"), true, 10, 10, 5, 5);
    return creator.SaveToBuffer();
}

} // namespace

class TestOcrRun : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

private slots:
    void badInputFailsWithItsReason_data();
    void badInputFailsWithItsReason();
    void engineServerFailuresAreReported_data();
    void engineServerFailuresAreReported();
    void withoutServiceOrEngineLibraryTheRunSaysWhy();
    void runAtTheBuiltInAddressStartsTheService();
    void answersOfAnEarlierRunAreDropped();
    void requestsCarryTheMediaFileNameAndConsecutiveIds();
};

// Each row gives the input kind, how the fake server behaves, the reason expected after "OCR识别失败!"
// and how many request bodies the server must receive. The three unfit inputs expect 0, since the
// run stops before sending, and "refused" also expects 0 because no connection is ever made.
void TestOcrRun::badInputFailsWithItsReason_data()
{
    QTest::addColumn<int>("fixture");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("posts");

    QTest::newRow("not a package") << int(NotAPackage) << "answers" << "解析ofd文件失败！" << 0;
    QTest::newRow("picture and text") << int(PictureAndText) << "answers" << "ofd文件不符合要求，不能ocr！" << 0;
    QTest::newRow("no picture") << int(TextOnly) << "answers" << "ofd文件中未包含图片！" << 0;
    QTest::newRow("refused") << int(Scanned) << "refused" << "网络错误：ConnectionRefusedError" << 0;
    // "silent" expects one body: the request arrives but is held, so the run ends by its poll
    // limit.
    QTest::newRow("silent") << int(Scanned) << "silent" << "超时未返回！" << 1;
    QTest::newRow("garbage") << int(Scanned) << "garbage" << "识别结果中没有可用的页面！" << 1;
    // The server answers with an empty result list, which is read as a reply that has no usable
    // page.
    QTest::newRow("no pages") << int(Scanned) << "answers" << "识别结果中没有可用的页面！" << 1;
    QTest::newRow("missing") << int(Scanned) << "404" << "网络错误：ContentNotFoundError" << 1;
}

// The run is built on OfdOcrManageTzHttp directly, so only the address file decides where requests
// go.
void TestOcrRun::badInputFailsWithItsReason()
{
    QFETCH(int, fixture);
    QFETCH(QString, service);
    QFETCH(QString, reason);
    QFETCH(int, posts);
    FakeInferenceServer server;
    QVERIFY(server.Listen());
    QTemporaryDir urlFolder;
    // When hold is set, the server keeps the request open without answering.
    server.hold = service == QLatin1String("silent");
    // Only "garbage" gets an HTML body; every other row gets an empty result list.
    server.answer = service == QLatin1String("garbage") ? QByteArray("<html>busy</html>") : QByteArray("{\"result\":[]}");
    server.status = service == QLatin1String("404") ? 404 : 200;
    // For "refused", the address file in the client's folder is written by hand with a port taken
    // from FreePort, where nothing listens.
    if (service == QLatin1String("refused")) {
        QFile file(QDir(urlFolder.path()).filePath(QStringLiteral("tanzhiurl.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("http://127.0.0.1:%1/inference/x/raw/sync").arg(ScannedPages::FreePort()).toUtf8());
    } else {
        QVERIFY(server.WriteUrlFile(urlFolder.path()));
    }
    TanzhiOcr::SetUrlFolder(urlFolder.path());
    const QString path = folder.filePath(QStringLiteral("input.ofd"));
    // The bytes are kept so the file on disk can be compared after the run.
    const QByteArray original = MakeFixture(Fixture(fixture));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(original) == original.size());
    file.close();

    // Cleared first, so the count of one below covers only this run's box.
    RecordingNotifier::Current()->messages.clear();
    QWidget owner;
    auto *run = new OcrRun(&owner, QSharedPointer<OfdOcrManageBase>(new OfdOcrManageTzHttp));
    // A small poll limit lets the held "silent" request time out well inside the 20-second wait.
    run->SetPollLimit(5);
    QSignalSpy succeeded(run, &OcrRun::SignalSucceeded);
    QSignalSpy ended(run, &OcrRun::SignalEnded);
    // ignoreMessage also fails the test if the message never comes, so these calls assert which
    // stages log: the collector only for non-packages, Fail every time, and the builder and
    // GetResultOfd only for a scanned page whose answer was read.
    if (fixture == NotAPackage)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[OcrImageCollector::Collect\\]")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[OcrRun::Fail\\]")));
    if (service == QLatin1String("garbage") || service == QLatin1String("answers")) {
        if (fixture == Scanned) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[OcrOfdBuilder::AddTanzhiPage\\]")));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[OfdOcrManageTzHttp::GetResultOfd\\]")));
        }
    }
    run->Start(path);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
    QCOMPARE(succeeded.size(), 0);
    QCOMPARE(RecordingNotifier::Current()->messages.size(), 1);
    QCOMPARE(RecordingNotifier::Current()->messages.first().title, QStringLiteral("警告"));
    QCOMPARE(RecordingNotifier::Current()->messages.first().text, QStringLiteral("OCR识别失败!") + reason);
    QCOMPARE(server.bodies.size(), posts);
    // The progress dialog may never have been created; if it was, it must be hidden by the end.
    QVERIFY(!run->GetProgressDialog() || !run->GetProgressDialog()->isVisible());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), original);
}

void TestOcrRun::engineServerFailuresAreReported_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("hold");
    QTest::addColumn<QString>("reason");

    // A 200 reply whose body carries an Error field turns its Message into the reason.
    QTest::newRow("server error") << 200 << QByteArray("{\"Error\":1,\"Message\":\"engine busy\"}") << false << "engine busy";
    QTest::newRow("missing") << 404 << QByteArray() << false << "网络错误：ContentNotFoundError";
    QTest::newRow("garbage") << 200 << QByteArray("<html>") << false << "识别服务的回答无法读取！";
    // The request is held and never answered, so the run ends through the poll limit.
    QTest::newRow("never answered") << 200 << QByteArray() << true << "超时未返回！";
}

// Call type 1 takes the engine-server road; a page that failed or never answered fails the
// run with its reason instead of passing as success.
void TestOcrRun::engineServerFailuresAreReported()
{
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(bool, hold);
    QFETCH(QString, reason);
    FakeInferenceServer server;
    QVERIFY(server.Listen());
    server.status = status;
    server.answer = answer;
    server.hold = hold;
    RarEvuzurConfig *config = RarEvuzurConfig::Instance();
    config->SetOcrServerUrlHw(server.Url());
    // Call type 1 makes CreateManager build the engine-server manager.
    config->SetOcrCallType(1);
    const QString path = folder.filePath(QStringLiteral("engine.ofd"));
    QFile file(path);
    const QByteArray package = MakeFixture(Scanned);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(package) == package.size());
    file.close();

    RecordingNotifier::Current()->messages.clear();
    QWidget owner;
    auto *run = new OcrRun(&owner, OcrRun::CreateManager());
    // Set back to 0 straight after the manager is built; this run keeps the engine-server road,
    // and later slots get the default.
    config->SetOcrCallType(0);
    run->SetPollLimit(5);
    QSignalSpy ended(run, &OcrRun::SignalEnded);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[OcrRun::Fail\\]")));
    run->Start(path);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
    QCOMPARE(server.bodies.size(), 1);
    // The engine-server request form carries its pictures under ListImage.
    QVERIFY(server.bodies.first().contains("\"ListImage\""));
    QCOMPARE(RecordingNotifier::Current()->messages.size(), 1);
    QCOMPARE(RecordingNotifier::Current()->messages.first().text, QStringLiteral("OCR识别失败!") + reason);
}

// The built-in address with nothing listening and no service program beside the reader: call
// type 0 turns to the engine library, and a missing library is the reason shown.
void TestOcrRun::withoutServiceOrEngineLibraryTheRunSaysWhy()
{
    // One empty folder serves as the address folder, the service program folder and the engine
    // library folder, so nothing can be found in any of them.
    QTemporaryDir empty;
    TanzhiOcr::SetUrlFolder(empty.path());
    OcrServiceLauncher::SetProgramFolder(empty.path());
    HwOcrEngine::SetLibraryFolder(empty.path());
    // If something already listens at the built-in address, the test cannot show the fallback, and
    // the message says why.
    QVERIFY2(!OcrServiceLauncher::IsListening(TanzhiOcr::DefaultServiceUrl(), 200), "the built-in port is taken here");
    const QString path = folder.filePath(QStringLiteral("fallback.ofd"));
    QFile file(path);
    const QByteArray package = MakeFixture(Scanned);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(package) == package.size());
    file.close();
    RecordingNotifier::Current()->messages.clear();
    QWidget owner;
    auto *run = new OcrRun(&owner, OcrRun::CreateManager());
    QSignalSpy ended(run, &OcrRun::SignalEnded);
    // These four messages are expected in the order the run passes its stages: no service program,
    // the switch to the engine, the library failing, then Fail.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[OcrServiceLauncher::StartIfNeeded\\] .* not found")));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^\\[OcrRun::Start\\] no recognition service")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[HwOcrEngine::RecognizeFile\\]")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[OcrRun::Fail\\]")));
    run->Start(path);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
    QCOMPARE(RecordingNotifier::Current()->messages.size(), 1);
    // Only the prefix is compared, because the rest of the text comes from the library loader's
    // error.
    QVERIFY2(RecordingNotifier::Current()->messages.first().text.startsWith(QStringLiteral("OCR识别失败!识别引擎库无法加载：")),
             qPrintable(RecordingNotifier::Current()->messages.first().text));
    // An empty folder puts the launcher back to its default lookup for later slots.
    OcrServiceLauncher::SetProgramFolder(QString());
}

// Nothing listening at the built-in address: the run starts the project's service there, says
// so in the log, and recognises through it.
void TestOcrRun::runAtTheBuiltInAddressStartsTheService()
{
    QTemporaryDir empty;
    // With no address file in the folder, the client uses the built-in address.
    TanzhiOcr::SetUrlFolder(empty.path());
    // The launcher looks for the service program beside the one ScannedPages::ServiceProgram
    // names.
    OcrServiceLauncher::SetProgramFolder(QFileInfo(ScannedPages::ServiceProgram()).path());
    QVERIFY2(!OcrServiceLauncher::IsListening(TanzhiOcr::DefaultServiceUrl(), 200), "the built-in port is taken here");
    const QString path = folder.filePath(QStringLiteral("autostart.ofd"));
    QFile file(path);
    const QByteArray package = MakeFixture(Scanned);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(package) == package.size());
    file.close();
    RecordingNotifier::Current()->messages.clear();
    QWidget owner;
    auto *run = new OcrRun(&owner, OcrRun::CreateManager());
    QSignalSpy succeeded(run, &OcrRun::SignalSucceeded);
    QSignalSpy ended(run, &OcrRun::SignalEnded);
    // The service started here is ended here, whatever the checks find.
    const qint64 before = OcrServiceLauncher::StartedProcessId();
    // Stops only a process whose id changed during this slot, and resets the program folder even
    // when a check returns early.
    const auto endService = qScopeGuard([before] {
        if (OcrServiceLauncher::StartedProcessId() != before)
            ::kill(pid_t(OcrServiceLauncher::StartedProcessId()), SIGTERM);
        OcrServiceLauncher::SetProgramFolder(QString());
    });
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^\\[OcrServiceLauncher::StartIfNeeded\\] nothing listened at http://127.0.0.1:9241/")));
    run->Start(path);
    // A longer wait than the failure slots, because starting the service comes before recognition.
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 60000);
    QVERIFY(OcrServiceLauncher::StartedProcessId() > 0);
    QVERIFY(OcrServiceLauncher::IsListening(TanzhiOcr::DefaultServiceUrl(), 1000));
    QCOMPARE(succeeded.size(), 1);
    QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
    // The second argument of SignalSucceeded holds the result package bytes.
    const QVector<ScannedPages::LayerPage> pages = ScannedPages::ReadLayers(succeeded.first().at(1).toByteArray());
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages.first().imageCount, 1);
}

// Replies that come after the client was emptied belong to no current request: they neither
// finish the new run early nor reach the builder.
void TestOcrRun::answersOfAnEarlierRunAreDropped()
{
    FakeInferenceServer server;
    QVERIFY(server.Listen());
    // Both runs' requests stay unanswered until Release, so the first answer arrives after
    // ClearRequests.
    server.hold = true;
    QTemporaryDir urlFolder;
    QVERIFY(server.WriteUrlFile(urlFolder.path()));
    TanzhiOcr::SetUrlFolder(urlFolder.path());
    const QString path = folder.filePath(QStringLiteral("scanned.ofd"));
    QFile file(path);
    const QByteArray package = MakeFixture(Scanned);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(package) == package.size());
    file.close();

    TanzhiOcr ocr;
    QString error;
    QVERIFY(ocr.StartOcr(path, error));
    QTRY_COMPARE(server.bodies.size(), 1);
    // Empties the client between runs while the first request is still waiting at the server.
    ocr.ClearRequests();
    QVERIFY(ocr.StartOcr(path, error));
    QTRY_COMPARE(server.bodies.size(), 2);
    // Expected once, for the answer to the cleared request.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("answers no current request; dropped$")));
    // The client's own QNetworkAccessManager is found as a child, so finished replies can be
    // counted.
    auto *network = ocr.findChild<QNetworkAccessManager *>();
    QVERIFY(network);
    QSignalSpy answered(network, &QNetworkAccessManager::finished);
    server.Release();
    // Both answers handled, the earlier run's one too.
    QTRY_COMPARE(answered.size(), 2);
    // Only the second run's answer becomes a result; the stale one adds nothing.
    QCOMPARE(ocr.ResultCount(), 1);
    // The result still points at the request it answers.
    QVERIFY(ocr.GetResults().first()->request);
    QVERIFY(ocr.IsFinished());
}

void TestOcrRun::requestsCarryTheMediaFileNameAndConsecutiveIds()
{
    FakeInferenceServer server;
    QVERIFY(server.Listen());
    server.hold = true;
    QTemporaryDir urlFolder;
    QVERIFY(server.WriteUrlFile(urlFolder.path()));
    TanzhiOcr::SetUrlFolder(urlFolder.path());
    const QString family = ScannedPages::LoadFamily(FontFixtures::NotoSansCjkPath());
    const ScannedPages::DrawnPage page = ScannedPages::Draw({QStringLiteral("页")}, family, 12, 100);
    const QString path = folder.filePath(QStringLiteral("three.ofd"));
    QVERIFY(ScannedPages::WritePackage({page, page, page}, path));

    TanzhiOcr ocr;
    QString error;
    QVERIFY(ocr.StartOcr(path, error));
    // Three pages give three requests as soon as StartOcr returns.
    QCOMPARE(ocr.RequestCount(), 3);
    QTRY_COMPARE(server.bodies.size(), 3);
    QSet<QString> ids;
    for (const QByteArray &body : qAsConst(server.bodies)) {
        const QJsonArray data = QJsonDocument::fromJson(body).object().value("inferenceData").toArray();
        QCOMPARE(data.size(), 1);
        const QString imageId = data.first().toObject().value("imageId").toString();
        // imageId must be a bare file name ending in .png, with no folder part.
        QVERIFY2(!imageId.contains(QLatin1Char('/')) && imageId.endsWith(QLatin1String(".png")), qPrintable(imageId));
        // The decoded content must start with the PNG signature.
        QCOMPARE(QByteArray::fromBase64(data.first().toObject().value("imageContent").toString().toLatin1()).left(4),
                 QByteArray("\x89PNG"));
        ids.insert(imageId);
    }
    // While the server holds every request, the client is not finished.
    QVERIFY(!ocr.IsFinished());
    server.Release();
    QTRY_VERIFY(ocr.IsFinished());
    const TanzhiResultList results = ocr.GetResults();
    QList<int> requestIds;
    for (const QSharedPointer<TanzhiResult> &result : results)
        requestIds.append(result->request->id);
    std::sort(requestIds.begin(), requestIds.end());
    // With three results, a spread of 2 between the lowest and highest ids fits consecutive
    // numbers such as 7, 8, 9.
    QCOMPARE(requestIds.last() - requestIds.first(), 2);
    QVERIFY(ocr.CheckReplies(error));
}

OFD_TEST_MAIN(TestOcrRun)
#include "tst_ocrrun.moc"
