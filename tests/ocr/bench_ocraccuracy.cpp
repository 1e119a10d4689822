/*
 * Measures recognition along two roads against the same drawn pages. initTestCase draws the pages
 * once into the member list; throughTheService packs them into an OFD and runs the OCR manager
 * against a locally started service; throughTheEngineLibrary loads the engine library directly and
 * recognises each page image on a pool thread. Both roads turn their answers into character boxes
 * in millimetres, pool the figures over all pages and pass them to Report, which logs them and
 * fails the round below the thresholds. The temporary folder holds the URL file, the package, the
 * page images and the engine's result files.
 */
#include "ocr/OfdOcrManageTzHttp.h"
#include "ocr/TanzhiOcr.h"
#include "support/BenchWorkload.h"
#include "support/ScannedPages.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtConcurrent>

// Accuracy of recognition on a generated scanned document: five pages of known Chinese and
// Latin text drawn at 300 dpi in faces the tests do not use (AR PL UMing, AR PL UKai), put into
// an OFD by the images-to-OFD road. Characters read right (1 - edit distance / length) and
// recognised boxes within 1 mm of the drawn ones, through the service and through the engine
// library, with the seconds per page. The smoke round reads one page.
namespace {

// Used to turn a pixel count at a given dpi into millimetres.
const double MmPerInch = 25.4;
// Both thresholds are shares from 0 to 1: 95 % of characters read right and 95 % of recognised
// boxes within 1 mm.
const double MinAccuracy = 0.95;
const double MinPlaced = 0.95;

// Four lines for each of five pages, mixing Chinese with Latin letters, digits and punctuation.
// The number of entries caps how many pages the full round draws.
const QVector<QStringList> PageLines{
    {QStringLiteral("甲乙双方经友好协商，就房屋租赁事宜"), QStringLiteral("达成如下协议，共同遵守。"),
     QStringLiteral("Contract No. 2024-0815"), QStringLiteral("第一条 租赁期限为三年。")},
    {QStringLiteral("发票代码 144031900111"), QStringLiteral("购买方名称：深圳市科技有限公司"),
     QStringLiteral("Total amount: 12,580.00 CNY"), QStringLiteral("开票日期：二〇二四年五月八日")},
    {QStringLiteral("第二条 租金每月人民币伍仟元整，"), QStringLiteral("于每月五日前支付。"),
     QStringLiteral("Payment is due on the fifth day."), QStringLiteral("逾期未付的，按日加收违约金。")},
    {QStringLiteral("会议纪要"), QStringLiteral("时间：上午九点 地点：三楼会议室"),
     QStringLiteral("Attendees: Li Wei, Zhang Min"), QStringLiteral("议题：年度预算与人员安排。")},
    {QStringLiteral("第三条 本合同一式两份，"), QStringLiteral("双方各执一份，具有同等法律效力。"),
     QStringLiteral("Signed in Shenzhen, China."), QStringLiteral("甲方签字 乙方签字")},
};

// Pooled results of one road; accuracy and placed are shares from 0 to 1.
struct Figures
{
    double accuracy = 0;
    double placed = 0;
    double secondsPerPage = 0;
};

// Pages 0 to 2 use the first face and pages 3 and 4 the second, so a full round reads both faces.
QString FontPath(int page)
{
    return page < 3 ? QStringLiteral("/usr/share/fonts/truetype/arphic/uming.ttc")
                    : QStringLiteral("/usr/share/fonts/truetype/arphic/ukai.ttc");
}

using Initialize = int (*)(void **);
using RecognizeFile = int (*)(const char *, const char *, int, void *, int, const char *);

// The characters of the engine library's GB18030 result, boxes in millimetres.
QVector<ScannedPages::DrawnChar> LibraryChars(const QByteArray &gb18030, int dpi)
{
    // The library writes GB18030, so the bytes are decoded to Unicode and re-encoded as UTF-8
    // before the JSON parser sees them; text that does not parse gives an empty object and so no
    // characters.
    const QJsonObject root = QJsonDocument::fromJson(QTextCodec::codecForName("GB18030")->toUnicode(gb18030).toUtf8()).object();
    QVector<ScannedPages::DrawnChar> chars;
    // Millimetres per pixel: at 300 dpi this is 25.4 / 300 = 0.0847, so a left edge at pixel 300
    // lands at 25.4 mm and a 30-pixel width becomes 2.54 mm.
    const double mm = MmPerInch / dpi;
    // Blocks hold lines and lines hold characters; a missing array reads as empty and is skipped.
    for (const QJsonValue &block : root.value("Block").toArray()) {
        for (const QJsonValue &line : block.toObject().value("line").toArray()) {
            for (const QJsonValue &value : line.toObject().value("char").toArray()) {
                const QJsonObject ch = value.toObject();
                // The box is built from its pixel corners, then its corner and its size are both
                // scaled.
                const QRectF box(QPointF(ch.value("left").toInt(), ch.value("top").toInt()),
                                 QPointF(ch.value("right").toInt(), ch.value("bottom").toInt()));
                chars.append({ch.value("character").toString(), QRectF(box.topLeft() * mm, box.size() * mm)});
            }
        }
    }
    return chars;
}

QString Joined(const QVector<ScannedPages::DrawnChar> &chars)
{
    // Concatenates the characters in the order given, so a whole page can be compared with the
    // drawn text by edit distance.
    QString text;
    for (const ScannedPages::DrawnChar &ch : chars)
        text += ch.text;
    return text;
}

} // namespace

