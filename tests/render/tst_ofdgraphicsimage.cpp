/*
 * Drives OfdGraphicsImage, the graphics item that draws an OFD image object, against documents
 * built in memory. Each test reads one ImageObject from layer XML against a ResourceDocument whose
 * media the test adds, wraps it with MakeItem, and paints it with Paint onto a white canvas,
 * mostly at 25.4 dpi so millimetres and pixels coincide. The item gets its picture from the
 * document's decoded image cache, from a picture preloaded on the object, or from a scaled copy
 * made on the global thread pool, which FinishScaling drains after every test. Pixel probes
 * through VERIFY_PIXEL, the item's EditImageInfo record and the cache's counters show which path
 * was taken.
 */
#include "core/DpiScope.h"
#include "core/OfdFileReader.h"
#include "model/ImageDecoding.h"
#include "model/DecodedImageCache.h"
#include "model/ImageFixture.h"
#include "model/OfdFileManage.h"
#include "model/OfdPageItemImage.h"
#include "model/OfdXmlPage.h"
#include "model/PageObjectFixture.h"
#include "render/EditImageInfo.h"
#include "render/OfdGraphicsImage.h"
#include "support/CmykJpegFixture.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QSignalSpy>
#include <QThreadPool>

#include <memory>

using namespace ImageFixture;

namespace {

// Fixtures are painted at 25.4 dpi, where a millimetre is one pixel. The default object
// covers (10, 10, 40, 40).
const QString DefaultPlace = QStringLiteral("Boundary=\"10 10 40 40\" CTM=\"40 0 0 40 0 0\"");

// Only the layer's first item is returned, cast to an image object; it is null when the layer
// yields none or the first is no image. The object's ID, 5, is what GetImageObjectId reports.
QSharedPointer<OfdPageItemImage> ReadImageObject(const QSharedPointer<ResourceDocument> &document,
                                                 const QString &attributes, const QString &place = DefaultPlace)
{
    const QString xml = QStringLiteral("<ImageObject ID=\"5\" %1 %2/>").arg(place, attributes);
    return ReadLayerStream(Layer(xml), document)->GetPageItems()->value(0).dynamicCast<OfdPageItemImage>();
}

// The object is attached before Setup, so Setup works on that object and the item is ready to
// paint.
std::unique_ptr<OfdGraphicsImage> MakeItem(const QSharedPointer<OfdPageItem> &object)
{
    auto item = std::make_unique<OfdGraphicsImage>();
    item->SetPageItem(object);
    item->Setup();
    return item;
}

// The view transform is set before painting, so a scale of 12.5 turns the 40 mm default object
// into 500 canvas pixels.
QImage Paint(OfdGraphicsImage &item, const QTransform &view = QTransform(), const QSize &size = QSize(100, 100))
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setTransform(view);
    item.paint(&painter, nullptr, nullptr);
    return canvas;
}

// Encodes into memory at quality 95; solid colours come back close enough for Near.
QByteArray JpegBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return bytes;
}

QByteArray BmpBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

QByteArray SolidJpeg(int width, int height, const QColor &color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return JpegBytes(image);
}

// One page per picture, each a JPEG of the size in its own grey, covering the page's
// top left 100 x 100 mm.
QByteArray PicturePages(int count, const QSize &size)
{
    // pages and media collect the Document and resource entries, while each page also gets its own
    // content part and image entry in the builder.
    QString pages;
    QString media;
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    for (int i = 0; i < count; ++i) {
        // IDs for page i: page 10 + i, media 1000 + i, layer 3000 + i, object 4000 + i; for 100
        // pages the highest, 4099, stays below MaxUnitID 5000.
        pages += QStringLiteral("<ofd:Page ID=\"%1\" BaseLoc=\"Pages/Page_%2/Content.xml\"/>").arg(10 + i).arg(i);
        media += QStringLiteral("<ofd:MultiMedia ID=\"%1\" Type=\"Image\" Format=\"JPEG\">"
                                "<ofd:MediaFile>image_%2.jpg</ofd:MediaFile></ofd:MultiMedia>")
                     .arg(1000 + i)
                     .arg(i);
        const QString content =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                           "<ofd:Content><ofd:Layer ID=\"%1\" Type=\"Body\"><ofd:ImageObject ID=\"%2\" "
                           "CTM=\"100 0 0 100 0 0\" Boundary=\"0 0 100 100\" ResourceID=\"%3\"/></ofd:Layer>"
                           "</ofd:Content></ofd:Page>\n")
                .arg(3000 + i)
                .arg(4000 + i)
                .arg(1000 + i);
        builder.SetXml(QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(i), content)
            .SetEntry(QStringLiteral("Doc_0/Res/image_%1.jpg").arg(i),
                      SolidJpeg(size.width(), size.height(), QColor(i * 2, i * 2, i * 2)));
    }
    // Every page has a 210 by 297 mm PhysicalBox and the public resources are read from
    // PublicRes.xml.
    const QString document =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                       "<ofd:CommonData><ofd:MaxUnitID>5000</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>0 0 210 297"
                       "</ofd:PhysicalBox></ofd:PageArea><ofd:PublicRes>PublicRes.xml</ofd:PublicRes></ofd:CommonData>"
                       "<ofd:Pages>%1</ofd:Pages></ofd:Document>\n")
            .arg(pages);
    const QString resources =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ofd:Res xmlns:ofd=\"http://www.ofdspec.org/2016\" "
                       "BaseLoc=\"Res\"><ofd:MultiMedias>%1</ofd:MultiMedias></ofd:Res>\n")
            .arg(media);
    return builder.SetXml(QStringLiteral("Doc_0/Document.xml"), document)
        .SetXml(QStringLiteral("Doc_0/PublicRes.xml"), resources)
        .Build();
}

// Returns null when the bytes do not open or the package does not parse; SetWeakSelf is called
// right after creation, before any other call.
QSharedPointer<OfdFileManage> OpenPackage(const QByteArray &package)
{
    const auto reader = QSharedPointer<OfdFileReader>::create();
    if (!reader->Open(package))
        return {};
    const auto opened = QSharedPointer<OfdFileManage>::create();
    opened->SetWeakSelf(opened);
    opened->SetFileReader(reader);
    return opened->ParseFile() ? opened : QSharedPointer<OfdFileManage>();
}

// Left half red, right half blue.
QImage TwoColours()
{
    // 8 × 8 pixels: columns 0 to 3 red, 4 to 7 blue.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    }
    return image;
}

