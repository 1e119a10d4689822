/*
 * Checks the two answer formats the OCR builder reads and the searchable pages it builds from
 * them. Helpers assemble inference replies and result records by hand. initTestCase writes and
 * collects a three-page source package, and Build hands that source and the results to
 * OcrOfdBuilder, then reads the text layers back through ScannedPages. The inference tests cover
 * lenient parsing, number-to-text conversion, corner-to-box conversion and page building; the
 * engine-server tests repeat this for records that also write back to JSON.
 */
#include "ocr/OcrImageCollector.h"
#include "ocr/OcrOfdBuilder.h"
#include "ocr/TanzhiReply.h"
#include "support/ScannedPages.h"
#include "support/TestMain.h"

#include "creator/OfdCreator.h"
#include "creator/OfdCreatorPage.h"
#include "model/OfdFileManage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

// The lenient reader of the inference answers and the builder of the searchable package:
// the worked example of the position conversion, page order, and answers the builder leaves out.
namespace {

// Wraps character entries into the smallest reply the builder reads: count 1 and one result with
// one document whose text holds a single charInfos list. The default size of 2480 × 3508 pixels is
// 210 × 297 mm at 300 dpi.
QString Answer(const QJsonArray &chars, const QJsonArray &imageSize = QJsonArray{2480, 3508})
{
    const QJsonObject document{{"image_size", imageSize}, {"text", QJsonArray{QJsonObject{{"charInfos", chars}}}}};
    const QJsonObject root{{"count", 1}, {"result", QJsonArray{QJsonObject{{"documents", QJsonArray{document}}}}}};
    return QString::fromUtf8(QJsonDocument(root).toJson());
}

QJsonObject Char(const QString &text, const QJsonArray &location)
{
    // The content is a one-element array, which the reader counts as one entry; a plain string is
    // dropped, as the "content as a string" row shows.
    return QJsonObject{{"charContent", QJsonArray{text}}, {"charLocation", location}};
}

// Builds one answered request for a page. The request id is the page index plus 100, so it never
// equals the index; the media path names the page, and the picture travels base64-encoded, with an
// empty picture giving empty content.
QSharedPointer<TanzhiResult> Result(int pageIndex, const QString &text, const QByteArray &picture = QByteArray())
{
    auto image = QSharedPointer<TanzhiImage>::create();
    image->pageIndex = pageIndex;
    image->mediaFile = QStringLiteral("Doc_0/Res/image_%1.png").arg(pageIndex);
    image->imageContent = QString::fromLatin1(picture.toBase64());
    auto request = QSharedPointer<TanzhiRequest>::create();
    request->id = pageIndex + 100;
    request->images.append(image);
    auto result = QSharedPointer<TanzhiResult>::create();
    result->request = request;
    result->text = text;
    return result;
}

QByteArray Png(int width, int height)
{
    // A plain white image of the given pixel size, encoded as PNG, from which the builder can
    // learn a picture size.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestOcrBuilder : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    // Three source pages of widths 210, 100 and 150 mm (height 297).
    QSharedPointer<OfdFileManage> source;

    // Each call makes a fresh builder over the shared source, so one test's results never reach
    // another.
    QVector<ScannedPages::LayerPage> Build(const TanzhiResultList &results)
    {
        OcrOfdBuilder builder;
        builder.SetSourceDocument(source);
        builder.SetPageResults(results);
        return ScannedPages::ReadLayers(builder.BuildTanzhiOfd());
    }

private slots:
    void initTestCase();
    void readsRepliesLeniently_data();
    void readsRepliesLeniently();
    void numbersBecomeTexts_data();
    void numbersBecomeTexts();
    void positionsConvert_data();
    void positionsConvert();
    void workedExamplePlacesTheTextObject();
    void pagesFollowThePageIndexAndUnusableAnswersAreLeftOut();
    void missingImageSizeFallsBackToThePicture_data();
    void missingImageSizeFallsBackToThePicture();
    void engineServerAnswersReadLeniently_data();
    void engineServerAnswersReadLeniently();
    void engineServerRecordsWriteAndReadBack();
    void engineServerPositions_data();
    void engineServerPositions();
    void engineServerAnswersBuildPagesInOrder();
};

void TestOcrBuilder::initTestCase()
{
    OfdCreator creator;
    creator.SetCreateNew(1);
    // Each page carries an image over its whole area, so the collector finds a picture on every
    // page; the distinct widths let later tests tell pages apart after reordering.
    for (const double width : {210.0, 100.0, 150.0}) {
        const QSharedPointer<OfdCreatorPage> page = creator.AddPage();
        page->SetPageArea(QRectF(0, 0, width, 297));
        page->AddImage(Png(10, 10), QStringLiteral("png"), 0, 0, width, 297);
    }
    const QString path = folder.filePath(QStringLiteral("source.ofd"));
    QFile file(path);
    const QByteArray bytes = creator.SaveToBuffer();
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    OcrImageCollector collector;
    QVERIFY(collector.Collect(path));
    source = collector.GetFileManage();
    // The first collected page must report IsFit for the image laid over its whole area.
    QCOMPARE(collector.GetPages()->size(), 3);
    QVERIFY(collector.GetPages()->first()->IsFit());
}

void TestOcrBuilder::readsRepliesLeniently_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("items");
    QTest::addColumn<QStringList>("imageSize");
    QTest::addColumn<int>("locationNumbers");
    QTest::addColumn<int>("contentEntries");

