/*
 * Checks the OFD packages that ImageToOfdConverter and OfdCreator write by unzipping the returned
 * bytes with CreatedPackageCheck and comparing parsed parts, entry names and IDs. Page specs are
 * either built in memory by the helpers below or loaded from picture files with
 * ImageFilePages::Load, and are then passed to CreateOfd. The zip bytes CreateOfd returns are the
 * only thing inspected. Some cases go further: they reopen the package with OfdFileReader and
 * OfdFileManage, or render a page, to show the result can be read and drawn and is not only well
 * formed. Each slot builds its own converter or creator.
 */
#include "core/DpiScope.h"
#include "core/OfdCommon.h"
#include "core/XmlParseWrite.h"
#include "core/OfdFileReader.h"
#include "creator/ImageFilePages.h"
#include "creator/ImageToOfdConverter.h"
#include "creator/OfdCreator.h"
#include "creator/OfdCreatorPage.h"
#include "model/OfdFileManage.h"
#include "support/CreatedPackageCheck.h"
#include "support/PngHeaderOnly.h"
#include "support/RenderedPage.h"
#include "support/TestMain.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

// Created pages and documents made from pictures: what the page parts hold, that images
// are shared, that text does not depend on the screen, and how picture files become pages.
namespace {

// Encodes a one-colour picture of the given pixel size as PNG bytes held in memory, so cases need
// no files on disk.
QByteArray PngBytes(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds one page of the given size in which every image is stretched over the whole page; no
// format is set on the images.
QSharedPointer<ImageToOfdPageSpec> Page(double width, double height, const QList<QByteArray> &images)
{
    auto page = QSharedPointer<ImageToOfdPageSpec>::create();
    page->size = QSizeF(width, height);
    for (const QByteArray &bytes : images) {
        auto image = QSharedPointer<ImageToOfdImageSpec>::create();
        image->bytes = bytes;
        image->width = width;
        image->height = height;
        page->images.append(image);
    }
    return page;
}

// Returns the saved file's path, or a null QString when the save fails.
QString WriteImage(const QTemporaryDir &dir, const QString &name, const QImage &image, const char *format)
{
    const QString path = dir.filePath(name);
    return image.save(path, format) ? path : QString();
}

} // namespace

class TstImageToOfd : public QObject
{
    Q_OBJECT

private slots:
    void imagePageFillsItsBox();
    void emptyListAndBlankPage();
    void sameImageIsOneResource();
    void textDoesNotDependOnTheScreen();
    void createdDocumentOpens();
    void filePagesAreSizedFromTheirResolution();
    void unusableFilesAreSkipped();
    void plainBmpPageOpensAndDraws();
};

void TstImageToOfd::imagePageFillsItsBox()
{
    ImageToOfdConverter converter;
    // A 4 x 4 picture on a 210 x 297 page: the CTM's 210 and 297 scale factors below stretch it
    // over the whole box, whatever its pixel size.
    const QByteArray zip = converter.CreateOfd({Page(210, 297, {PngBytes(4, 4, Qt::red)})});
    const XmlNodePtr page = CreatedPackageCheck::EntryTree(zip, QStringLiteral("Doc_0/Pages/Page_1/Content.xml"));
    QVERIFY(page);
    QCOMPARE(page->GetGrandchild(QStringLiteral("Area"), QStringLiteral("PhysicalBox"))->GetText(),
             QStringLiteral("0 0 210 297"));
    const XmlNodePtr image = page->FindDescendant(QStringLiteral("ImageObject"), XmlSearchDepth::Any());
    // The page's layer took ID 3.
    QCOMPARE(image->GetAttributes(), QVector<XmlAttribute>({{"ID", "4"},
                                                             {"ResourceID", "2"},
                                                             {"CTM", "210 0 0 297 0 0"},
                                                             {"Boundary", "0 0 210 297"}}));
    // Document.xml lists the page with ID 1 and a BaseLoc relative to Doc_0, while the media file
    // checked below is named after its resource ID 2.
    const XmlNodePtr document = CreatedPackageCheck::EntryTree(zip, QStringLiteral("Doc_0/Document.xml"));
    QCOMPARE(document->GetGrandchild(QStringLiteral("Pages"), QStringLiteral("Page"))->GetAttributes(),
             QVector<XmlAttribute>({{"ID", "1"}, {"BaseLoc", "Pages/Page_1/Content.xml"}}));
    // An empty format is stored as PNG.
    QVERIFY(CreatedPackageCheck::EntryNames(zip).contains(QStringLiteral("Doc_0/Res/image_2.png")));
    // No ID issues are reported across the whole package.
    QVERIFY(CreatedPackageCheck::IdProblems(zip).isEmpty());
}

void TstImageToOfd::emptyListAndBlankPage()
{
    ImageToOfdConverter converter;
    // With no pages the converter still returns a package of exactly four entries rather than an
    // empty buffer.
    QCOMPARE(CreatedPackageCheck::EntryNames(converter.CreateOfd({})).size(), 4);
    const QByteArray zip = converter.CreateOfd({Page(100, 50, {})});
    const XmlNodePtr page = CreatedPackageCheck::EntryTree(zip, QStringLiteral("Doc_0/Pages/Page_1/Content.xml"));
    // A page with no images keeps only its Area, whose PhysicalBox still gives the requested 100 x
    // 50 size.
    QCOMPARE(page->GetChildren().size(), 1);
    QCOMPARE(page->FindDescendant(QStringLiteral("PhysicalBox"), XmlSearchDepth::Any())->GetText(),
             QStringLiteral("0 0 100 50"));
}

void TstImageToOfd::sameImageIsOneResource()
{
    const QByteArray red = PngBytes(4, 4, Qt::red);
    ImageToOfdConverter converter;
    // The same red bytes are used three times, over two pages.
    const QByteArray zip = converter.CreateOfd({Page(10, 10, {red}), Page(10, 10, {red, red})});
    const XmlNodePtr res = CreatedPackageCheck::EntryTree(zip, QStringLiteral("Doc_0/DocumentRes.xml"));
    // Only one MultiMedia entry exists, so equal picture bytes are stored once and shared.
    QCOMPARE(res->GetChild(QStringLiteral("MultiMedias"))->GetChildren().size(), 1);
    const XmlNodePtr second = CreatedPackageCheck::EntryTree(zip, QStringLiteral("Doc_0/Pages/Page_2/Content.xml"));
    const XmlNodeList images = second->FindDescendant(QStringLiteral("Layer"), XmlSearchDepth::Any())->GetChildren();
    QCOMPARE(images.size(), 2);
    // Both images on the second page point at the same resource but still get their own object
    // IDs.
    QCOMPARE(images.at(0)->GetAttribute(QStringLiteral("ResourceID")), images.at(1)->GetAttribute(QStringLiteral("ResourceID")));
    QVERIFY(images.at(0)->GetId() != images.at(1)->GetId());
    QVERIFY(CreatedPackageCheck::IdProblems(zip).isEmpty());
}

void TstImageToOfd::textDoesNotDependOnTheScreen()
{
    QByteArray written[2];
    const double dpis[] = {96, 144};
    // Each run rebuilds the creator inside its own DpiScope, first at 96 dpi and then at 144 dpi,
    // so anything measured against the screen would make the two written pages differ byte for
    // byte.
    for (int run = 0; run < 2; ++run) {
        DpiScope dpi(dpis[run]);
        OfdCreator creator;
        const QSharedPointer<OfdCreatorPage> page = creator.AddPage();
        page->SetPageArea(QRectF(5, 5, 210, 297));
        // The text mixes CJK characters with XML special characters, which must be escaped on
        // write and come back unchanged when parsed.
        page->AddText(QStringLiteral("第一行 <&>"), false, 10, 20, 30, 5);
        // A second page is added, but only Page_1's content is compared; the text check at the end
        // shows that Page_1 holds the first page.
        creator.AddPage()->AddText(QStringLiteral("second"), true, 0, 0, 1, 1);
        written[run] = CreatedPackageCheck::Entry(creator.SaveToBuffer(), QStringLiteral("Doc_0/Pages/Page_1/Content.xml"));
    }
    // Byte equality covers every number written, not only the attributes checked after it.
    QCOMPARE(written[0], written[1]);
    const XmlNodePtr text = ParseXml(written[0])->FindDescendant(QStringLiteral("TextObject"), XmlSearchDepth::Any());
    QCOMPARE(text->GetAttributes(), QVector<XmlAttribute>({{"ID", "4"},
                                                            {"Size", "4.140"},
                                                            {"Font", "2"},
                                                            {"Boundary", "10 20 70 20"},
                                                            {"Fill", "false"}}));
    QCOMPARE(text->GetChild(QStringLiteral("TextCode"))->GetAttribute(QStringLiteral("Y")), QStringLiteral("5.355"));
    QCOMPARE(text->GetChild(QStringLiteral("TextCode"))->GetText(), QStringLiteral("第一行 <&>"));
}

void TstImageToOfd::createdDocumentOpens()
{
    ImageToOfdConverter converter;
    const QByteArray zip =
        converter.CreateOfd({Page(210, 297, {PngBytes(8, 8, Qt::red)}), Page(100, 100, {PngBytes(8, 8, Qt::blue)})});
    // Both external checks return an empty string when they find nothing to report.
    QCOMPARE(CreatedPackageCheck::UnzipTestProblems(zip), QString());
    QCOMPARE(CreatedPackageCheck::XmllintProblems(zip), QString());
    auto reader = QSharedPointer<OfdFileReader>::create();
    QVERIFY(reader->Open(zip));
    const QSharedPointer<OfdFileManage> document = OfdFileManage::OpenParsed(reader, 0);
    QVERIFY(document);
    QCOMPARE(document->GetPageCount(), 2);
    // GetPageIdAt(1) is the second page, whose area must come back as the 100 x 100 it was given.
    QCOMPARE(document->GetPageArea(document->GetPageIdAt(1), 0), QRectF(0, 0, 100, 100));
    // The second page's picture resource must be reachable by ID from that page in the reopened
    // document.
    QVERIFY(!document->GetMultiMedia(6, document->GetPageIdAt(1)).isNull());
}

void TstImageToOfd::filePagesAreSizedFromTheirResolution()
{
    QTemporaryDir dir;
    // The plain picture sets no resolution, yet both its PNG and BMP copies are expected at 96
    // dpi.
    QImage plain(192, 96, QImage::Format_RGB32);
    plain.fill(Qt::green);
    QImage printed(600, 300, QImage::Format_RGB32);
    printed.fill(Qt::blue);
    printed.setDotsPerMeterX(11811); // 300 dpi
    printed.setDotsPerMeterY(11811);
    const QStringList paths = {WriteImage(dir, QStringLiteral("a.png"), plain, "PNG"),
                               WriteImage(dir, QStringLiteral("b.jpg"), printed, "JPEG"),
                               WriteImage(dir, QStringLiteral("c.bmp"), plain, "BMP")};
    QStringList skipped;
    const auto pages = ImageFilePages::Load(paths, &skipped);
    QVERIFY(skipped.isEmpty());
    QCOMPARE(pages.size(), 3);
    // A tolerance is needed: 11811 dots per metre is 11811 x 0.0254 = 299.9994 dpi, so 600 pixels
    // give 600 / 299.9994 x 25.4 = 50.8001 mm, while 192 / 96 = 2 inches gives exactly 50.8 mm.
    const auto near = [](const QSizeF &size, const QSizeF &expected) {
        return qAbs(size.width() - expected.width()) < 0.01 && qAbs(size.height() - expected.height()) < 0.01;
    };
    // 192 x 96 pixels at 96 dpi; 600 x 300 at 300 dpi.
    QVERIFY(near(pages.at(0)->size, QSizeF(50.8, 25.4)));
    QVERIFY(near(pages.at(1)->size, QSizeF(50.8, 25.4)));
    QVERIFY(near(pages.at(2)->size, QSizeF(50.8, 25.4)));
    // The JPEG page records its format as lower-case "jpeg".
    QCOMPARE(pages.at(1)->images.first()->format, QStringLiteral("jpeg"));
    // The BMP's bytes are kept exactly as read from disk, not re-encoded.
    QCOMPARE(pages.at(2)->images.first()->bytes, ReadFileBytes(paths.at(2)));
    // The picture spans the page's full width.
    QCOMPARE(pages.at(2)->images.first()->width, pages.at(2)->size.width());
}

void TstImageToOfd::unusableFilesAreSkipped()
{
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    const QString huge = dir.filePath(QStringLiteral("huge.png"));
    const QString missing = dir.filePath(QStringLiteral("missing.png"));
    // Three ways to fail: text in a .png file, a header that declares 20000 x 20000 pixels with no
    // image data, and a path that is never written.
    QVERIFY(WriteFileBytes(broken, "not a picture"));
    QVERIFY(WriteFileBytes(huge, PngHeaderOnly(20000, 20000)));
    QStringList skipped;
    // One warning is expected for each refused file, each starting with the [ImageFilePages::Load]
    // tag.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[ImageFilePages::Load\\]")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[ImageFilePages::Load\\]")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[ImageFilePages::Load\\]")));
    QVERIFY(ImageFilePages::Load({broken, huge, missing}, &skipped).isEmpty());
    // Every refused path is reported in input order, and no page is made.
    QCOMPARE(skipped, QStringList({broken, huge, missing}));
}

// A one-colour BMP deflates far past the reader's ratio limit: the created package must still
// open in our reader and draw the picture, not a blank page.
void TstImageToOfd::plainBmpPageOpensAndDraws()
{
    QTemporaryDir dir;
    QImage plain(1200, 900, QImage::Format_RGB32);
    plain.fill(QColor(200, 30, 40));
    QStringList skipped;
    const auto pages = ImageFilePages::Load({WriteImage(dir, QStringLiteral("plain.bmp"), plain, "BMP")}, &skipped);
    QCOMPARE(pages.size(), 1);
    ImageToOfdConverter converter;
    // The loaded pages go to the converter unchanged.
    const QByteArray zip = converter.CreateOfd(pages);
    QCOMPARE(CreatedPackageCheck::UnzipTestProblems(zip), QString());
    const QImage page = RenderedPage(zip, 0);
    QVERIFY(!page.isNull());
    // Points are fractions of the rendered size (the centre and near two corners), so the check
    // holds at any render resolution; each channel must be within 8 of 200, 30 and 40, and a
    // failure prints the colour's name.
    for (const QPointF &at : {QPointF(0.5, 0.5), QPointF(0.1, 0.1), QPointF(0.9, 0.9)}) {
        const QColor shown = page.pixelColor(int(at.x() * page.width()), int(at.y() * page.height()));
        QVERIFY2(qAbs(shown.red() - 200) < 8 && qAbs(shown.green() - 30) < 8 && qAbs(shown.blue() - 40) < 8,
                 qPrintable(shown.name()));
    }
}

OFD_TEST_MAIN(TstImageToOfd)
#include "tst_imagetoofd.moc"