bool Near(QRgb pixel, const QColor &color, int tolerance = 6)
{
    // Each colour channel within tolerance; alpha is not compared.
    return qAbs(qRed(pixel) - color.red()) <= tolerance && qAbs(qGreen(pixel) - color.green()) <= tolerance
        && qAbs(qBlue(pixel) - color.blue()) <= tolerance;
}

// Returned as bytes so VERIFY_PIXEL can pass it to QVERIFY2 as the failure message.
QByteArray Describe(const QImage &image, int x, int y)
{
    const QRgb pixel = image.pixel(x, y);
    return QStringLiteral("pixel (%1, %2) is %3 %4 %5")
        .arg(x)
        .arg(y)
        .arg(qRed(pixel))
        .arg(qGreen(pixel))
        .arg(qBlue(pixel))
        .toLatin1();
}

// Compares one canvas pixel with a colour at the default tolerance of 6 and prints that pixel's
// channels on failure.
#define VERIFY_PIXEL(image, x, y, color) QVERIFY2(Near((image).pixel(x, y), color), Describe(image, x, y))

// Delivers every finished scaling task.
void FinishScaling()
{
    // Waiting first lets every task post its result before events are processed, so no finished
    // copy is left undelivered.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

bool IsBlack(const QImage &image, int x, int y)
{
    // Grey below 64 counts as black.
    return qGray(image.pixel(x, y)) < 64;
}

void VerifyFinderPatterns(const QImage &image)
{
    // Three corners of a 100-pixel picture, at offsets 0 and 82: dark at 1, light at 3 and dark
    // again at 8 pixels in from each corner.
    for (const QPoint &corner : {QPoint(0, 0), QPoint(82, 0), QPoint(0, 82)}) {
        QVERIFY2(IsBlack(image, corner.x() + 1, corner.y() + 1), Describe(image, corner.x() + 1, corner.y() + 1));
        QVERIFY2(!IsBlack(image, corner.x() + 3, corner.y() + 3), Describe(image, corner.x() + 3, corner.y() + 3));
        QVERIFY2(IsBlack(image, corner.x() + 8, corner.y() + 8), Describe(image, corner.x() + 8, corner.y() + 8));
    }
}

// While it exists it replaces the Qt message handler and keeps every message text instead of
// passing it on. Only one may exist at a time, since Handle writes through the single static
// current.
class MessageCapture
{
public:
    MessageCapture() : previous(qInstallMessageHandler(Handle)) { current = this; }
    // Puts the handler it replaced back.
    ~MessageCapture()
    {
        qInstallMessageHandler(previous);
        current = nullptr;
    }

    // QStringList::filter keeps the messages that contain prefix anywhere in them.
    QStringList Matching(const QString &prefix) const { return messages.filter(prefix); }

private:
    // Message type and context are dropped; only the text is kept.
    static void Handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        current->messages << message;
    }

    static MessageCapture *current;
    QtMessageHandler previous;
    QStringList messages;
};

MessageCapture *MessageCapture::current = nullptr;

} // namespace

// Qt Test calls init before and cleanup after each test function.
class TestOfdGraphicsImage : public QObject
{
    Q_OBJECT

private:
    // Holds 25.4 dpi for the whole test object, so one millimetre is one pixel unless a test opens
    // its own DpiScope.
    DpiScope dpi{25.4};
    // Recreated before every test by init.
    QSharedPointer<ResourceDocument> document;

private slots:
    void init()
    {
        // Every test starts with media 2, a 6 × 6 blue PNG, the substitute most fallback rows
        // expect.
        document = ResourceDocument::Create<ResourceDocument>();
        document->AddMedia(2, QStringLiteral("PNG"), SolidPng(6, 6, Qt::blue));
    }

    void cleanup()
    {
        // Drains pending scaling tasks, so none delivers into the next test.
        FinishScaling();
    }

