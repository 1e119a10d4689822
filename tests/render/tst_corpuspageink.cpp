#include "PagePainting.h"

#include "core/OfdValueReaders.h"
#include "model/OfdClip.h"
#include "model/OfdClipArea.h"
#include "model/OfdClipPath.h"
#include "model/OfdClips.h"
#include "model/OfdSealStamp.h"
#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlAnnotAppearance.h"
#include "model/OfdXmlAnnotation.h"
#include "support/CorpusFiles.h"
#include "support/TestMain.h"
#include "support/TestSourcePath.h"

#include <QtTest>

#include <algorithm>

// A few corpus pages painted off-screen item by item, through batch layers and through a
// tile, each held against what its parsed objects say: text that should show and every
// image leave ink inside their Boundary, text clipped to nothing leaves none, and where
// no object, annotation or seal of the page reaches, the page stays white. The paths are
// also compared with each other elsewhere (tst_corpuspaint); this catches what all share.
namespace {

// A pixel is text ink when it differs from the page painted without text by more than
// this (tiles shade edges by up to TileCompare::EdgeTolerance differently).
const int InkDifference = 64;
// Share of an image's Boundary that must be painted non-white.
const double ImageInkShare = 0.05;
// The white check looks at cells of this size (mm) kept this far from anything painted.
const double CellMm = 5.0;
const double CellMarginMm = 1.0;

enum class PaintPath { Direct, Batched, Tile };

struct PaintedPath
{
    QString name;
    QImage page;
    QImage withoutText;
};

// The pixels of an area given in mm, grown by some pixels, within the image.
QRect PixelsOf(const QRectF &mm, const QImage &image, int grow = 0)
{
    const double scale = PixelsPerMm();
    return QRectF(mm.x() * scale, mm.y() * scale, mm.width() * scale, mm.height() * scale)
        .toAlignedRect()
        .adjusted(-grow, -grow, grow, grow)
        .intersected(image.rect());
}

// Direct paints every item on its own; batched and tile paint layers without text as
// batch layers, the tile through a recording the tile rasteriser replays.
QImage Paint(const QSharedPointer<OfdFileManage> &document, const QVector<PagePainting::Layer> &layers,
             const QSize &size, PaintPath path, bool withText)
{
    FakePageScene scene;
    scene.document = document;
    PagePainting::AddPageItems(scene, layers, path != PaintPath::Direct, withText);
    PagePainting::Settle(scene, size);
    return path == PaintPath::Tile ? PagePainting::PaintThroughTile(scene, size)
                                   : PagePainting::PaintDirect(scene, size);
}

QVector<PaintedPath> PaintPaths(const QSharedPointer<OfdFileManage> &document,
                                const QVector<PagePainting::Layer> &layers, const QSize &size)
{
    const QVector<QPair<QString, PaintPath>> named{{QStringLiteral("direct"), PaintPath::Direct},
                                                   {QStringLiteral("batched"), PaintPath::Batched},
                                                   {QStringLiteral("tile"), PaintPath::Tile}};
    QVector<PaintedPath> paths;
    for (const auto &path : named) {
        paths.append({path.first, Paint(document, layers, size, path.second, true),
                      Paint(document, layers, size, path.second, false)});
    }
    return paths;
}

// What the object paints on a page of its own, directly and through a tile.
QVector<QImage> PaintAlone(const QSharedPointer<OfdFileManage> &document, const QSharedPointer<OfdPageItem> &object,
                           const QSize &size)
{
    FakePageScene scene;
    scene.document = document;
    PagePainting::AddPageItems(scene, {PagePainting::Layer{{object}, 0}}, false, true);
    PagePainting::Settle(scene, size);
    return {PagePainting::PaintDirect(scene, size), PagePainting::PaintThroughTile(scene, size)};
}

int CountTextInk(const PaintedPath &path, const QRect &area)
{
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ink += TileCompare::ChannelDifference(path.page.pixel(x, y), path.withoutText.pixel(x, y))
                    > InkDifference
                ? 1
                : 0;
    }
    return ink;
}

int CountNonWhite(const QImage &image, const QRect &area)
{
    return area.isEmpty() ? 0 : TileCompare::CountNonWhitePixels(image.copy(area));
}

QList<QSharedPointer<OfdPageItem>> Objects(const QVector<PagePainting::Layer> &layers, int type)
{
    QList<QSharedPointer<OfdPageItem>> objects;
    for (const PagePainting::Layer &layer : layers) {
        std::copy_if(layer.objects.cbegin(), layer.objects.cend(), std::back_inserter(objects),
                     [type](const QSharedPointer<OfdPageItem> &object) { return object->GetType() == type; });
    }
    return objects;
}

