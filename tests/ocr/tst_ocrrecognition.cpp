/*
 * Checks optical recognition of a page the test draws itself, along four roads. The first is the
 * project's HTTP service through OfdOcrManageTzHttp. The second loads the engine library directly
 * with QLibrary. The third uses the same service in engine-server form through OfdOcrManageHwHttp,
 * and the fourth wraps the engine library in OfdOcrManageHwLocal. initTestCase must run first: it
 * starts the service, writes its address file into the temporary folder, points TanzhiOcr at that
 * folder and draws the one page every other slot reuses. Each road then recognises that page and
 * measures the text read back against the drawn text, with 0.9 character accuracy as the bar.
 */
#include "core/RarEvuzurConfig.h"
#include "ocr/HwOcrEngine.h"
#include "ocr/OfdOcrManageHwHttp.h"
#include "ocr/OfdOcrManageHwLocal.h"
#include "ocr/OfdOcrManageTzHttp.h"
#include "ocr/TanzhiOcr.h"
#include "support/FontFixtures.h"
#include "support/ScannedPages.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTextCodec>

// Recognition of a page the test draws, through the project's own service and through the
// engine library: the text read back and where each character landed.
namespace {

// Upper bound on one recognition run; QTRY_VERIFY_WITH_TIMEOUT keeps polling IsFinished until it
// holds or this much time has passed.
const int RecognitionTimeoutMs = 120000;

// The drawn text holds one line in Chinese and one in Latin letters and digits, so the accuracy
// checks cover both scripts.
const QStringList Lines{QStringLiteral("扫描合同第三条"), QStringLiteral("Invoice 2024")};

using RecognizeFile = int (*)(const char *, const char *, int, void *, int, const char *);
using Initialize = int (*)(void **);
using Exit = int (*)(void *);

} // namespace

class TestOcrRecognition : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    // Started once in initTestCase and shared by the service slot and the engine-server slot;
    // EngineServerUrl gives the address of the second form.
    ScannedPages::Service service;
    // Filled by initTestCase; its image is the input and its text is the reference for every slot.
    ScannedPages::DrawnPage drawn;

private slots:
    void initTestCase();
    void serviceReadsTheDrawnPageIntoAnInvisibleLayer();
    void engineLibraryWritesItsResultInGb18030();
    void engineServerRoadReadsTheSamePage();
    void localEngineReadsTheSamePage();
    void localEngineStopsWhenItsRunIsDropped();
};

void TestOcrRecognition::initTestCase()
{
    QVERIFY(folder.isValid());
    QVERIFY(service.Start());
    QVERIFY(service.WriteUrlFile(folder.path()));
    // Every OfdOcrManageTzHttp built later looks for the service address in this folder, so this
    // call must come before the first run.
    TanzhiOcr::SetUrlFolder(folder.path());
    // An empty family means the CJK font did not load, so the test stops here rather than drawing
    // the page with an unknown font.
    const QString family = ScannedPages::LoadFamily(FontFixtures::NotoSansCjkPath());
    QVERIFY(!family.isEmpty());
    drawn = ScannedPages::Draw(Lines, family, 14);
}

