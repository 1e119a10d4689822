/*
 * Builds a page of PathCount generated path objects and times painting it from two scenes made
 * from the same layers: one with an item per object and one with batch layers. It also times
 * recording the batched scene for a tile and painting that scene through a tile. initTestCase must
 * fill and settle both scenes before any timed slot runs, since every slot reads those shared
 * members.
 */
#include "PagePainting.h"

#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"

#include <QtTest>

#include <memory>

namespace {

// Laid out 50 per row, 4000 paths make 80 rows.
const int PathCount = 4000;

// An A4 page of small filled and stroked shapes, lines and curves in a grid.
QString PathObjects()
{
    QString objects;
    for (int i = 0; i < PathCount; ++i) {
        // Cell origins in mm: i = 0 gives (5, 5) and i = 3999 gives (201, 281.5).
        const double x = 5 + (i % 50) * 4.0;
        const double y = 5 + (i / 50) * 3.5;
        // Each channel cycles through 0..255 by a different step, so i = 10 gives 114 142 18.
        const QString colour = QStringLiteral("%1 %2 %3").arg(i * 37 % 256).arg(i * 91 % 256).arg(i * 53 % 256);
        QString data;
        // The four shape kinds come in turn: a closed rectangle, two separate strokes crossing, a
        // cubic Bézier curve and a closed triangle.
        switch (i % 4) {
        case 0:
            data = QStringLiteral("M 0 0 L 3 0 L 3 2.5 L 0 2.5 C");
            break;
        case 1:
            data = QStringLiteral("M 0 0 L 3 2.5 M 0 2.5 L 3 0");
            break;
        case 2:
            data = QStringLiteral("M 0 1.2 B 1 -1 2 3.5 3 1.2");
            break;
        default:
            data = QStringLiteral("M 1.5 0 L 3 2.5 L 0 2.5 C");
            break;
        }
        objects += QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"%2 %3 3 2.5\" Fill=\"%4\" LineWidth=\"0.2\">"
                                  "<ofd:FillColor Value=\"%5\"/><ofd:StrokeColor Value=\"0 0 0\"/>"
                                  "<ofd:AbbreviatedData>%6</ofd:AbbreviatedData></ofd:PathObject>")
                       .arg(100 + i)
                       .arg(x)
                       .arg(y)
                       .arg(i % 4 == 1 ? QStringLiteral("false") : QStringLiteral("true"), colour, data);
    }
    return objects;
}

QSharedPointer<OfdFileManage> OpenPathPage()
{
    const QString content = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                           "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Content>"
                                           "<ofd:Layer ID=\"3\" Type=\"Body\">%1</ofd:Layer></ofd:Content></ofd:Page>\n")
                                .arg(PathObjects());
    return PagePainting::OpenPackage(
        OfdPackageBuilder::Minimal().SetXml(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"), content).Build());
}

} // namespace

class BenchPathPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void paintDirect();
    void paintBatched();
    void recordTile();
    void paintThroughTile();

private:
    QSharedPointer<OfdFileManage> document;
    std::unique_ptr<FakePageScene> single;
    std::unique_ptr<FakePageScene> batched;
    QSize size;
};

void BenchPathPage::initTestCase()
{
    document = OpenPathPage();
    QVERIFY(document);
    const int pageId = document->GetPageIdAt(0);
    size = PagePainting::PageSize(*document, pageId);
    const QVector<PagePainting::Layer> layers = PagePainting::PageLayers(*document, pageId);
    single = std::make_unique<FakePageScene>();
    batched = std::make_unique<FakePageScene>();
    // Unbatched, each path object becomes exactly one item.
    QCOMPARE(PagePainting::AddPageItems(*single, layers, false), PathCount);
    PagePainting::AddPageItems(*batched, layers, true);
    // Both scenes are settled here, outside the timed loops.
    PagePainting::Settle(*single, size);
    PagePainting::Settle(*batched, size);
    // Makes sure the batched scene paints ink before it is timed.
    QVERIFY(TileCompare::CountNonWhitePixels(PagePainting::PaintDirect(*batched, size)) > 0);
}

void BenchPathPage::paintDirect()
{
    QBENCHMARK {
        PagePainting::PaintDirect(*single, size);
    }
}

void BenchPathPage::paintBatched()
{
    QBENCHMARK {
        PagePainting::PaintDirect(*batched, size);
    }
}

void BenchPathPage::recordTile()
{
    QBENCHMARK {
        PagePainting::Record(*batched, size);
    }
}

void BenchPathPage::paintThroughTile()
{
    // Each iteration also checks that the tile painting produced an image.
    QBENCHMARK {
        QVERIFY(!PagePainting::PaintThroughTile(*batched, size).isNull());
    }
}

OFD_TEST_MAIN(BenchPathPage)
#include "bench_pathpage.moc"