// A clip none of whose paths has an area leaves nothing of its object to paint.
bool IsClippedAway(const OfdPageItem &object)
{
    if (!object.Clips)
        return false;
    return std::any_of(object.Clips->Clips.cbegin(), object.Clips->Clips.cend(), [](const QSharedPointer<OfdClip> &clip) {
        return std::all_of(clip->Areas.cbegin(), clip->Areas.cend(), [](const QSharedPointer<OfdClipArea> &area) {
            return std::all_of(area->Paths.cbegin(), area->Paths.cend(), [](const QSharedPointer<OfdClipPath> &path) {
                return ParseRect(path->Node->GetAttribute(QStringLiteral("Boundary"))).isEmpty();
            });
        });
    });
}

// Where the page puts anything, in mm: its objects, its annotations' appearances and its
// seals, drawn or not yet drawn by this program.
QVector<QRectF> OccupiedMm(OfdFileManage &document, int pageId, const QVector<PagePainting::Layer> &layers)
{
    QVector<QRectF> areas;
    for (const PagePainting::Layer &layer : layers) {
        for (const QSharedPointer<OfdPageItem> &object : layer.objects)
            areas.append(object->Boundary);
    }
    if (const QSharedPointer<OfdAnnotationList> annotations = document.GetPageAnnotations(pageId)) {
        for (const QSharedPointer<OfdXmlAnnotation> &file : qAsConst(*annotations)) {
            for (const QSharedPointer<OfdXmlAnnot> &annot : file->GetAnnots()) {
                if (annot->GetAppearance())
                    areas.append(ParseRect(annot->GetAppearance()->GetBoundary()));
            }
        }
    }
    for (const QSharedPointer<OfdSealStamp> &stamp : document.GetPageSealStamps(pageId))
        areas.append(ParseRect(stamp->Boundary));
    return areas;
}

// Cells of the page that no occupied area comes within the margin of.
QVector<QRectF> EmptyCellsMm(const QSizeF &pageMm, const QVector<QRectF> &occupied)
{
    QVector<QRectF> cells;
    for (double y = 0; y + CellMm <= pageMm.height(); y += CellMm) {
        for (double x = 0; x + CellMm <= pageMm.width(); x += CellMm) {
            const QRectF cell(x, y, CellMm, CellMm);
            const QRectF reach = cell.adjusted(-CellMarginMm, -CellMarginMm, CellMarginMm, CellMarginMm);
            if (std::none_of(occupied.cbegin(), occupied.cend(),
                             [&reach](const QRectF &area) { return area.normalized().intersects(reach); }))
                cells.append(cell);
        }
    }
    return cells;
}

QString Where(const PaintedPath &path, const QString &what, const QRectF &mm)
{
    return QStringLiteral("%1: %2 at (%3, %4, %5, %6) mm")
        .arg(path.name, what)
        .arg(mm.x())
        .arg(mm.y())
        .arg(mm.width())
        .arg(mm.height());
}

// The first page of a document, its objects and its paintings.
struct PageUnderTest
{
    explicit PageUnderTest(const QSharedPointer<OfdFileManage> &opened)
        : document(opened),
          pageId(opened->GetPageIdAt(0)),
          size(PagePainting::PageSize(*opened, pageId)),
          layers(PagePainting::PageLayers(*opened, pageId)),
          paths(PaintPaths(opened, layers, size))
    {
    }

    QSharedPointer<OfdFileManage> document;
    int pageId;
    QSize size;
    QVector<PagePainting::Layer> layers;
    QVector<PaintedPath> paths;
};

struct Findings
{
    QStringList faults;
    QStringList clippedInk;
    int texts = 0;
    int clippedAway = 0;
    int images = 0;
    int emptyCells = 0;
};

void CheckTexts(const PageUnderTest &page, Findings &findings)
{
    for (const QSharedPointer<OfdPageItem> &object : Objects(page.layers, OfdPageItem::TypeText)) {
        auto &text = static_cast<OfdPageItemText &>(*object);
        if (IsClippedAway(text)) {
            ++findings.clippedAway;
            for (const QImage &alone : PaintAlone(page.document, object, page.size)) {
                if (TileCompare::CountNonWhitePixels(alone) > 0)
                    findings.clippedInk << QStringLiteral("text %1 clipped to nothing leaves ink").arg(text.ID);
            }
            continue;
        }
        if (!PagePainting::ShouldShow(text))
            continue;
        ++findings.texts;
        for (const PaintedPath &painted : page.paths) {
            if (CountTextInk(painted, PixelsOf(text.Boundary, painted.page, 2)) == 0)
                findings.faults << Where(painted, QStringLiteral("no ink of text %1").arg(text.ID), text.Boundary);
        }
    }
}