    // Anything but an object fails to parse. A count that is fractional or text reads as 0, and -1
    // in the last two columns skips the character checks.
    QTest::newRow("empty array") << "[]" << false << 0 << 0 << QStringList() << -1 << -1;
    QTest::newRow("bare number") << "5" << false << 0 << 0 << QStringList() << -1 << -1;
    QTest::newRow("broken") << "{\"count\":" << false << 0 << 0 << QStringList() << -1 << -1;
    QTest::newRow("empty object") << "{}" << true << 0 << 0 << QStringList() << -1 << -1;
    QTest::newRow("count 1.5") << "{\"count\":1.5}" << true << 0 << 0 << QStringList() << -1 << -1;
    QTest::newRow("count as text") << "{\"count\":\"3\",\"status\":7}" << true << 0 << 0 << QStringList() << -1 << -1;
    // A result element that is not an object still counts as an item, so the list length matches
    // the array.
    QTest::newRow("result element not an object") << "{\"count\":2,\"result\":[5,{}]}" << true << 2 << 2 << QStringList() << -1 << -1;
    QTest::newRow("image size numbers")
        << "{\"result\":[{\"documents\":[{\"image_size\":[2480,3508]}]}]}" << true << 0 << 1
        << QStringList{"2480", "3508"} << -1 << -1;
    // Numeric strings are kept as sizes, while true and null are dropped.
    QTest::newRow("image size strings")
        << "{\"result\":[{\"documents\":[{\"image_size\":[\"2480\",\"3508\",true,null]}]}]}" << true << 0 << 1
        << QStringList{"2480", "3508"} << -1 << -1;
    // The seven numbers are kept and the string "8" is dropped, which leaves too few numbers for a
    // quadrilateral.
    QTest::newRow("seven numbers and a string")
        << "{\"result\":[{\"documents\":[{\"text\":[{\"charInfos\":[{\"charContent\":[\"字\"],"
           "\"charLocation\":[1,2,3,4,5,6,7,\"8\"]}]}]}]}]}"
        << true << 0 << 1 << QStringList() << 7 << 1;
    QTest::newRow("content as a string")
        << "{\"result\":[{\"documents\":[{\"text\":[{\"charInfos\":[{\"charContent\":\"字\",\"charLocation\":[]}]}]}]}]}"
        << true << 0 << 1 << QStringList() << 0 << 0;
}

