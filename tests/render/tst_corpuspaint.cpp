/*
 * Checks that every page of each corpus package paints the same picture whichever way it is drawn.
 * For each page, one scene is built from the layers with AddPageItems' flag set to true and
 * another with it set to false, and each is settled to the page size. The false-flag scene is
 * painted directly as the reference. The true-flag scene is painted both directly and through a
 * tile, and both results must match the reference within TileCompare's edge tolerance. Pages whose
 * layers hold a visible image or a sized path must also leave some non-white pixels.
 */
#include "support/CorpusFiles.h"
#include "PagePainting.h"

#include "support/ImageDump.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include <algorithm>

namespace {

// A visible image, or a visible path at least a millimetre long (pages carry specks of
// zero-length lines that rightly paint nothing).
bool IsPathOrImageContent(const QSharedPointer<OfdPageItem> &object)
{
    if (!object->Visible)
        return false;
    // One side of at least 1 is enough. A 0 x 3 vertical hairline is kept, while a 0 x 0.5 speck
    // is dropped; images count whatever their size.
    const bool sized = object->Boundary.width() >= 1 || object->Boundary.height() >= 1;
    return object->GetType() == OfdPageItem::TypeImage || (object->GetType() == OfdPageItem::TypePath && sized);
}

bool HasPathOrImage(const QVector<PagePainting::Layer> &layers)
{
    // True as soon as any object in any layer qualifies. An empty layer list gives false, so the
    // blank-page checks are skipped for that page.
    return std::any_of(layers.cbegin(), layers.cend(), [](const PagePainting::Layer &layer) {
        return std::any_of(layer.objects.cbegin(), layer.objects.cend(), IsPathOrImageContent);
    });
}

} // namespace

class TstCorpusPaint : public QObject
{
    Q_OBJECT

private slots:
    void everyPagePaints_data();
    void everyPagePaints();
};

void TstCorpusPaint::everyPagePaints_data()
{
    QTest::addColumn<QString>("path");
    const QStringList files = CorpusFiles();
    // An empty corpus fails here instead of running zero rows and passing.
    QVERIFY(!files.isEmpty());
    // Rows are named by the file name with its extension, so a failure points straight at the
    // sample.
    for (const QString &file : files)
        QTest::newRow(qPrintable(QFileInfo(file).fileName())) << file;
}

void TstCorpusPaint::everyPagePaints()
{
    QFETCH(QString, path);
    const QSharedPointer<OfdFileManage> document = PagePainting::OpenFile(path);
    // An empty pointer from OpenFile ends this row before any page is read.
    QVERIFY2(document, "the package does not open as a document");
    const int pageCount = document->GetPageCount();
    for (int index = 0; index < pageCount; ++index) {
        const int pageId = document->GetPageIdAt(index);
        const QSize size = PagePainting::PageSize(*document, pageId);
        const QVector<PagePainting::Layer> layers = PagePainting::PageLayers(*document, pageId);
        // This scene takes the true flag and is painted twice: once directly and once through the
        // tile path.
        FakePageScene scene;
        scene.document = document;
        PagePainting::AddPageItems(scene, layers, true);
        PagePainting::Settle(scene, size);
        // This second scene is built from the same layers with the false flag and serves as the
        // reference painting.
        FakePageScene single;
        single.document = document;
        PagePainting::AddPageItems(single, layers, false);
        PagePainting::Settle(single, size);
        const QImage direct = PagePainting::PaintDirect(single, size);
        const QImage batched = PagePainting::PaintDirect(scene, size);
        const QImage tile = PagePainting::PaintThroughTile(scene, size);
        // Page numbers in names are 1-based, so index 0 of a.ofd gives corpus_a_page1.
        const QString name = QStringLiteral("corpus_%1_page%2").arg(QFileInfo(path).baseName()).arg(index + 1);
        // The picture is kept before the checks run, so a failing page still leaves its
        // side-by-side image for inspection.
        ImageDump::Keep(TileCompare::SideBySide(direct, tile), name);
        QVERIFY2(!tile.isNull(), qPrintable(name));
        // Batching and tiles change how a page is painted, never what it shows.
        QVERIFY2(TileCompare::CountDifferentPixels(direct, batched, TileCompare::EdgeTolerance) == 0,
                 qPrintable(name + QStringLiteral(" batched differs")));
        QVERIFY2(TileCompare::CountDifferentPixels(direct, tile, TileCompare::EdgeTolerance) == 0,
                 qPrintable(name + QStringLiteral(" tile differs")));
        // Only pages with a drawable path or image must show ink; pages holding only text or
        // specks are not checked for blankness.
        if (HasPathOrImage(layers)) {
            QVERIFY2(TileCompare::CountNonWhitePixels(direct) > 0, qPrintable(name + QStringLiteral(" is blank")));
            QVERIFY2(TileCompare::CountNonWhitePixels(tile) > 0, qPrintable(name + QStringLiteral(" tile is blank")));
        }
    }
}

OFD_TEST_MAIN(TstCorpusPaint)
#include "tst_corpuspaint.moc"