void CheckImages(const PageUnderTest &page, Findings &findings)
{
    for (const QSharedPointer<OfdPageItem> &image : Objects(page.layers, OfdPageItem::TypeImage)) {
        if (!image->Visible)
            continue;
        ++findings.images;
        for (const PaintedPath &painted : page.paths) {
            const QRect area = PixelsOf(image->Boundary, painted.page);
            if (CountNonWhite(painted.page, area) < ImageInkShare * area.width() * area.height())
                findings.faults << Where(painted, QStringLiteral("too little ink of image %1").arg(image->ID),
                                         image->Boundary);
        }
    }
}

void CheckEmptyCells(const PageUnderTest &page, Findings &findings)
{
    const QSizeF pageMm = page.document->GetPageArea(page.pageId, 0).size();
    const QVector<QRectF> cells = EmptyCellsMm(pageMm, OccupiedMm(*page.document, page.pageId, page.layers));
    findings.emptyCells = cells.size();
    for (const QRectF &cell : cells) {
        for (const PaintedPath &painted : page.paths) {
            if (CountNonWhite(painted.page, PixelsOf(cell, painted.page)) > 0)
                findings.faults << Where(painted, QStringLiteral("ink where the page is empty"), cell);
        }
    }
}

} // namespace

class TestCorpusPageInk : public QObject
{
    Q_OBJECT

private slots:
    void pagesShowWhatTheirObjectsSay_data();
    void pagesShowWhatTheirObjectsSay();
};

void TestCorpusPageInk::pagesShowWhatTheirObjectsSay_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("hasImage");
    QTest::addColumn<bool>("hasClippedAwayText");
    QTest::addColumn<bool>("leavesSpace");
    // A VAT invoice: a template, text in three fonts, a picture, and the lower part of A4 left empty.
    QTest::newRow("invoice") << InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd")) << true
                             << false << true;
    // A seal drawn as text whose CTMs turn each character along an ellipse.
    QTest::newRow("rotated text") << TestSourcePath(QStringLiteral("render/data/corpus/ofdrw_converter_ctm_rotate.ofd"))
                                  << false << false << false;
    // A certificate: a full-page template picture under clipped text in an embedded font,
    // one text clipped to a line of no height.
    QTest::newRow("clipped text over an image")
        << TestSourcePath(QStringLiteral("render/data/corpus/ofdrw_layout_keyword.ofd")) << true << true << false;
    // Text in embedded fonts under a CTM, under a watermark annotation whose pattern fill
    // covers the whole page.
    QTest::newRow("pattern watermark")
        << TestSourcePath(QStringLiteral("render/data/corpus/ofdrw_converter_pattern_type.ofd")) << false << false
        << false;
}

void TestCorpusPageInk::pagesShowWhatTheirObjectsSay()
{
    QFETCH(QString, path);
    QFETCH(bool, hasImage);
    QFETCH(bool, hasClippedAwayText);
    QFETCH(bool, leavesSpace);
    const QSharedPointer<OfdFileManage> document = PagePainting::OpenFile(path);
    QVERIFY2(document, qPrintable(path));
    const PageUnderTest page(document);
    Findings findings;
    CheckTexts(page, findings);
    CheckImages(page, findings);
    CheckEmptyCells(page, findings);
    qInfo().noquote() << QStringLiteral("%1 texts, %2 clipped away, %3 images, %4 empty %5 mm cells")
                             .arg(findings.texts)
                             .arg(findings.clippedAway)
                             .arg(findings.images)
                             .arg(findings.emptyCells)
                             .arg(CellMm);
    QVERIFY2(findings.faults.isEmpty(), qPrintable(findings.faults.mid(0, 20).join(QLatin1Char('\n'))));
    QVERIFY2(findings.clippedInk.isEmpty(), qPrintable(findings.clippedInk.join(QLatin1Char('\n'))));
    QVERIFY(findings.texts > 0);
    QCOMPARE(findings.images > 0, hasImage);
    QCOMPARE(findings.clippedAway > 0, hasClippedAwayText);
    QCOMPARE(findings.emptyCells > 0, leavesSpace);
}

OFD_TEST_MAIN(TestCorpusPageInk)
#include "tst_corpuspageink.moc"