void TestOcrBuilder::readsRepliesLeniently()
{
    QFETCH(QString, json);
    QFETCH(bool, ok);
    QFETCH(int, count);
    QFETCH(int, items);
    QFETCH(QStringList, imageSize);
    QFETCH(int, locationNumbers);
    QFETCH(int, contentEntries);
    QSharedPointer<TanzhiReply> reply;
    QCOMPARE(ParseTanzhiReply(json, reply), ok);
    // The reply is set even when parsing fails, so callers always have defaults to read.
    QVERIFY(reply);
    QCOMPARE(reply->count, count);
    QCOMPARE(reply->result.size(), items);
    if (!imageSize.isEmpty())
        QCOMPARE(reply->result.first()->documents.first()->imageSize, imageSize);
    if (locationNumbers >= 0) {
        const QList<QSharedPointer<TanzhiCharInfo>> chars = CollectTanzhiChars(reply->result.first());
        QCOMPARE(chars.size(), 1);
        QCOMPARE(chars.first()->charLocation.size(), locationNumbers);
        QCOMPARE(chars.first()->charContent.size(), contentEntries);
    }
}

void TestOcrBuilder::numbersBecomeTexts_data()
{
    QTest::addColumn<QString>("array");
    QTest::addColumn<QStringList>("texts");

    // Numbers get up to six significant digits in the %g manner: 3.14159265 becomes 3.14159, and
    // very large or small values switch to exponent form. Only numbers and strings survive.
    QTest::newRow("whole") << "[1654]" << QStringList{"1654"};
    QTest::newRow("half") << "[2480.5]" << QStringList{"2480.5"};
    QTest::newRow("six digits") << "[3.14159265]" << QStringList{"3.14159"};
    QTest::newRow("large") << "[1e20]" << QStringList{"1e+20"};
    QTest::newRow("small") << "[0.0000001]" << QStringList{"1e-07"};
    QTest::newRow("others skipped") << "[true,null,[1],{\"a\":1},\"x\"]" << QStringList{"x"};
}

void TestOcrBuilder::numbersBecomeTexts()
{
    QFETCH(QString, array);
    QFETCH(QStringList, texts);
    QCOMPARE(JsonArrayToTexts(QJsonDocument::fromJson(array.toUtf8()).array()), texts);
}

// Worked example: 248 × 210 / 2480 = 21 mm across and 350 × 297 / 3508 = 29.6323 mm down, each
// axis scaled on its own.
void TestOcrBuilder::positionsConvert_data()
{
    QTest::addColumn<QVector<double>>("corners");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QRectF>("bounds");
    QTest::addColumn<QPointF>("scaled");

    // 210 x 297 mm over 2480 x 3508 pixels.
    QTest::newRow("worked example") << QVector<double>{248, 350, 298, 350, 298, 410, 248, 410} << true
                                    << QRectF(248, 350, 50, 60) << QPointF(21, 29.6323);
    // The corners 300,400 / 260,440 / 220,400 / 260,360 give a box from the smallest to the
    // largest x and y, 220..300 by 360..440. Its top-left scales to 220 × 210 / 2480 = 18.6290 and
    // 360 × 297 / 3508 = 30.4789.
    QTest::newRow("turned quadrilateral") << QVector<double>{300, 400, 260, 440, 220, 400, 260, 360} << true
                                          << QRectF(220, 360, 80, 80) << QPointF(18.6290, 30.4789);
    // Exactly eight numbers are needed; seven or nine are refused.
    QTest::newRow("seven numbers") << QVector<double>{1, 2, 3, 4, 5, 6, 7} << false << QRectF() << QPointF();
    QTest::newRow("nine numbers") << QVector<double>(9, 1.0) << false << QRectF() << QPointF();
}

