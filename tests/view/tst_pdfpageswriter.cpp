/*
 * Checks PdfPagesWriter::Write by reading the PDFs it produces back through PopplerTools: page
 * sizes, rendered rasters, image and embedded-font counts, and extracted text. One four-page
 * coloured document is opened in initTestCase and shared by the slots. PagesOf turns it into
 * writer pages, with a rotation for each page. Rendered PDF pages are compared on a probe grid
 * with OwnRendering, the program's own painting of the same page, so the writer is judged against
 * the on-screen renderer. The failure and cancel cases check the Result fields and that the target
 * folder holds exactly the files it held before.
 */
#include "support/ColouredPagesPackage.h"
#include "support/FixtureTextPages.h"
#include "support/MixedDocumentPackage.h"
#include "support/OpenedDocument.h"
#include "support/PopplerTools.h"
#include "support/TestMain.h"

#include "core/OfdCommon.h"
#include "model/OfdFileManage.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"
#include "view/PdfPagesWriter.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

namespace {
// 72 points per inch over 25.4 mm per inch, so 210 mm becomes about 595.3 pt.
const double PointsPerMm = 72.0 / 25.4;
// At 24 dpi an A4 portrait page rasterises to about 198 x 281 pixels, enough for the probe grid.
const int RasterDpi = 24;

// A4 portrait, A4 landscape, a wide strip and A4 portrait turned by 90 degrees.
const QVector<QSizeF> SizesMm = {{210, 297}, {297, 210}, {400, 100}, {210, 297}};
// Read alongside SizesMm by index; only the fourth page is turned.
const QVector<int> Rotations = {0, 0, 0, 90};

// One writer page per document page, in document order. rotations.value(i) yields 0 past the
// list's end, so passing {} writes every page unturned. The last field is left null.
QVector<PdfPagesWriter::Page> PagesOf(const QSharedPointer<OfdFileManage> &document, const QVector<int> &rotations)
{
    QVector<PdfPagesWriter::Page> pages;
    for (int i = 0; i < document->GetPageCount(); ++i)
        pages.append({document, document->GetPageIdAt(i), rotations.value(i), nullptr});
    return pages;
}

// Red, green and blue must each lie within tolerance; alpha is not compared. With the default 60,
// (200,0,0) matches (150,40,10), but not (130,0,0), whose red is 70 away.
bool Near(QRgb a, QRgb b, int tolerance = 60)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The page as the program paints it on screen, turned, at the size given.
QImage OwnRendering(const PdfPagesWriter::Page &page, const QSize &size)
{
    // Builds the scene in the ImageRenderPage context and paints it with Purpose::ImageExport and
    // the page's rotation, stretched over the whole image.
    const QSharedPointer<OfdPageScene> scene =
        OfdPageRenderer::BuildPageScene(page.document, page.pageId, OfdPageSceneContext::ImageRenderPage);
    // The white fill lies under anything the page does not cover.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const OfdPageRenderer renderer(*scene);
    renderer.Paint(&painter, QRectF(QPointF(0, 0), QSizeF(size)), renderer.PageRect(),
                   OfdPageRenderer::Purpose::ImageExport, page.rotation);
    return image;
}

// Probes of a 5 x 5 grid where both pictures differ; clear of the square's edges on these pages.
QStringList Differences(const QImage &pdf, const QImage &own)
{
    // On a raster 198 pixels wide, 0.07 probes column 13 and 0.93 probes column 184.
    const double fractions[] = {0.07, 0.25, 0.5, 0.75, 0.93};
    QStringList differences;
    for (double fx : fractions) {
        for (double fy : fractions) {
            // Each image is probed at the same fractions of its own size, so the two need not
            // share pixel dimensions. int() truncates toward zero.
            const QRgb a = pdf.pixel(int(fx * pdf.width()), int(fy * pdf.height()));
            const QRgb b = own.pixel(int(fx * own.width()), int(fy * own.height()));
            // Every differing probe is recorded as its fractions and both colour names, so one
            // failure message lists them all.
            if (!Near(a, b))
                differences.append(QStringLiteral("(%1,%2): %3 vs %4")
                                       .arg(fx)
                                       .arg(fy)
                                       .arg(QColor(a).name(), QColor(b).name()));
        }
    }
    return differences;
}

// A plain file named blocker; FailuresKeepTheTarget puts the target beneath it, so the folder for
// the target cannot be created.
QString WriteBlocker(QTemporaryDir &dir)
{
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    WriteFileBytes(blocker, "x");
    return blocker;
}
} // namespace

class TestPdfPagesWriter : public QObject
{
    Q_OBJECT