    void DrawsTheImageIntoItsBoundary_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("recordFormat");
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        QTest::newRow("PNG") << "PNG" << PngBytes(red) << "PNG";
        // "jpg " in lower case with a trailing blank is recorded as JPEG; an empty format is
        // recognised from the PNG bytes; a record naming PNG but holding JPEG bytes is recorded as
        // JPEG, so the bytes decide.
        QTest::newRow("jpg with a blank") << "jpg " << JpegBytes(red) << "JPEG";
        QTest::newRow("no format, PNG bytes") << "" << PngBytes(red) << "PNG";
        QTest::newRow("BMP") << "bmp" << BmpBytes(red) << "BMP";
        QTest::newRow("JPEG named PNG") << "PNG" << JpegBytes(red) << "JPEG";
    }

    void DrawsTheImageIntoItsBoundary()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, recordFormat);
        document->AddMedia(1, format, bytes);
        const auto item = MakeItem(ReadImageObject(document, "ResourceID=\"1\""));
        const QImage canvas = Paint(*item);
        // The object covers pixels 10 to 50: 11 and 48 lie inside it, and 8 and 52 on row 30
        // outside.
        VERIFY_PIXEL(canvas, 11, 11, Qt::red);
        VERIFY_PIXEL(canvas, 48, 48, Qt::red);
        VERIFY_PIXEL(canvas, 8, 30, Qt::white);
        VERIFY_PIXEL(canvas, 52, 30, Qt::white);
        QCOMPARE(item->GetImageInfo()->GetFormat(), recordFormat);
        // An unedited record keeps the document's bytes unchanged.
        QCOMPARE(item->GetImageInfo()->GetImageData(), bytes);
        QVERIFY(item->GetImageInfo()->IsUnchanged());
        QCOMPARE(item->GetRect(), QRectF(10, 10, 40, 40));
        QCOMPARE(item->GetImageObjectId(), 5);
    }

    void DrawsJbig2_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("GBIG2 file") << "GBIG2" << QrCodeJbig2();
        // The JB2 row's stream lacks the file header; the empty format is recognised from the
        // header.
        QTest::newRow("JB2 embedded stream") << "JB2" << WithoutFileHeader(QrCodeJbig2());
        QTest::newRow("unnamed, recognised by its header") << "" << QrCodeJbig2();
    }

    void DrawsJbig2()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        document->AddMedia(1, format, bytes);
        // 100 by 100 mm at one pixel a millimetre, filling the default 100 × 100 canvas.
        const QString place = QStringLiteral("Boundary=\"0 0 100 100\" CTM=\"100 0 0 100 0 0\"");
        const auto item = MakeItem(ReadImageObject(document, "ResourceID=\"1\"", place));
        const QImage canvas = Paint(*item);
        VerifyFinderPatterns(canvas);
        // Stops before reading the record when the picture is already wrong, so one failure is
        // reported.
        if (QTest::currentTestFailed())
            return;
        const QSharedPointer<EditImageInfo> record = item->GetImageInfo();
        // The decoded record is a binary PBM, whose data starts with "P4", and it saves as PNG.
        QCOMPARE(record->GetFormat(), QStringLiteral("PBM"));
        QVERIFY(record->GetImageData().startsWith("P4"));
        QVERIFY(record->GetSaveData().startsWith("\x89PNG"));
    }

    // Damaged or missing pictures: the item draws what it can, logs, never crashes.
    void FallsBackToTheSubstitution_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QByteArray>("primary");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QColor>("shown");
        // "junk" is 4 bytes, hence "Size: 4 bytes" in the pattern.
        const QString junkFailure = "^Failed to load primary image: Format: \"PNG\" Normalized: \"PNG\" "
                                    "File: \"Doc_0/Res/media_1\" Size: 4 bytes$";
        // Columns: the object's attributes, primary bytes (none when empty), a required warning
        // pattern (none when empty) and the colour at the object's centre, where white means
        // nothing was drawn.
        QTest::newRow("corrupt primary, substitution")
            << "ResourceID=\"1\" Substitution=\"2\"" << QByteArray("junk") << junkFailure << QColor(Qt::blue);
        QTest::newRow("corrupt primary alone") << "ResourceID=\"1\"" << QByteArray("junk") << junkFailure
                                               << QColor(Qt::white);
        // ResourceID 0 and ResourceID 9 name no media; the item goes to the substitute without a
        // warning.
        QTest::newRow("substitution only") << "ResourceID=\"0\" Substitution=\"2\"" << QByteArray() << QString()
                                           << QColor(Qt::blue);
        QTest::newRow("primary resource missing") << "ResourceID=\"9\" Substitution=\"2\"" << QByteArray()
                                                  << QString() << QColor(Qt::blue);
        QTest::newRow("substitution resource missing")
            << "ResourceID=\"1\" Substitution=\"7\"" << QByteArray("junk")
            << "^Substitution media info not found, ID: 7$" << QColor(Qt::white);
        // Only a header claiming 30000 by 30000 pixels; it is refused before decoding and the blue
        // substitute is drawn.
        QTest::newRow("oversized primary")
            << "ResourceID=\"1\" Substitution=\"2\"" << PngHeaderOnly(30000, 30000)
            << "^\\[DecodeImageBytes\\] Image too large, not decoded: 30000 x 30000$" << QColor(Qt::blue);
        // No ResourceID and no Substitution: nothing drawn and nothing logged.
        QTest::newRow("no resource at all") << "" << QByteArray() << QString() << QColor(Qt::white);
    }

    void FallsBackToTheSubstitution()
    {
        QFETCH(QString, attributes);
        QFETCH(QByteArray, primary);
        QFETCH(QString, warning);
        QFETCH(QColor, shown);
        // Media 1 is added only when the row gives bytes, so other rows leave ID 1 absent.
        if (!primary.isEmpty())
            document->AddMedia(1, QStringLiteral("PNG"), primary);
        // ignoreMessage also fails the test when the warning never comes, so the warning is
        // required.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        const auto item = MakeItem(ReadImageObject(document, attributes));
        const QImage canvas = Paint(*item);
        VERIFY_PIXEL(canvas, 30, 30, shown);
        const bool available = shown != QColor(Qt::white);
        // The image counts as available exactly when something other than white was drawn.
        QCOMPARE(item->IsImageAvailable(), available);
        if (available) {
            QCOMPARE(item->GetImageInfo()->GetFormat(), QStringLiteral("PNG"));
            QCOMPARE(item->GetImageInfo()->GetImageData(), SolidPng(6, 6, Qt::blue));
        } else {
            // With no picture the painted rectangle equals the bounding rectangle and no PNG is
            // handed out.
            QCOMPARE(item->boundingRect(), item->GetPaintedRect());
            QVERIFY(item->GetPngData().isEmpty());
        }
        // A second paint must show the same colour.
        VERIFY_PIXEL(Paint(*item), 30, 30, shown);
    }

    void FallsBackWhenJbig2IsUndecodable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("junk after the file header") << QrCodeJbig2().left(13) + QByteArray(40, '\x5a');
        QTest::newRow("page too large") << BlankPageStream(100000, 100000);
    }

    void FallsBackWhenJbig2IsUndecodable()
    {
        QFETCH(QByteArray, bytes);
        document->AddMedia(1, QStringLiteral("GBIG2"), bytes);
        // Both warnings must appear: the decoder's, and the loader's naming GBIG2 normalised to
        // JB2.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[DecodeJbig2\\] JBIG2 stream not decoded:"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to load primary image: Format: \"GBIG2\" "
                                                              "Normalized: \"JB2\""));
        const auto item = MakeItem(ReadImageObject(document, "ResourceID=\"1\" Substitution=\"2\""));
        // The blue substitute is drawn in place of the JBIG2 that did not decode.
        VERIFY_PIXEL(Paint(*item), 30, 30, Qt::blue);
    }

    void AppliesTheImageMask_data()
    {
        QTest::addColumn<QString>("maskAttribute");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QColor>("rightHalf");
        // Mask 3 is 4 × 4 against an 8 × 8 picture and still applies, leaving the right half
        // white; a missing or damaged mask is warned about and the picture is drawn unmasked, red
        // throughout.
        QTest::newRow("mask of another size") << "ImageMask=\"3\"" << QString() << QColor(Qt::white);
        QTest::newRow("mask resource missing") << "ImageMask=\"9\"" << "^Image mask media info not found, ID: 9$"
                                               << QColor(Qt::red);
        QTest::newRow("mask damaged") << "ImageMask=\"4\"" << "^Failed to load image mask: Format: \"PNG\""
                                      << QColor(Qt::red);
    }

    // A JPEG whose PNG mask is black on the right: that half lets the page show through.
    void AppliesTheImageMask()
    {
        QFETCH(QString, maskAttribute);
        QFETCH(QString, warning);
        QFETCH(QColor, rightHalf);
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        document->AddMedia(1, QStringLiteral("JPEG"), JpegBytes(red));
        // Columns 0 and 1 white, 2 and 3 black.
        QImage mask(4, 4, QImage::Format_RGB32);
        mask.fill(Qt::black);
        for (int y = 0; y < 4; ++y) {
            mask.setPixel(0, y, qRgb(255, 255, 255));
            mask.setPixel(1, y, qRgb(255, 255, 255));
        }
        document->AddMedia(3, QStringLiteral("PNG"), PngBytes(mask));
        document->AddMedia(4, QStringLiteral("PNG"), QByteArray("damaged"));
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        const auto item = MakeItem(ReadImageObject(document, "ResourceID=\"1\" " + maskAttribute));
        const QImage canvas = Paint(*item);
        // x 15 lies in the left half of the frame 10..50, x 45 in the right half.
        VERIFY_PIXEL(canvas, 15, 30, Qt::red);
        VERIFY_PIXEL(canvas, 45, 30, rightHalf);
    }

    // A CMYK picture shows the colours of its own profile, not those of the plain formula
    // (full cyan would be 0 255 255).
    void DrawsCmykThroughItsProfile()
    {
        const QByteArray profile = CmykJpegFixture::PaleInkProfile();
        const CmykJpegFixture::Ink cyan = {255, 0, 0, 0};
        document->AddMedia(1, QStringLiteral("JPEG"),
                           CmykJpegFixture::Jpeg(QSize(16, 16), {cyan}, {profile, true, true}));
        const auto item = MakeItem(ReadImageObject(document, "ResourceID=\"1\""));
        const QImage canvas = Paint(*item);
        const QRgb expected = CmykJpegFixture::Reference(profile, cyan);
        QVERIFY2(Near(canvas.pixel(30, 30), QColor(expected), 4), Describe(canvas, 30, 30));
        // The plain formula gives full cyan a red of 0, so a red above 30 shows the profile was
        // applied.
        QVERIFY(qRed(expected) > 30);
        VERIFY_PIXEL(canvas, 8, 30, Qt::white);
    }

    void AppliesTheObjectAlpha()
    {
        document->AddMedia(1, QStringLiteral("PNG"), SolidPng(8, 8, Qt::red));
        const auto item = MakeItem(ReadImageObject(document, "ResourceID=\"1\" Alpha=\"128\""));
        // Alpha 128 of 255 is about 0.502: red over white leaves green and blue at 255 × (1 −
        // 0.502), about 127.
        VERIFY_PIXEL(Paint(*item), 30, 30, QColor(255, 127, 127));
        QCOMPARE(item->GetAlpha(), 128 / 255.0);
        // An alpha read from the document is not an edit.
        QVERIFY(item->GetImageInfo()->IsUnchanged());
    }

    void TakesThePreloadedImage_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<bool>("sourceKept");
        QTest::addColumn<QString>("recordFormat");
        QTest::addColumn<QColor>("shown");
        QTest::newRow("primary") << "ResourceID=\"1\"" << true << "JPEG" << QColor(Qt::red);
        // With only a Substitution the preload falls to the blue media 2 and the record says PNG.
        QTest::newRow("substitution") << "Substitution=\"2\"" << true << "PNG" << QColor(Qt::blue);
        // The preloader's bytes are kept: the part is not read again on the GUI thread.
        QTest::newRow("source gone since") << "ResourceID=\"1\"" << false << "JPEG" << QColor(Qt::red);
    }

    // The preloaded picture is used as it is, and the record still names what it holds.
    void TakesThePreloadedImage()
    {
        QFETCH(QString, attributes);
        QFETCH(bool, sourceKept);
        QFETCH(QString, recordFormat);
        QFETCH(QColor, shown);
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        const QByteArray jpeg = JpegBytes(red);
        // Stored under the lower-case name "jpg"; the record still names JPEG.
        document->AddMedia(1, QStringLiteral("jpg"), jpeg);
        const QSharedPointer<OfdPageItemImage> object = ReadImageObject(document, attributes);
        // The picture is preloaded on the object before any item exists.
        QVERIFY(object->LoadImage());
        if (!sourceKept)
            document->files.clear();
        const auto item = MakeItem(object);
        QImage canvas;
        {
            // The capture surrounds only the paint; a "preload miss" message would mean the item
            // decoded again instead of taking the preloaded picture.
            MessageCapture capture;
            canvas = Paint(*item);
            QVERIFY(capture.Matching("preload miss").isEmpty());
        }
        VERIFY_PIXEL(canvas, 30, 30, shown);
        const QSharedPointer<EditImageInfo> record = item->GetImageInfo();
        QCOMPARE(record->GetFormat(), recordFormat);
        QVERIFY(record->IsUnchanged());
        if (!sourceKept) {
            // What is shown is what a moved image saves.
            item->MoveBy(5, 0);
            QVERIFY(!record->IsUnchanged());
            const QImage saved = QImage::fromData(record->GetSaveData());
            // The saved picture has the original's 8 × 8 size and red centre.
            QCOMPARE(saved.size(), QSize(8, 8));
            QVERIFY(Near(saved.pixel(4, 4), Qt::red));
        } else if (recordFormat == "JPEG") {
            // An unchanged JPEG saves its original bytes exactly.
            QCOMPARE(record->GetSaveData(), jpeg);
        }
    }

    void CountsPreloadMissesAcrossTheProcess()
    {
        document->AddMedia(1, QStringLiteral("PNG"), SolidPng(2, 2, Qt::red));
        MessageCapture capture;
        // None of these objects was preloaded, so each CreateImage adds one miss.
        for (int i = 0; i < 100; ++i) {
            const auto item = MakeItem(ReadImageObject(document, "ResourceID=\"1\""));
            QVERIFY(item->CreateImage());
        }
        const QStringList misses = capture.Matching("[CreateImage] preload miss # ");
        int hundreds = 0;
        for (const QString &line : misses) {
            // The count is the last space-separated word of each message.
            const int count = line.section(QLatin1Char(' '), -1).toInt();
            // The miss counter is process-wide and may already hold earlier tests' misses; a line
            // is logged only for the first miss and for every 50th.
            QVERIFY2(count == 1 || count % 50 == 0, qPrintable(line));
            hundreds += count % 50 == 0 ? 1 : 0;
        }
        // Any 100 consecutive counts contain exactly two multiples of 50, whatever the counter
        // started at.
        QCOMPARE(hundreds, 2);
    }

    void MovesAndSizesTheFrame()
    {
        document->AddMedia(1, QStringLiteral("PNG"), SolidPng(8, 8, Qt::red));
        const auto item = MakeItem(ReadImageObject(document, "ResourceID=\"1\""));
        QCOMPARE(item->GetRect(), QRectF(10, 10, 40, 40));
        // Moved images leave their Boundary unclipped.
        item->MoveBy(20, 0);
        QCOMPARE(item->GetRect(), QRectF(30, 10, 40, 40));
        QImage canvas = Paint(*item);
        VERIFY_PIXEL(canvas, 68, 30, Qt::red);
        VERIFY_PIXEL(canvas, 25, 30, Qt::white);
        QVERIFY(!item->GetImageInfo()->IsUnchanged());

        item->SetX(5);
        // SetX and SetY put the frame's corner at (5, 50), so it covers 5..45 by 50..90.
        item->SetY(50);
        QCOMPARE(item->GetRect(), QRectF(5, 50, 40, 40));
        canvas = Paint(*item);
        VERIFY_PIXEL(canvas, 7, 88, Qt::red);
        VERIFY_PIXEL(canvas, 30, 30, Qt::white);

        // true keeps the ratio, so 40 × 40 becomes 20 × 20; false changes only the height, giving
        // 20 × 30; the next call gives 10 × 10 rather than 10 × 15, so the ratio kept is the
        // original 1:1, not the current frame's.
        item->SetWidth(20, true);
        QCOMPARE(item->GetRect().size(), QSizeF(20, 20));
        item->SetHeight(30, false);
        QCOMPARE(item->GetRect().size(), QSizeF(20, 30));
        item->SetWidth(10, true);
        QCOMPARE(item->GetRect().size(), QSizeF(10, 10));
    }

    void RotatesAboutTheCentre()
    {
        document->AddMedia(1, QStringLiteral("PNG"), PngBytes(TwoColours()));
        // A 40 × 20 frame centred on (30, 20).
        const QString place = QStringLiteral("Boundary=\"10 10 40 20\" CTM=\"40 0 0 20 0 0\"");
        const auto item = MakeItem(ReadImageObject(document, "ResourceID=\"1\"", place));
        // Returns true when the angle changes; the same 90 again returns false.
        QVERIFY(item->SetRotation(90));
        QVERIFY(!item->SetRotation(90));
        const QRectF frame = item->GetRect();
        // Turned about (30, 20), the frame is 20 wide and 40 high: x 30 − 10 = 20, y 20 − 20 = 0.
        QVERIFY2(qAbs(frame.x() - 20) < 1e-6 && qAbs(frame.y() - 0) < 1e-6 && qAbs(frame.width() - 20) < 1e-6
                     && qAbs(frame.height() - 40) < 1e-6,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
        // Clockwise: the red left half turns to the top.
        const QImage canvas = Paint(*item);
        // (30, 5) lies in the top half of the turned frame, (30, 35) in the bottom half.
        VERIFY_PIXEL(canvas, 30, 5, Qt::red);
        VERIFY_PIXEL(canvas, 30, 35, Qt::blue);
    }

    // At screen resolution the square the picture is drawn into is PixelsPerMm wide: the
    // turn still pivots on its centre.
    void RotatesAboutTheCentreAtScreenResolution()
    {
        DpiScope screen(96);
        // Pixels per millimetre at 96 dpi, about 3.78, so the centre (30, 20) mm lies near (113.4,
        // 75.6) pixels.
        const double p = 96 / 25.4;
        document->AddMedia(1, QStringLiteral("PNG"), PngBytes(TwoColours()));
        const QString place = QStringLiteral("Boundary=\"10 10 40 20\" CTM=\"40 0 0 20 0 0\"");
        const auto item = MakeItem(ReadImageObject(document, "ResourceID=\"1\"", place));
        const QPointF centre = item->GetRect().center();
        QVERIFY(qAbs(centre.x() - 30 * p) < 1e-6 && qAbs(centre.y() - 20 * p) < 1e-6);
        QVERIFY(item->SetRotation(90));
        const QRectF frame = item->GetRect();
        // The frame keeps its centre and swaps its sides to 20 by 40 mm, in pixels.
        QVERIFY2(QLineF(frame.center(), centre).length() < 1e-6 && qAbs(frame.width() - 20 * p) < 1e-6
                     && qAbs(frame.height() - 40 * p) < 1e-6,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
    }

    // The frame's pen reaches past the item: deselecting repaints that margin too, or the
    // outer half of the frame stays on the screen.
    void DeselectingRepaintsAroundTheFrame()
    {
        QGraphicsScene scene;
        // Media 2 from init, the blue PNG.
        auto item = MakeItem(ReadImageObject(document, "ResourceID=\"2\""));
        scene.addItem(item.get());
        item->SetSelected(true);
        // The scene first repaints all of itself for the added item.
        QSignalSpy settled(&scene, &QGraphicsScene::changed);
        // QTRY_VERIFY spins the event loop until the scene reports its first change.
        QTRY_VERIFY(!settled.isEmpty());
        // A fresh spy, so only the changes caused by deselecting are measured.
        QSignalSpy changed(&scene, &QGraphicsScene::changed);
        item->SetSelected(false);
        QTRY_VERIFY(!changed.isEmpty());
        QRectF repainted;
        // Union of every rectangle in the first changed signal after deselection.
        for (const QRectF &rect : changed.first().first().value<QList<QRectF>>())
            repainted |= rect;
        // A margin of 2 around the frame must be inside the repainted area.
        const QRectF outer = item->GetRect().adjusted(-2, -2, 2, 2);
        QVERIFY2(repainted.contains(outer), qPrintable(QStringLiteral("%1 %2 %3 %4").arg(repainted.x()).arg(repainted.y()).arg(repainted.width()).arg(repainted.height())));
        // The item leaves the scene before the test ends and the scene and item are destroyed.
        scene.removeItem(item.get());
    }

    void FlipsAndFadesWithoutLosingTheImage()
    {
        document->AddMedia(1, QStringLiteral("PNG"), PngBytes(TwoColours()));
        const auto item = MakeItem(ReadImageObject(document, "ResourceID=\"1\""));
        QImage canvas = Paint(*item);
        // x 20 lies in the red left half, 10..30, of the default frame.
        VERIFY_PIXEL(canvas, 20, 30, Qt::red);
        item->FlipHorizontal();
        canvas = Paint(*item);
        VERIFY_PIXEL(canvas, 20, 30, Qt::blue);
        // The flip swaps the halves: 20 turns blue and 40 red.
        VERIFY_PIXEL(canvas, 40, 30, Qt::red);
        // Edits survive dropping the decoded data.
        item->ReleaseImages();
        VERIFY_PIXEL(Paint(*item), 20, 30, Qt::blue);
        item->FlipHorizontal();
        VERIFY_PIXEL(Paint(*item), 20, 30, Qt::red);
        // Two flips cancel out, so the record counts as unchanged again.
        QVERIFY(item->GetImageInfo()->IsUnchanged());

        // Already fully opaque, so 1.0 changes nothing and returns false.
        QVERIFY(!item->SetAlpha(1.0));
        QVERIFY(item->SetAlpha(0.5));
        // Half alpha over white gives about 255, 127, 127.
        VERIFY_PIXEL(Paint(*item), 20, 30, QColor(255, 127, 127));
        QCOMPARE(item->GetAlpha(), 0.5);
    }

    void DeletesAndRestores()
    {
        document->AddMedia(1, QStringLiteral("PNG"), SolidPng(8, 8, Qt::red));
        const auto item = MakeItem(ReadImageObject(document, "ResourceID=\"1\""));
        Paint(*item);
        item->SetDeleted(true);
        // Deleting hides the item and marks the record deleted, which counts as a change;
        // undeleting shows it and makes the record unchanged again.
        QVERIFY(!item->isVisible());
        QVERIFY(item->GetImageInfo()->IsDeleted());
        QVERIFY(!item->GetImageInfo()->IsUnchanged());
        item->SetDeleted(false);
        QVERIFY(item->isVisible());
        QVERIFY(item->GetImageInfo()->IsUnchanged());
    }

    void ReplacesTheImage()
    {
        document->AddMedia(1, QStringLiteral("PNG"), SolidPng(8, 8, Qt::red));
        const auto item = MakeItem(ReadImageObject(document, "ResourceID=\"1\""));
        Paint(*item);
        const QByteArray blue = SolidPng(5, 5, Qt::blue);
        // The 5 × 5 blue picture replaces the 8 × 8 red one and is drawn into the same frame.
        item->ReplaceImage(blue);
        VERIFY_PIXEL(Paint(*item), 30, 30, Qt::blue);
        QCOMPARE(item->GetImageInfo()->GetReplacedData(), blue);
        QVERIFY(!item->GetImageInfo()->IsUnchanged());
        // The PNG handed out keeps the replacement's own 5 × 5 size.
        QCOMPARE(QImage::fromData(item->GetPngData(), "PNG").size(), QSize(5, 5));
        // Bytes that are no picture change nothing.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[OfdGraphicsImage::ReplaceImage\\] Not an image"));
        // Junk is refused with a warning; the picture drawn and the recorded replacement stay the
        // blue one.
        item->ReplaceImage("junk");
        VERIFY_PIXEL(Paint(*item), 30, 30, Qt::blue);
        QCOMPARE(item->GetImageInfo()->GetReplacedData(), blue);
    }

    void DrawsTheSelectionFrame()
    {
        document->AddMedia(1, QStringLiteral("PNG"), SolidPng(8, 8, Qt::blue));
        const auto item = MakeItem(ReadImageObject(document, "ResourceID=\"1\""));
        item->SetSelected(true);
        const QImage canvas = Paint(*item);
        // x 9 lies just left of the frame's edge at 10, where the selection outline shows red;
        // unselected, it is white again.
        VERIFY_PIXEL(canvas, 9, 30, Qt::red);
        VERIFY_PIXEL(canvas, 30, 30, Qt::blue);
        item->SetSelected(false);
        VERIFY_PIXEL(Paint(*item), 9, 30, Qt::white);
    }

    void RequestsAScaledCopyForALargeImage()
    {
        document->AddMedia(1, QStringLiteral("PNG"), SolidPng(1000, 1000, Qt::red));
        const auto item = MakeItem(ReadImageObject(document, "ResourceID=\"1\""));
        // The 40 mm frame becomes 40 × 12.5 = 500 device pixels, half the picture's 1000.
        const QTransform view = QTransform::fromScale(12.5, 12.5);
        // The first paint measures; the second asks for a copy of the device size.
        QImage canvas = Paint(*item, view, QSize(700, 700));
        QVERIFY(!item->IsScalingPending());
        VERIFY_PIXEL(canvas, 300, 300, Qt::red);
        // The second paint at the same zoom starts the scaling task.
        Paint(*item, view, QSize(700, 700));
        QVERIFY(item->IsScalingPending());
        FinishScaling();
        QVERIFY(!item->IsScalingPending());
        // The copy has the device size, 500 × 500.
        QCOMPARE(item->GetScaledPixmap().size(), QSize(500, 500));
        canvas = Paint(*item, view, QSize(700, 700));
        QVERIFY(!item->IsScalingPending());
        // The frame covers device pixels 125 to 625: 130 and 620 inside, 640 outside.
        VERIFY_PIXEL(canvas, 130, 130, Qt::red);
        VERIFY_PIXEL(canvas, 620, 620, Qt::red);
        VERIFY_PIXEL(canvas, 640, 640, Qt::white);

        // A new zoom forgets the copy; the paint after the measuring one asks again.
        item->ResetRenderCache();
        QVERIFY(item->GetScaledPixmap().isNull());
        Paint(*item, view, QSize(700, 700));
        QVERIFY(!item->IsScalingPending());
        Paint(*item, view, QSize(700, 700));
        QVERIFY(item->IsScalingPending());
    }

    void DrawsNearSizedImagesDirectly()
    {
        // 560 pixels against 500 painted is close enough that no copy is made.
        document->AddMedia(1, QStringLiteral("PNG"), SolidPng(560, 560, Qt::red));
        const auto item = MakeItem(ReadImageObject(document, "ResourceID=\"1\""));
        const QTransform view = QTransform::fromScale(12.5, 12.5);
        Paint(*item, view, QSize(700, 700));
        Paint(*item, view, QSize(700, 700));
        QVERIFY(!item->IsScalingPending());
        FinishScaling();
        QVERIFY(item->GetScaledPixmap().isNull());
    }

    // Never a copy larger than the device shown: the image itself is drawn instead.
    void KeepsScaledCopiesWithinTheDevice()
    {
        // A 100-pixel picture shown at 500 would need a copy larger than the 300-pixel device, so
        // none is requested.
        document->AddMedia(1, QStringLiteral("PNG"), SolidPng(100, 100, Qt::red));
        const auto item = MakeItem(ReadImageObject(document, "ResourceID=\"1\""));
        const QTransform view = QTransform::fromScale(12.5, 12.5);
        Paint(*item, view, QSize(300, 300));
        const QImage canvas = Paint(*item, view, QSize(300, 300));
        QVERIFY(!item->IsScalingPending());
        // 200 lies inside the frame's 125..625 and on the canvas.
        VERIFY_PIXEL(canvas, 200, 200, Qt::red);
        FinishScaling();
        QVERIFY(item->GetScaledPixmap().isNull());
    }

    void DiscardsACopyForAnOldZoom()
    {
        document->AddMedia(1, QStringLiteral("PNG"), SolidPng(1000, 1000, Qt::red));
        const auto item = MakeItem(ReadImageObject(document, "ResourceID=\"1\""));
        Paint(*item, QTransform::fromScale(12.5, 12.5), QSize(700, 700));
        Paint(*item, QTransform::fromScale(12.5, 12.5), QSize(700, 700));
        QVERIFY(item->IsScalingPending());
        // The zoom changes to 10 while the copy for 12.5 is pending; that result is dropped and
        // the copy kept is 40 × 10 = 400.
        Paint(*item, QTransform::fromScale(10, 10), QSize(700, 700));
        FinishScaling();
        QCOMPARE(item->GetScaledPixmap().size(), QSize(400, 400));
        QVERIFY(!item->IsScalingPending());
    }

    void SurvivesDestructionWhileScaling()
    {
        document->AddMedia(1, QStringLiteral("PNG"), SolidPng(1000, 1000, Qt::red));
        auto item = MakeItem(ReadImageObject(document, "ResourceID=\"1\""));
        Paint(*item, QTransform::fromScale(12.5, 12.5), QSize(700, 700));
        Paint(*item, QTransform::fromScale(12.5, 12.5), QSize(700, 700));
        QVERIFY(item->IsScalingPending());
        // The item is destroyed with its task still pending; the test passes if the late delivery
        // does not crash.
        item.reset();
        FinishScaling();
    }

    // Measuring the frame decodes nothing; every item of a picture shares one decode,
    // also after an item dropped its data.
    void DecodesEachPictureOnceAcrossItems()
    {
        document->AddMedia(1, QStringLiteral("PNG"), SolidPng(8, 8, Qt::red));
        const QSharedPointer<OfdPageItemImage> object = ReadImageObject(document, "ResourceID=\"1\"");
        const auto first = MakeItem(object);
        const auto second = MakeItem(ReadImageObject(document, "ResourceID=\"1\""));
        // Reading the frame decodes nothing: the count is still 0.
        QCOMPARE(first->GetRect(), QRectF(10, 10, 40, 40));
        const DecodedImageCache &cache = document->GetImageCache();
        QCOMPARE(cache.GetDecodeCount(), 0);
        VERIFY_PIXEL(Paint(*first), 30, 30, Qt::red);
        VERIFY_PIXEL(Paint(*second), 30, 30, Qt::red);
        first->ReleaseImages();
        VERIFY_PIXEL(Paint(*first), 30, 30, Qt::red);
        // Two items and one repaint after ReleaseImages, yet one decode: every paint found the
        // picture in the cache.
        QCOMPARE(cache.GetDecodeCount(), 1);
        // The second item's record still holds the document's PNG bytes.
        QCOMPARE(second->GetImageInfo()->GetImageData(), SolidPng(8, 8, Qt::red));
    }

    // A JPEG shown at half its size is decoded at that size, so no scaled copy is needed;
    // a new zoom decodes again at the new size and keeps the editor's alpha, and the PNG
    // handed to the editor still has the picture's own size.
    void DecodesLargeJpegsAtThePaintedSize()
    {
        const QByteArray jpeg = SolidJpeg(1000, 1000, Qt::red);
        document->AddMedia(1, QStringLiteral("JPEG"), jpeg);
        const auto item = MakeItem(ReadImageObject(document, "ResourceID=\"1\""));
        const QTransform view = QTransform::fromScale(12.5, 12.5);
        Paint(*item, view, QSize(700, 700));
        const QImage canvas = Paint(*item, view, QSize(700, 700));
        QVERIFY(!item->IsScalingPending());
        VERIFY_PIXEL(canvas, 130, 130, Qt::red);
        VERIFY_PIXEL(canvas, 620, 620, Qt::red);
        VERIFY_PIXEL(canvas, 640, 640, Qt::white);
        const DecodedImageCache &cache = document->GetImageCache();
        // One decode at 500 × 500 with 4 bytes a pixel, 1000000 bytes, plus the JPEG's own bytes.
        QCOMPARE(cache.GetUsedBytes(), 500 * 500 * 4 + jpeg.size());

        QVERIFY(item->SetAlpha(0.5));
        item->ResetRenderCache();
        // At scale 5 the frame is 200 pixels; the new decode at that size still shows the editor's
        // half alpha at (150, 150), the frame's centre.
        VERIFY_PIXEL(Paint(*item, QTransform::fromScale(5, 5), QSize(300, 300)), 150, 150, QColor(255, 127, 127));
        QCOMPARE(cache.GetDecodeCount(), 2);
        // Both decodes stay in the cache, each charged with its pixels and a copy of the source:
        // (250000 + 40000) × 4 plus twice the JPEG size.
        QCOMPARE(cache.GetUsedBytes(), (500 * 500 + 200 * 200) * 4 + 2 * jpeg.size());
        // The PNG handed to the editor keeps the full 1000 × 1000.
        QCOMPARE(QImage::fromData(item->GetPngData(), "PNG").size(), QSize(1000, 1000));
    }

    // Where no reduction applies, the item paints exactly what the full decode painted.
    void PaintsUnreducedPicturesAsTheFullDecode_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("bytes");
        // A ramp in every channel, so any difference in decoding or scaling shows up in the exact
        // comparison.
        QImage ramp(560, 560, QImage::Format_RGB32);
        for (int y = 0; y < ramp.height(); ++y) {
            for (int x = 0; x < ramp.width(); ++x)
                ramp.setPixel(x, y, qRgb(x * 255 / 560, y * 255 / 560, (x + y) % 256));
        }
        // 560 pixels against 500 painted, 100 pixels painted at 500, and a PNG of 1000, each with
        // no reduction on decoding.
        QTest::newRow("JPEG near its painted size") << "JPEG" << JpegBytes(ramp);
        QTest::newRow("JPEG painted larger") << "JPEG" << JpegBytes(ramp.scaled(100, 100));
        QTest::newRow("PNG well above its painted size") << "PNG" << PngBytes(ramp.scaled(1000, 1000));
    }

    // Preloading decodes through the document's cache with the items' own rules: an item of
    // another object showing the same picture finds it there, and a page looks the same
    // whether or not it was preloaded, also for a substitute under a mask.
    void PreloadSharesTheItemsDecode_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QColor>("rightHalf");
        // Under the mask the right half shows the white page; with the damaged primary the blue
        // substitute is drawn and its right half stays blue, so the mask does not cut the
        // substitute.
        QTest::newRow("masked picture") << "ResourceID=\"1\" ImageMask=\"3\"" << QColor(Qt::white);
        QTest::newRow("substitute under a mask") << "ResourceID=\"4\" Substitution=\"2\" ImageMask=\"3\""
                                                 << QColor(Qt::blue);
    }

    void PreloadSharesTheItemsDecode()
    {
        QFETCH(QString, attributes);
        QFETCH(QColor, rightHalf);
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        document->AddMedia(1, QStringLiteral("PNG"), PngBytes(red));
        document->AddMedia(2, QStringLiteral("PNG"), SolidPng(8, 8, Qt::blue));
        QImage mask(4, 4, QImage::Format_RGB32);
        mask.fill(Qt::black);
        for (int y = 0; y < 4; ++y) {
            mask.setPixel(0, y, qRgb(255, 255, 255));
            mask.setPixel(1, y, qRgb(255, 255, 255));
        }
        document->AddMedia(3, QStringLiteral("PNG"), PngBytes(mask));
        document->AddMedia(4, QStringLiteral("PNG"), QByteArray("damaged"));
        const QSharedPointer<OfdPageItemImage> preloaded = ReadImageObject(document, attributes);
        // Only rows naming media 4, the damaged one, log the primary failure.
        if (attributes.contains("\"4\""))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to load primary image: "));
        QVERIFY(preloaded->LoadImage());
        // The preload decodes once through the document's cache.
        QCOMPARE(document->GetImageCache().GetDecodeCount(), 1);

        const auto fresh = MakeItem(ReadImageObject(document, attributes));
        const QImage freshCanvas = Paint(*fresh);
        // A fresh object of the same picture paints from that cache without a new decode.
        QCOMPARE(document->GetImageCache().GetDecodeCount(), 1);
        VERIFY_PIXEL(freshCanvas, 45, 30, rightHalf);
        // The preloaded object's item paints exactly the same pixels.
        QCOMPARE(Paint(*MakeItem(preloaded)), freshCanvas);
    }

    void PaintsUnreducedPicturesAsTheFullDecode()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        document->AddMedia(1, format, bytes);
        const QSharedPointer<OfdPageItemImage> preloaded = ReadImageObject(document, "ResourceID=\"1\"");
        QVERIFY(preloaded->LoadImage());
        const auto full = MakeItem(preloaded);
        const auto cached = MakeItem(ReadImageObject(document, "ResourceID=\"1\""));
        const QTransform view = QTransform::fromScale(12.5, 12.5);
        // The cached path and the preloaded full decode must paint identical pixels at a zoom of
        // 12.5.
        QCOMPARE(Paint(*cached, view, QSize(700, 700)), Paint(*full, view, QSize(700, 700)));
    }

    // A hundred pages of large pictures painted in turn through a small budget: the
    // cache never holds more, and each page still shows its own picture.
    void KeepsAHundredLargePicturesWithinTheBudget()
    {
        // A full 1600 × 1600 decode at 4 bytes a pixel is 10240000 bytes, almost five times the
        // 2097152-byte budget set below.
        const QSharedPointer<OfdFileManage> opened = OpenPackage(PicturePages(100, QSize(1600, 1600)));
        QVERIFY(opened);
        DecodedImageCache &cache = opened->GetImageCache();
        const qint64 budget = 2 * 1024 * 1024;
        cache.SetByteBudget(budget);
        // The 100 mm pictures fill 400 of the 420 canvas pixels.
        const QTransform view = QTransform::fromScale(4, 4);
        for (int i = 0; i < 100; ++i) {
            // Page IDs are 10 + i, as PicturePages writes them.
            const QSharedPointer<OfdXmlPage> page = opened->GetPage(10 + i);
            QVERIFY(page);
            page->EnsureParsed();
            const auto item = MakeItem(page->GetAllPageItems()->value(0));
            const QImage canvas = Paint(*item, view, QSize(420, 420));
            // Each page shows its own grey, 2 × i, at (200, 200).
            VERIFY_PIXEL(canvas, 200, 200, QColor(i * 2, i * 2, i * 2));
            QVERIFY2(cache.GetUsedBytes() <= budget, qPrintable(QString::number(cache.GetUsedBytes())));
        }
        // Each page's picture is decoded exactly once.
        QCOMPARE(cache.GetDecodeCount(), 100);
        // After the last page at least one entry is still held.
        QVERIFY(cache.GetEntryCount() >= 1);
    }

    // A JBIG2 page of an opened package, as the document holds it.
    void PaintsAJbig2ImageOfAnOpenedDocument()
    {
        const QString resources = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ofd:Res xmlns:ofd=\"http://www.ofdspec.org/2016\" "
            "BaseLoc=\"Res\"><ofd:MultiMedias><ofd:MultiMedia ID=\"69\" Type=\"Image\" Format=\"GBIG2\">"
            "<ofd:MediaFile>image_69.jb2</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias></ofd:Res>\n");
        const QString content = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">"
            "<ofd:Content><ofd:Layer ID=\"3\" Type=\"Body\"><ofd:ImageObject ID=\"70\" CTM=\"100 0 0 100 0 0\" "
            "Boundary=\"0 0 100 100\" ResourceID=\"69\"/></ofd:Layer></ofd:Content></ofd:Page>\n");
        const QByteArray package = OfdPackageBuilder::Minimal()
                                       .SetXml(QStringLiteral("Doc_0/PublicRes.xml"), resources)
                                       .SetEntry(QStringLiteral("Doc_0/Res/image_69.jb2"), QrCodeJbig2())
                                       .SetXml(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"), content)
                                       .Build();
        // Opened by hand, as OpenPackage does, so each step is checked on its own.
        const auto reader = QSharedPointer<OfdFileReader>::create();
        QVERIFY(reader->Open(package));
        const auto opened = QSharedPointer<OfdFileManage>::create();
        opened->SetWeakSelf(opened);
        opened->SetFileReader(reader);
        QVERIFY(opened->ParseFile());
        // The package's only page.
        const QSharedPointer<OfdXmlPage> page = opened->GetPage(1);
        QVERIFY(page);
        page->EnsureParsed();
        const auto item = MakeItem(page->GetAllPageItems()->value(0));
        // 110 pixels wide, so the area past the 100 mm boundary can be inspected.
        const QImage canvas = Paint(*item, QTransform(), QSize(110, 110));
        VerifyFinderPatterns(canvas);
        // Nothing is drawn black beyond the boundary.
        QVERIFY(!IsBlack(canvas, 105, 105));
    }
};

OFD_TEST_MAIN(TestOfdGraphicsImage)
#include "tst_ofdgraphicsimage.moc"