void TestOcrBuilder::positionsConvert()
{
    QFETCH(QVector<double>, corners);
    QFETCH(bool, ok);
    QFETCH(QRectF, bounds);
    QFETCH(QPointF, scaled);
    // The outputs start at -5, so the test can see that a refusal leaves them untouched.
    double left = -5, top = -5, width = -5, height = -5;
    QCOMPARE(QuadBounds(corners, left, top, width, height), ok);
    if (!ok) {
        QCOMPARE(left, -5.0);
        return;
    }
    QCOMPARE(QRectF(left, top, width, height), bounds);
    // Pixel size comes first, then page size in millimetres.
    const QPointF at = ScaleToPage(QSizeF(2480, 3508), QSizeF(210, 297), left, top);
    QVERIFY2(qAbs(at.x() - scaled.x()) < 1e-4 && qAbs(at.y() - scaled.y()) < 1e-4,
             qPrintable(QStringLiteral("%1 %2").arg(at.x(), 0, 'f', 4).arg(at.y(), 0, 'f', 4)));
}

// The character lands at x' 21.6774, y' 30.4450 with w' 3.3871 and h' 4.0639; the written
// Boundary holds x', y', 2w' + 10 and 2h' + 10.
void TestOcrBuilder::workedExamplePlacesTheTextObject()
{
    // Only the first entry is usable: the second has seven location numbers and the third has no
    // content, so exactly one character must reach the layer.
    const QJsonArray chars{Char(QStringLiteral("合"), {248, 350, 298, 350, 298, 410, 248, 410}),
                           Char(QStringLiteral("七"), {1, 2, 3, 4, 5, 6, 7}),
                           QJsonObject{{"charContent", QJsonArray()}, {"charLocation", QJsonArray{0, 0, 1, 0, 1, 1, 0, 1}}}};
    // The picture also becomes the page's single image.
    const QVector<ScannedPages::LayerPage> pages = Build({Result(0, Answer(chars), Png(248, 351))});
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages.first().imageCount, 1);
    QCOMPARE(pages.first().chars.size(), 1);
    const ScannedPages::LayerChar &ch = pages.first().chars.first();
    QCOMPARE(ch.text, QStringLiteral("合"));
    // The character must be written without fill.
    QVERIFY(!ch.filled);
    const QRectF expected(21.6774, 30.4450, 2 * 3.3871 + 10, 2 * 4.0639 + 10);
    // The comparison allows 1e-3 because the expected values are rounded to four decimals.
    QVERIFY2(qAbs(ch.boundary.x() - expected.x()) < 1e-3 && qAbs(ch.boundary.y() - expected.y()) < 1e-3
                 && qAbs(ch.boundary.width() - expected.width()) < 1e-3
                 && qAbs(ch.boundary.height() - expected.height()) < 1e-3,
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(ch.boundary.x()).arg(ch.boundary.y()).arg(ch.boundary.width()).arg(ch.boundary.height())));
}

void TestOcrBuilder::pagesFollowThePageIndexAndUnusableAnswersAreLeftOut()
{
    const QJsonArray one{Char(QStringLiteral("字"), {10, 10, 20, 10, 20, 20, 10, 20})};
    // stray has a usable answer for page 1 but no request, so nothing ties it to a page; it is
    // dropped without a warning, and the later page-1 result is the one built.
    auto stray = Result(1, Answer(one));
    stray->request.reset();
    // Two result items make this answer unusable. Moving it to index 5 makes the warning name page
    // 6, since warnings count pages from 1.
    auto twoItems = Result(1, QStringLiteral("{\"result\":[{},{}]}"));
    twoItems->request->images.first()->pageIndex = 5;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[OcrOfdBuilder::AddTanzhiPage\\] the answer for page 6")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[OcrOfdBuilder::AddTanzhiPage\\] the answer for page 4")));
    // Text that is not JSON is refused for index 3 and reported as page 4.
    auto broken = Result(3, QStringLiteral("not json"));
    const QVector<ScannedPages::LayerPage> pages =
        Build({Result(2, Answer(one), Png(10, 10)), stray, twoItems, Result(0, Answer(one), Png(10, 10)), broken,
               Result(1, Answer(one), Png(10, 10))});
    // Six results must give three pages ordered by page index, not by list position: the source
    // widths of 210, 100 and 150 mm, divided by 10 and rounded, must come out in that order.
    QCOMPARE(pages.size(), 3);
    QList<int> widths;
    for (const ScannedPages::LayerPage &page : pages) {
        widths.append(qRound(page.sizeMm.width() / 10));
        QCOMPARE(page.Text(), QStringLiteral("字"));
    }
    QCOMPARE(widths, (QList<int>{21, 10, 15}));
}