class BenchOcrAccuracy : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    // Index i matches PageLines[i] and the image and result files named after i.
    QVector<ScannedPages::DrawnPage> pages;

    void Report(const char *road, const Figures &figures)
    {
        // Logs before checking, so the figures still show when a threshold fails.
        qInfo("%s: characters right %.1f %%, boxes within 1 mm %.1f %%, %.2f s per page (%d pages)", road,
              figures.accuracy * 100, figures.placed * 100, figures.secondsPerPage, int(pages.size()));
        QVERIFY2(figures.accuracy >= MinAccuracy, qPrintable(QString::number(figures.accuracy)));
        QVERIFY2(figures.placed >= MinPlaced, qPrintable(QString::number(figures.placed)));
    }

private slots:
    void initTestCase();
    void throughTheService();
    void throughTheEngineLibrary();
};

void BenchOcrAccuracy::initTestCase()
{
    // BenchWorkload::Pick chooses the page count from 1 and the five listed pages. Each page's
    // face must load, else the round fails and names the font file.
    const int count = BenchWorkload::Pick(1, PageLines.size());
    for (int i = 0; i < count; ++i) {
        const QString family = ScannedPages::LoadFamily(FontPath(i));
        QVERIFY2(!family.isEmpty(), qPrintable(FontPath(i)));
        // Pages of 180 by 60 mm at 300 dpi; each page keeps its dpi, which the library road reads
        // back to convert pixels.
        pages.append(ScannedPages::Draw(PageLines.at(i), family, 12, 300, QSizeF(180, 60)));
    }
}