    QSharedPointer<OfdFileManage> coloured;

private slots:
    // coloured is shared by every later slot. A failed QVERIFY in initTestCase skips all test
    // functions, including when pdfinfo is not on the path.
    void initTestCase()
    {
        bool opened = false;
        coloured = OpenOfdDocument(ColouredPagesPackage::Build(SizesMm), 0, &opened);
        QVERIFY(opened);
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty(),
                 "pdfinfo missing: install poppler-utils");
    }

    // Each PDF page has the page's own size and orientation; a turned page the turned size.
    void PagesKeepTheirSizeAndOrientation()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("sizes.pdf"));
        // Result carries success, errorText, exportedCount, failedPages and canceled; the tests
        // below read each of them.
        const PdfPagesWriter::Result result = PdfPagesWriter::Write(target, PagesOf(coloured, Rotations));
        QVERIFY2(result.success, qPrintable(result.errorText));
        QCOMPARE(result.exportedCount, 4);
        const QVector<QSizeF> sizes = PopplerTools::PageSizesPt(target);
        QCOMPARE(sizes.size(), 4);
        for (int i = 0; i < sizes.size(); ++i) {
            // A 90-degree rotation swaps width and height. Page 4, 210 x 297 mm, is expected as
            // 841.9 x 595.3 pt, each side within 1.5 pt.
            const QSizeF expected = (Rotations.at(i) == 90 ? SizesMm.at(i).transposed() : SizesMm.at(i)) * PointsPerMm;
            QVERIFY2(qAbs(sizes.at(i).width() - expected.width()) < 1.5
                         && qAbs(sizes.at(i).height() - expected.height()) < 1.5,
                     qPrintable(QStringLiteral("page %1: %2 x %3 pt").arg(i + 1).arg(sizes.at(i).width())
                                    .arg(sizes.at(i).height())));
        }
        // Only the PDF remains in the folder; no other file is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("sizes.pdf")});
    }

    // What a PDF reader shows is what the program shows, the whole page, turned where asked,
    // and drawn as vectors: the file holds no raster image.
    void PagesLookAsTheProgramPaintsThem()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("look.pdf"));
        const QVector<PdfPagesWriter::Page> pages = PagesOf(coloured, Rotations);
        QVERIFY(PdfPagesWriter::Write(target, pages).success);
        // An image count of 0 means every page was written without raster images.
        QCOMPARE(PopplerTools::ImageCount(target), 0);
        for (int i = 0; i < pages.size(); ++i) {
            const QImage pdf = PopplerTools::PageImage(target, i + 1, RasterDpi);
            QVERIFY2(!pdf.isNull(), "pdftoppm did not render the page");
            // The centre pixel must show the page's own colour from ColouredPagesPackage.
            QVERIFY(Near(pdf.pixel(pdf.width() / 2, pdf.height() / 2), ColouredPagesPackage::PageColour(i).rgb()));
            // OwnRendering is drawn at the PDF raster's size, so both images have the same
            // proportions before probing.
            const QStringList differences = Differences(pdf, OwnRendering(pages.at(i), pdf.size()));
            QVERIFY2(differences.isEmpty(), qPrintable(QStringLiteral("page %1: ").arg(i + 1) + differences.join("; ")));
        }
        // The black corner square of the turned page stands top right.
        const QImage turned = PopplerTools::PageImage(target, 4, RasterDpi);
        // Probed at 95 % of the width and 5 % of the height, page 4's raster must be black there,
        // and the opposite top corner must show the page colour.
        QVERIFY(Near(turned.pixel(turned.width() * 0.95, turned.height() * 0.05), qRgb(0, 0, 0)));
        QVERIFY(Near(turned.pixel(turned.width() * 0.05, turned.height() * 0.05),
                     ColouredPagesPackage::PageColour(3).rgb()));
    }

    // Text in an installed font is written as text a reader can extract.
    void TextStaysText()
    {
        bool opened = false;
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(
            FixtureTextPages::Package({FixtureTextPages::PageContent(FixtureTextPages::Line(101, 20, 40,
                                                                                            QStringLiteral("AB中A"), 5))}),
            0, &opened);
        QVERIFY(opened);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("text.pdf"));
        QVERIFY(PdfPagesWriter::Write(target, PagesOf(document, {})).success);
        bool ran = false;
        // With "-" as its output, pdftotext writes the text to standard output, which Run returns;
        // ran reports whether the tool ran.
        const QString text = PopplerTools::Run(QStringLiteral("pdftotext"),
                                               {QStringLiteral("-enc"), QStringLiteral("UTF-8"), target,
                                                QStringLiteral("-")},
                                               &ran);
        QVERIFY2(ran, "pdftotext (poppler-utils) did not run");
        // The characters stand 15 mm apart: the reader puts blanks between them.
        QVERIFY2(QString(text).remove(QRegularExpression(QStringLiteral("\\s"))).contains(QStringLiteral("AB中A")),
                 qPrintable(text));
        QCOMPARE(PopplerTools::ImageCount(target), 0);
    }

    // Text in a font embedded in the document, and in an installed one, is written as text in
    // that font, embedded: never one picture per glyph, which a PDF reader would show blurred.
    void GlyphsAreTextInTheirFont_data()
    {
        QTest::addColumn<int>("pageIndex");
        QTest::newRow("embedded font") << int(MixedDocumentPackage::PageKind_EmbeddedText);
        QTest::newRow("installed font") << int(MixedDocumentPackage::PageKind_InstalledText);
    }
    void GlyphsAreTextInTheirFont()
    {
        QFETCH(int, pageIndex);
        bool opened = false;
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(MixedDocumentPackage::Build(2), 0, &opened);
        QVERIFY(opened);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("glyphs.pdf"));
        // Only the chosen page is written, so an embedded font count of 1 belongs to that page's
        // text alone.
        QVERIFY(PdfPagesWriter::Write(target, {PagesOf(document, {}).at(pageIndex)}).success);
        QCOMPARE(PopplerTools::ImageCount(target), 0);
        QCOMPARE(PopplerTools::EmbeddedFontCount(target), 1);
        // At 96 dpi (four times RasterDpi), more than 1 % of the page must be inked, so a page
        // with a font embedded but nothing drawn fails.
        QVERIFY2(PopplerTools::InkShare(target, 1, RasterDpi * 4) > 0.01, "the page has no text");
    }

    // A failed page or a folder that cannot be made leaves the old target as it was and
    // nothing beside it.
    void FailuresKeepTheTarget_data()
    {
        QTest::addColumn<bool>("belowFile");
        QTest::addColumn<bool>("pageWithoutDocument");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QList<int>>("failedPages");
        // belowFile puts the target under a file. pageWithoutDocument clears the document of
        // pages[1], which the writer reports as failed page 2, so failedPages counts from 1.
        QTest::newRow("folder cannot be made") << true << false << "目标目录不存在，且无法自动创建。" << QList<int>();
        QTest::newRow("page without document")
            << false << true << "导出页面缺少文件上下文，无法创建稳定导出场景。" << QList<int>{2};
    }

    void FailuresKeepTheTarget()
    {
        QFETCH(bool, belowFile);
        QFETCH(bool, pageWithoutDocument);
        QFETCH(QString, error);
        QFETCH(QList<int>, failedPages);
        QTemporaryDir dir;
        const QString target = belowFile ? WriteBlocker(dir) + QStringLiteral("/out.pdf")
                                         : dir.filePath(QStringLiteral("out.pdf"));
        // Old bytes are written only where the folder exists, so the test can check afterwards
        // that they survive the failed write.
        if (!belowFile)
            QVERIFY(WriteFileBytes(target, "old bytes"));
        // The file listing taken before the call must equal the one taken after the failure.
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);
        QVector<PdfPagesWriter::Page> pages = PagesOf(coloured, {});
        if (pageWithoutDocument)
            pages[1].document.reset();
        const PdfPagesWriter::Result result = PdfPagesWriter::Write(target, pages);
        QVERIFY(!result.success);
        QCOMPARE(result.errorText, error);
        QCOMPARE(result.failedPages, failedPages);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
        if (!belowFile)
            QCOMPARE(ReadFileBytes(target), QByteArray("old bytes"));
    }

    void CancelWritesNothing()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("out.pdf"));
        QList<int> steps;
        // The callback gets each page index before that page and returns whether to go on: indexes
        // 0 and 1 continue, and 2 stops the write.
        const PdfPagesWriter::Result result = PdfPagesWriter::Write(target, PagesOf(coloured, {}), [&](int index) {
            steps.append(index);
            return index < 2;
        });
        QVERIFY(result.canceled);
        QVERIFY(!result.success);
        // The callback was asked for 0, 1 and 2 and then no more; exportedCount counts the two
        // pages done before the stop, yet no file is left in the folder.
        QCOMPARE(steps, (QList<int>{0, 1, 2}));
        QCOMPARE(result.exportedCount, 2);
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }
};

OFD_TEST_MAIN(TestPdfPagesWriter)
#include "tst_pdfpageswriter.moc"