void TestOcrBuilder::missingImageSizeFallsBackToThePicture_data()
{
    QTest::addColumn<QJsonArray>("imageSize");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<int>("chars");

    // The rows are no image size, a size of zero, and no readable picture; only the last places
    // nothing.
    QTest::newRow("no size, picture") << QJsonArray() << true << 1;
    QTest::newRow("zero size, picture") << QJsonArray{0, 0} << true << 1;
    QTest::newRow("no size, no picture") << QJsonArray() << false << 0;
}

// Without a usable size the text is placed by the picture's own size, or left out when the
// picture cannot tell it; never divided by zero.
void TestOcrBuilder::missingImageSizeFallsBackToThePicture()
{
    QFETCH(QJsonArray, imageSize);
    QFETCH(bool, picture);
    QFETCH(int, chars);
    // The picture is 2480 pixels wide: the character at 1240 lands at the middle of the page.
    const QJsonArray one{Char(QStringLiteral("中"), {1240, 1754, 1290, 1754, 1290, 1814, 1240, 1814})};
    // Page index 0 is reported as page 1, and the warning is expected in every row.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[OcrOfdBuilder::UsableImageSize\\] page 1: no picture size")));
    const QVector<ScannedPages::LayerPage> pages =
        Build({Result(0, Answer(one, imageSize), picture ? Png(2480, 3508) : QByteArray("no picture"))});
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages.first().chars.size(), chars);
    if (chars) {
        const double x = pages.first().chars.first().boundary.x();
        const double middle = pages.first().sizeMm.width() / 2;
        // The left edge at 1240 of 2480 pixels falls at half the page width, so x must lie less
        // than 1 mm past the middle.
        QVERIFY2(x > middle && x < middle + 1, qPrintable(QString::number(x)));
    }
}

void TestOcrBuilder::engineServerAnswersReadLeniently_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QVector<int>>("firstPosition");

    // Non-objects give a null response. An object gives a response whose error reads as 0 unless
    // it is an integer.
    QTest::newRow("array") << "[]" << false << 0 << 0 << QStringList() << QVector<int>();
    QTest::newRow("bare string") << "\"x\"" << false << 0 << 0 << QStringList() << QVector<int>();
    QTest::newRow("broken") << "{\"Error\":" << false << 0 << 0 << QStringList() << QVector<int>();
    QTest::newRow("empty object") << "{}" << true << 0 << 0 << QStringList() << QVector<int>();
    QTest::newRow("error as text") << "{\"Error\":\"1\"}" << true << 0 << 0 << QStringList() << QVector<int>();
    QTest::newRow("error 1") << "{\"Error\":1,\"Message\":\"busy\"}" << true << 1 << 0 << QStringList() << QVector<int>();
    // A page entry that is not an object still counts as a page.
    QTest::newRow("empty page object") << "{\"OcrResult\":[{}, 3]}" << true << 0 << 2 << QStringList() << QVector<int>();
    // A fractional coordinate reads as 0, so 40.5 becomes 0 while the whole numbers stay.
    QTest::newRow("half a pixel") << "{\"OcrResult\":[{\"ListChar\":[{\"Text\":\"字\",\"Position\":[10,20,30,40.5]}]}]}"
                                  << true << 0 << 1 << QStringList{"字"} << QVector<int>{10, 20, 30, 0};
    // Of the three odd entries only one character remains, with empty text and an empty position.
    QTest::newRow("members missing or odd")
        << "{\"OcrResult\":[{\"ListChar\":[{\"Text\":\"a\"},{\"Position\":[1]},{\"Text\":5,\"Position\":\"x\"}]}]}" << true << 0
        << 1 << QStringList{""} << QVector<int>();
}