void BenchOcrAccuracy::throughTheService()
{
    ScannedPages::Service service;
    // The service must be running and its URL file must be written into the folder before
    // SetUrlFolder points the recogniser there.
    QVERIFY(service.Start());
    QVERIFY(service.WriteUrlFile(folder.path()));
    TanzhiOcr::SetUrlFolder(folder.path());
    const QString path = folder.filePath(QStringLiteral("scanned.ofd"));
    QVERIFY(ScannedPages::WritePackage(pages, path));
    QElapsedTimer timer;
    // The timer covers starting recognition, waiting for it and reading the layers back, but not
    // writing the package.
    timer.start();
    OfdOcrManageTzHttp manager;
    QString error;
    QVERIFY2(manager.StartOcr(path, error), qPrintable(error));
    // Waits up to ten minutes for the manager to finish, processing events between checks.
    QTRY_VERIFY_WITH_TIMEOUT(manager.IsFinished(), 600000);
    QVERIFY2(manager.CheckResult(error), qPrintable(error));
    const QVector<ScannedPages::LayerPage> layers = ScannedPages::ReadLayers(manager.GetResultOfd());
    Figures figures;
    figures.secondsPerPage = timer.elapsed() / 1000.0 / pages.size();
    // There must be one text layer per drawn page, in the same order, before pages can be paired
    // by index.
    QCOMPARE(layers.size(), pages.size());
    int expected = 0, recognised = 0;
    double right = 0, placed = 0;
    for (int i = 0; i < pages.size(); ++i) {
        const QVector<ScannedPages::DrawnChar> chars = ScannedPages::RecognisedChars(layers.at(i));
        // Accuracy is weighted by drawn length: a 40-character page read at 0.9 adds 36, so the
        // final share is pooled over characters rather than averaged over pages.
        right += ScannedPages::CharacterAccuracy(pages.at(i).text, Joined(chars)) * pages.at(i).text.size();
        // Placement is weighted by the number of recognised characters. A round that recognises
        // nothing reports 0 instead of dividing by zero.
        placed += ScannedPages::PlacedShare(pages.at(i), chars) * chars.size();
        expected += pages.at(i).text.size();
        recognised += chars.size();
    }
    figures.accuracy = right / expected;
    figures.placed = recognised ? placed / recognised : 0;
    Report("service", figures);
}

void BenchOcrAccuracy::throughTheEngineLibrary()
{
    // The OpenMP thread limit keeps each recognition on one thread, so the pool threads do not
    // compete for cores.
    qputenv("OMP_THREAD_LIMIT", "1");
    QLibrary library(ScannedPages::EngineLibrary());
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    // Both entry points must resolve. initialize must return 0 and fill in the one handle that
    // every recognition call shares.
    const auto initialize = reinterpret_cast<Initialize>(library.resolve("HWOCR_SDKInitialize"));
    const auto recognize = reinterpret_cast<RecognizeFile>(library.resolve("HWOCR_RecognizeFile"));
    QVERIFY(initialize && recognize);
    void *handle = nullptr;
    QCOMPARE(initialize(&handle), 0);
    QElapsedTimer timer;
    timer.start();
    // One page per pool thread, as the service does.
    QVector<QFuture<QByteArray>> futures;
    for (int i = 0; i < pages.size(); ++i) {
        // Each task writes page i's image, and the engine writes its JSON under names carrying i,
        // so pages never share a file. Any failure yields an empty result.
        futures.append(QtConcurrent::run([this, recognize, handle, i] {
            const QString image = folder.filePath(QStringLiteral("page%1.png").arg(i));
            const QString result = folder.filePath(QStringLiteral("page%1.json").arg(i));
            if (!pages.at(i).image.save(image) || recognize(image.toUtf8(), result.toUtf8(), 200, handle, 0, "") != 0)
                return QByteArray();
            QFile file(result);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }));
    }
    QVector<QByteArray> results;
    // result() blocks, so the results keep page order and the timer stops only after the slowest
    // page.
    for (QFuture<QByteArray> &future : futures)
        results.append(future.result());
    Figures figures;
    figures.secondsPerPage = timer.elapsed() / 1000.0 / pages.size();
    int expected = 0, recognised = 0;
    double right = 0, placed = 0;
    for (int i = 0; i < pages.size(); ++i) {
        // An empty result means saving, recognising or reading back failed for that page.
        QVERIFY(!results.at(i).isEmpty());
        // The library's boxes are in pixels at the page's own dpi, so they are scaled here, unlike
        // the service's layers.
        const QVector<ScannedPages::DrawnChar> chars = LibraryChars(results.at(i), pages.at(i).dpi);
        right += ScannedPages::CharacterAccuracy(pages.at(i).text, Joined(chars)) * pages.at(i).text.size();
        placed += ScannedPages::PlacedShare(pages.at(i), chars) * chars.size();
        expected += pages.at(i).text.size();
        recognised += chars.size();
    }
    figures.accuracy = right / expected;
    figures.placed = recognised ? placed / recognised : 0;
    Report("engine library", figures);
}

OFD_TEST_MAIN(BenchOcrAccuracy)
#include "bench_ocraccuracy.moc"