void TestOcrRecognition::serviceReadsTheDrawnPageIntoAnInvisibleLayer()
{
    const QString path = folder.filePath(QStringLiteral("scanned.ofd"));
    QVERIFY(ScannedPages::WritePackage({drawn}, path));
    OfdOcrManageTzHttp manager;
    QString error;
    QVERIFY2(manager.StartOcr(path, error), qPrintable(error));
    // The package holds a single page, and the total is already known when StartOcr returns.
    QCOMPARE(manager.PagesTotal(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(manager.IsFinished(), RecognitionTimeoutMs);
    QVERIFY2(manager.CheckResult(error), qPrintable(error));
    // ReadLayers parses the result package back into pages, each with its image count, size and
    // recognised character layer.
    const QVector<ScannedPages::LayerPage> pages = ScannedPages::ReadLayers(manager.GetResultOfd());
    QCOMPARE(pages.size(), 1);
    // The scan stays on the page, and the recognised text is added as a layer beside it.
    QCOMPARE(pages.first().imageCount, 1);
    QCOMPARE(qRound(pages.first().sizeMm.width()), 105);
    const QString text = pages.first().Text();
    const double accuracy = ScannedPages::CharacterAccuracy(drawn.text, text);
    // The failure message carries both the score and the text read, for example "0.85: …", so a
    // weak run shows how far off it was.
    QVERIFY2(accuracy >= 0.9, qPrintable(QStringLiteral("%1: %2").arg(accuracy).arg(text)));
    // No recognised character may be filled; an unfilled character keeps the layer invisible over
    // the scan.
    for (const ScannedPages::LayerChar &ch : pages.first().chars)
        QVERIFY(!ch.filled);
    // PlacedShare compares where each recognised character sits with where it was drawn; at least
    // nine in ten must land in place.
    const double placed = ScannedPages::PlacedShare(drawn, ScannedPages::RecognisedChars(pages.first()));
    QVERIFY2(placed >= 0.9, qPrintable(QString::number(placed)));
}

// Calls the engine library directly: it resolves the C entry points, runs one good and one failing
// recognition on a single handle, then decodes the JSON result file and checks it.
void TestOcrRecognition::engineLibraryWritesItsResultInGb18030()
{
    // Read by the OpenMP runtime when the library brings it in.
    qputenv("OMP_THREAD_LIMIT", "1");
    QLibrary library(ScannedPages::EngineLibrary());
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    const auto initialize = reinterpret_cast<Initialize>(library.resolve("HWOCR_SDKInitialize"));
    const auto recognize = reinterpret_cast<RecognizeFile>(library.resolve("HWOCR_RecognizeFile"));
    const auto exit = reinterpret_cast<Exit>(library.resolve("HWOCR_SDKExit"));
    // HWOCR_RecognizeImage is never called here, but it must still be exported; if any symbol is
    // missing, the test stops before calling through a null pointer.
    QVERIFY(initialize && recognize && exit && library.resolve("HWOCR_RecognizeImage"));
    void *handle = nullptr;
    // A return of 0 means the handle was filled; every later call uses that handle until exit
    // releases it.
    QCOMPARE(initialize(&handle), 0);
    const QString image = folder.filePath(QStringLiteral("page.png"));
    const QString result = folder.filePath(QStringLiteral("result.json"));
    QVERIFY(drawn.image.save(image));
    // Paths are passed as UTF-8 bytes, and 0 means the result JSON was written into the temporary
    // folder.
    QCOMPARE(recognize(image.toUtf8(), result.toUtf8(), 200, handle, 0, folder.path().toUtf8()), 0);
    // A picture that does not exist must give a nonzero code rather than success.
    QVERIFY(recognize("/no/such/picture.png", result.toUtf8(), 200, handle, 0, "") != 0);
    QCOMPARE(exit(handle), 0);

    QFile file(result);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // GB18030, not UTF-8: the Chinese characters take two bytes each.
    QVERIFY(!bytes.contains(QStringLiteral("扫描").toUtf8()));
    // The bytes are decoded from GB18030 and re-encoded as UTF-8 before parsing, because
    // QJsonDocument::fromJson reads only UTF-8.
    const QJsonObject root = QJsonDocument::fromJson(QTextCodec::codecForName("GB18030")->toUnicode(bytes).toUtf8()).object();
    // nWidth is the width in pixels of the picture that was recognised.
    QCOMPARE(root.value("nWidth").toInt(), drawn.image.width());
    QString text;
    // Characters are joined in Block, then line, then char order, so the text follows the engine's
    // own reading order.
    for (const QJsonValue &block : root.value("Block").toArray()) {
        for (const QJsonValue &line : block.toObject().value("line").toArray()) {
            for (const QJsonValue &ch : line.toObject().value("char").toArray()) {
                const QJsonObject object = ch.toObject();
                // Each character box must have a positive width; a zero or reversed box fails the
                // test.
                QVERIFY(object.value("right").toInt() > object.value("left").toInt());
                text += object.value("character").toString();
            }
        }
    }
    QVERIFY2(ScannedPages::CharacterAccuracy(drawn.text, text) >= 0.9, qPrintable(text));
}

// The same service answering the engine-server form at "/imageocr".
void TestOcrRecognition::engineServerRoadReadsTheSamePage()
{
    const QString path = folder.filePath(QStringLiteral("scanned_hw.ofd"));
    QVERIFY(ScannedPages::WritePackage({drawn}, path));
    // Points the engine-server manager at the running service through the configuration singleton;
    // the setting stays for the rest of the process.
    RarEvuzurConfig::Instance()->SetOcrServerUrlHw(service.EngineServerUrl());
    OfdOcrManageHwHttp manager;
    QString error;
    QVERIFY2(manager.StartOcr(path, error), qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(manager.IsFinished(), RecognitionTimeoutMs);
    QVERIFY2(manager.CheckResult(error), qPrintable(error));
    QCOMPARE(manager.GetResults().size(), 1);
    // A positive httpTimespan shows that the page really went over HTTP and that its round trip
    // was timed.
    QVERIFY(manager.GetResults().first()->response->httpTimespan > 0);
    const QVector<ScannedPages::LayerPage> pages = ScannedPages::ReadLayers(manager.GetResultOfd());
    QCOMPARE(pages.size(), 1);
    const QString text = pages.first().Text();
    QVERIFY2(ScannedPages::CharacterAccuracy(drawn.text, text) >= 0.9, qPrintable(text));
}

void TestOcrRecognition::localEngineReadsTheSamePage()
{
    // The local engine loads its library from the folder of the same library the direct slot used.
    HwOcrEngine::SetLibraryFolder(QFileInfo(ScannedPages::EngineLibrary()).path());
    const QString path = folder.filePath(QStringLiteral("scanned_local.ofd"));
    QVERIFY(ScannedPages::WritePackage({drawn}, path));
    OfdOcrManageHwLocal manager;
    QString error;
    QVERIFY2(manager.StartOcr(path, error), qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(manager.IsFinished(), RecognitionTimeoutMs);
    QVERIFY2(manager.CheckResult(error), qPrintable(error));
    const QVector<ScannedPages::LayerPage> pages = ScannedPages::ReadLayers(manager.GetResultOfd());
    QCOMPARE(pages.size(), 1);
    const QString text = pages.first().Text();
    QVERIFY2(ScannedPages::CharacterAccuracy(drawn.text, text) >= 0.9, qPrintable(text));
    // The work files go once read.
    QCOMPARE(QDir(RarEvuzurConfig::Instance()->WorkDir(QStringLiteral("ocr/hwlocal"))).entryList(QDir::Files).size(), 0);
}

// A run dropped while its worker recognises (its tab closed) waits for the page in hand and
// takes no further one.
void TestOcrRecognition::localEngineStopsWhenItsRunIsDropped()
{
    HwOcrEngine::SetLibraryFolder(QFileInfo(ScannedPages::EngineLibrary()).path());
    const QString path = folder.filePath(QStringLiteral("scanned_four.ofd"));
    QVERIFY(ScannedPages::WritePackage({drawn, drawn, drawn, drawn}, path));
    auto manager = std::make_unique<OfdOcrManageHwLocal>();
    QString error;
    QVERIFY(manager->StartOcr(path, error));
    QCOMPARE(manager->PagesTotal(), 4);
    // reset destroys the manager straight after StartOcr while four pages are queued; once it
    // returns, the work folder must hold no file.
    manager.reset();
    QCOMPARE(QDir(RarEvuzurConfig::Instance()->WorkDir(QStringLiteral("ocr/hwlocal"))).entryList(QDir::Files).size(), 0);
}

OFD_TEST_MAIN(TestOcrRecognition)
#include "tst_ocrrecognition.moc"