void TestOcrBuilder::engineServerAnswersReadLeniently()
{
    QFETCH(QString, json);
    QFETCH(bool, read);
    QFETCH(int, error);
    QFETCH(int, pages);
    QFETCH(QStringList, texts);
    QFETCH(QVector<int>, firstPosition);
    const QSharedPointer<HanwangResponse> response = HanwangResponse::FromJson(json.toUtf8());
    QCOMPARE(bool(response), read);
    if (!response)
        return;
    QCOMPARE(response->error, error);
    QCOMPARE(response->pages.size(), pages);
    QStringList chars;
    for (const QSharedPointer<HanwangPageResult> &page : response->pages) {
        for (const QSharedPointer<HanwangChar> &ch : page->chars)
            chars.append(ch->text);
    }
    QCOMPARE(chars, texts);
    if (!texts.isEmpty())
        QCOMPARE(response->pages.first()->chars.first()->position, firstPosition);
}

void TestOcrBuilder::engineServerRecordsWriteAndReadBack()
{
    HanwangRequest request;
    request.id = 7;
    auto image = QSharedPointer<HanwangImage>::create();
    image->format = QStringLiteral("png");
    image->content = QStringLiteral("iVBO");
    request.images.append(image);
    // The writer must put ImageContent, ImageType and PageIndex in that order within each image.
    const QByteArray written = request.ToJson();
    QVERIFY(written.indexOf("\"ImageContent\"") < written.indexOf("\"ImageType\""));
    QVERIFY(written.indexOf("\"ImageType\"") < written.indexOf("\"PageIndex\""));
    const QSharedPointer<HanwangRequest> read = HanwangRequest::FromJson(written);
    QVERIFY(read);
    QCOMPARE(read->id, 7);
    QCOMPARE(read->images.size(), 1);
    QCOMPARE(read->images.first()->format, QStringLiteral("png"));
    // An image without content is dropped on reading, so this request reads back with no images.
    QCOMPARE(HanwangRequest::FromJson("{\"DataId\":1,\"ListImage\":[{\"PageIndex\":0}]}")->images.size(), 0);

    HanwangResponse response;
    response.dataId = 3;
    response.error = 2;
    response.message = QStringLiteral("忙");
    response.httpTimespan = 12.5;
    // Two pages share index 1, with widths 100 and 101, so the test covers both the round trip and
    // which duplicate FindPage returns.
    for (int index : {1, 1}) {
        auto page = QSharedPointer<HanwangPageResult>::create();
        page->pageIndex = index;
        page->imageWidth = 100 + response.pages.size();
        page->ocrTotalTimespan = 3.25;
        auto ch = QSharedPointer<HanwangChar>::create();
        ch->text = QStringLiteral("字");
        ch->position = {1, 2, 3, 4};
        page->chars.append(ch);
        response.pages.append(page);
    }
    const QSharedPointer<HanwangResponse> back = HanwangResponse::FromJson(response.ToJson());
    QVERIFY(back);
    // Writing the read-back response must give the same bytes as the original, so every written
    // member, including the fractional timespans, must be read again.
    QCOMPARE(back->ToJson(), response.ToJson());
    QCOMPARE(back->message, response.message);
    // Two results for one page: the first is found.
    QCOMPARE(back->FindPage(1)->imageWidth, 100);
    QVERIFY(!back->FindPage(0));
}

void TestOcrBuilder::engineServerPositions_data()
{
    QTest::addColumn<QVector<int>>("position");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QRectF>("box");

    // The four integers are left, top, right and bottom: 298 - 248 = 50 wide and 410 - 350 = 60
    // high.
    QTest::newRow("worked example") << QVector<int>{248, 350, 298, 410} << true << QRectF(248, 350, 50, 60);
    // The box is not normalised: a right edge of 20 with a left edge of 30 gives width -10.
    QTest::newRow("right of left") << QVector<int>{30, 10, 20, 15} << true << QRectF(30, 10, -10, 5);
    // Any count but four is refused and leaves the outputs at -5.
    QTest::newRow("three numbers") << QVector<int>{1, 2, 3} << false << QRectF();
    QTest::newRow("eight numbers") << QVector<int>(8, 1) << false << QRectF();
}

void TestOcrBuilder::engineServerPositions()
{
    QFETCH(QVector<int>, position);
    QFETCH(bool, ok);
    QFETCH(QRectF, box);
    double left = -5, top = -5, width = -5, height = -5;
    QCOMPARE(PositionToRect(position, left, top, width, height), ok);
    QCOMPARE(QRectF(left, top, width, height), ok ? box : QRectF(-5, -5, -5, -5));
}

// Worked example: 210 x 297 mm, 2480 x 3508 pixels, a character at 248, 350, 298, 410 is added
// at x' 21, y' 29.0227 with w' 5.0806 and h' 6.0958, enlarged and raised.
void TestOcrBuilder::engineServerAnswersBuildPagesInOrder()
{
    // Each result has one image of the given page. When withPage is set it also has one 2480 ×
    // 3508-pixel page holding the given character and a second character with only three position
    // numbers, which the builder must drop.
    const auto result = [](int pageIndex, int error, bool withPage, const QVector<int> &position) {
        auto image = QSharedPointer<HanwangImage>::create();
        image->pageIndex = pageIndex;
        image->format = QStringLiteral("png");
        image->content = QString::fromLatin1(Png(20, 20).toBase64());
        auto request = QSharedPointer<HanwangRequest>::create();
        request->images.append(image);
        auto response = QSharedPointer<HanwangResponse>::create();
        response->error = error;
        if (withPage) {
            auto page = QSharedPointer<HanwangPageResult>::create();
            page->pageIndex = pageIndex;
            page->imageWidth = 2480;
            page->imageHeight = 3508;
            for (const QVector<int> &at : {position, QVector<int>{1, 2, 3}}) {
                auto ch = QSharedPointer<HanwangChar>::create();
                ch->text = QStringLiteral("合");
                ch->position = at;
                page->chars.append(ch);
            }
            response->pages.append(page);
        }
        auto made = QSharedPointer<HanwangResult>::create();
        made->request = request;
        made->response = response;
        return made;
    };
    // This result keeps its request but loses its response.
    auto unanswered = result(1, 0, true, {248, 350, 298, 410});
    unanswered->response.reset();
    OcrOfdBuilder builder;
    builder.SetSourceDocument(source);
    // Page 1 appears twice: once with error 1 and no page, once without a response. Neither builds
    // a page, so only pages 0 and 2 are built, in index order.
    builder.SetHanwangResults({result(2, 0, true, {248, 350, 298, 410}), result(1, 1, false, {}), unanswered,
                               result(0, 0, true, {248, 350, 298, 410})});
    const QVector<ScannedPages::LayerPage> pages = ScannedPages::ReadLayers(builder.BuildHanwangOfd());
    QCOMPARE(pages.size(), 2);
    // The widths 210 and 150 identify source pages 0 and 2.
    QCOMPARE(qRound(pages.at(0).sizeMm.width()), 210);
    QCOMPARE(qRound(pages.at(1).sizeMm.width()), 150);
    QCOMPARE(pages.at(0).chars.size(), 1);
    const QRectF boundary = pages.at(0).chars.first().boundary;
    // x' 21 is 248 × 210 / 2480. The boundary holds twice the width and height plus 10, as in the
    // inference case.
    const QRectF expected(21, 29.0227, 2 * 5.0806 + 10, 2 * 6.0958 + 10);
    QVERIFY2(qAbs(boundary.x() - expected.x()) < 1e-3 && qAbs(boundary.y() - expected.y()) < 1e-3
                 && qAbs(boundary.width() - expected.width()) < 1e-3 && qAbs(boundary.height() - expected.height()) < 1e-3,
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(boundary.x()).arg(boundary.y()).arg(boundary.width()).arg(boundary.height())));
}

OFD_TEST_MAIN(TestOcrBuilder)
#include "tst_ocrbuilder.moc"
