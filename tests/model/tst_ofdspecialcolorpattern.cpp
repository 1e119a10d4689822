/*
 * Checks the pattern fill colour end to end. FillColor XML is parsed into an OfdTypeColor, and its
 * pattern gets an ItemFactory from ItemLog that builds BoxItem cells. The colour is then painted
 * through FillWithPattern, either into a white 200 x 100 image that is probed pixel by pixel, or
 * onto CountingDevice, which only counts the cell images drawn. DpiScope sets the DPI for each
 * test, and ItemLog records every factory call, its thread, and how often cells are drawn. Two
 * tests parse whole page content through OfdXmlPageBlock instead, so the pattern uses the scene's
 * own items.
 */
#include "core/DpiScope.h"
#include "core/OfdUnits.h"
#include "core/XmlParseWrite.h"
#include "model/OfdPageItem.h"
#include "model/OfdPageItemPath.h"
#include "model/OfdSpecialColor_Pattern.h"
#include "model/OfdTypeColor.h"
#include "model/OfdTypeColorSpace.h"
#include "model/OfdXmlPageBlock.h"
#include "render/CreateGraphicsItem.h"
#include "render/OfdGraphicsItem.h"
#include "support/FakeFileManage.h"
#include "support/TestMain.h"

#include <QDir>
#include <QImage>
#include <QMutex>
#include <QPaintEngine>
#include <QPainter>
#include <QtConcurrent>

#include <atomic>
#include <memory>

namespace {

// At this DPI one millimetre is one pixel, so fixtures read in pixels.
constexpr double OnePixelPerMm = 25.4;

// Stands in for the path item: fills its object's Boundary in black at the DPI of the paint.
class BoxItem : public OfdGraphicsItem
{
public:
    explicit BoxItem(std::atomic<int> *drawCount) : drawCount(drawCount) {}
    // Bounds and scene painting stay empty; all drawing happens in DrawContent.
    QRectF boundingRect() const override { return {}; }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}
    void DrawContent(QPainter *painter) override
    {
        // Counted on every call, so a test can tell a reused cell image from a fresh draw of the
        // cell.
        ++*drawCount;
        QRectF box = GetPageItem()->Boundary;
        // Boundary is in millimetres and is converted at the DPI in force: a 5 mm box is 5 px at
        // OnePixelPerMm and 10 px at twice that.
        RectMmToPxInPlace(box);
        painter->fillRect(box, Qt::black);
    }

private:
    // Points at the draws counter of the ItemLog that made the item, so that log must outlive the
    // item.
    std::atomic<int> *drawCount;
};

// Every colour space is plain RGB, so the real path items find their fill colour.
class RgbDocument : public FakeFileManage
{
public:
    // Ignores the index and returns a new RGB space on every call, so a Value of "0 0 0" resolves
    // as black.
    QSharedPointer<OfdTypeColorSpace> GetColorSpace(int) override
    {
        const auto space = QSharedPointer<OfdTypeColorSpace>::create();
        space->Type = QStringLiteral("RGB");
        return space;
    }
};

// Records where and how often the pattern asks for cell items.
struct ItemLog
{
    OfdSpecialColor_Pattern::ItemFactory Factory(int kind = 0)
    {
        // Captures this, so the ItemLog must outlive every colour that holds the factory. The lock
        // guards threads because the factory may be called from any thread.
        return [this, kind](int type) -> OfdGraphicsItem * {
            QMutexLocker locker(&lock);
            // Recorded before the type check, so Calls counts every request, including those that
            // get no item.
            threads.append(QThread::currentThread());
            // Only path objects get an item; every other type gets null.
            if (type != OfdPageItem::TypePath)
                return nullptr;
            auto *item = new BoxItem(&draws);
            // The annotation test passes 2 for annotation cells and 0 for page content, as its own
            // comment describes.
            item->SetItemKind(kind);
            return item;
        };
    }
    int Calls()
    {
        QMutexLocker locker(&lock);
        return threads.size();
    }

    QMutex lock;
    QVector<QThread *> threads;
    // Shared by every BoxItem this log makes.
    std::atomic<int> draws{0};
};

// A FillColor whose pattern cell holds one path object with the given Boundary (mm).
QByteArray PatternXml(const QString &patternAttributes, const QString &cellBoundary = QStringLiteral("0 0 5 5"))
{
    // %1 is pasted straight into the Pattern tag, so callers pass whole attribute strings with
    // their own quotes and trailing spaces. An empty string gives a Pattern with no attributes.
    return QStringLiteral("<FillColor><Pattern %1><CellContent><PathObject ID=\"500\" Boundary=\"%2\"/>"
                          "</CellContent></Pattern></FillColor>")
        .arg(patternAttributes, cellBoundary)
        .toUtf8();
}

QSharedPointer<OfdTypeColor> PatternColor(const QByteArray &xml, ItemLog &log, int kind = 0)
{
    const auto color = QSharedPointer<OfdTypeColor>::create();
    // The factory is installed only after Parse, so parsing itself can never reach ItemLog.
    color->Parse(ParseXml(xml));
    // Null when the XML has no Pattern element or it is another class; the colour is then returned
    // as parsed.
    if (const auto pattern = color->Pattern.dynamicCast<OfdSpecialColor_Pattern>())
        pattern->SetItemFactory(log.Factory(kind));
    return color;
}

// The path item's fill: clip to the path, then let the colour tile it.
void FillWithPattern(QPainter &painter, const OfdTypeColor &color, const QRectF &objectRect, const QRectF &pathRect,
                     bool clip = true)
{
    // save/restore keeps the clip from leaking into later fills on the same painter.
    painter.save();
    // TileRangeAndCulling passes false and sets its own clip on the painter, or none at all.
    if (clip)
        painter.setClipRect(pathRect, Qt::IntersectClip);
    color.PaintPattern(painter, objectRect, pathRect);
    painter.restore();
}

QImage PaintedImage(const OfdTypeColor &color, const QRectF &pathRect, const QPoint &shift = QPoint(),
                    const QRectF &objectRect = QRectF())
{
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Applied before the clip, so the clip and the pattern both work in item coordinates, offset
    // by shift on the image.
    painter.translate(shift);
    // A null objectRect means the object and the path coincide.
    FillWithPattern(painter, color, objectRect.isNull() ? pathRect : objectRect, pathRect);
    return image;
}

bool IsBlack(const QImage &image, const QPoint &point)
{
    // An exact match with opaque black, so partly covered edge pixels do not count as filled.
    return image.pixel(point) == qRgb(0, 0, 0);
}

bool IsAllWhite(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
        }
    }
    return true;
}

// Counts the cell images drawn, without rasterising them.
class CountingEngine : public QPaintEngine
{
public:
    // With every feature claimed, QPainter hands drawing calls straight to the engine instead of
    // emulating them.
    CountingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    // Only pixmap draws are counted; each tile of the cell reaches the engine as one drawPixmap.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { ++pixmaps; }
    Type type() const override { return QPaintEngine::User; }

    int pixmaps = 0;
};

class CountingDevice : public QPaintDevice
{
public:
    // The engine is mutable because paintEngine() is const.
    QPaintEngine *paintEngine() const override { return &engine; }
    int Count() const { return engine.pixmaps; }

protected:
    // A 1000 x 1000 device at 96 DPI; any other metric falls back to the base class.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 1000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    mutable CountingEngine engine;
};

// A pool thread's future may run on the waiting thread; a thread of its own never does.
template <typename Function>
void RunOnOtherThread(Function function)
{
    // wait blocks until the function returns, so anything it assigned can be read afterwards. The
    // unique_ptr deletes the thread only after that.
    const std::unique_ptr<QThread> thread(QThread::create(function));
    thread->start();
    thread->wait();
}

using PointList = QList<QPoint>;

} // namespace

// Registers PointList so it can be used as a data column and with QFETCH.
Q_DECLARE_METATYPE(PointList)

class TestOfdSpecialColorPattern : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once, before the first test function.
    void initTestCase() { InstallPatternCellItems(); }

    // Cell 10 x 10 px with its top-left 5 x 5 px filled, unless the row says otherwise.
    void TilesTheCellOverThePath_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QRectF>("path");
        QTest::addColumn<QPoint>("shift");
        QTest::addColumn<QRectF>("object");
        QTest::addColumn<PointList>("black");
        QTest::addColumn<PointList>("white");
        const QString cell = QStringLiteral("Width=\"10\" Height=\"10\" ");
        const QRectF path(0, 0, 100, 100);
        // The 10 px cell repeats every 10 px, so (12,12) is filled and (7,2) is not. (102,2) lies
        // past the 100 px path.
        QTest::newRow("steps default to the cell")
            << cell << path << QPoint() << QRectF() << PointList{{2, 2}, {12, 12}, {52, 2}, {92, 92}}
            << PointList{{7, 2}, {2, 7}, {17, 17}, {102, 2}};
        // Steps of 5 are raised to the 10 px cell, so the next fill starts at 10 and (12,2) is
        // black.
        QTest::newRow("steps below the cell are raised")
            << cell + "XStep=\"5\" YStep=\"5\"" << path << QPoint() << QRectF() << PointList{{12, 2}, {2, 12}}
            << PointList{{7, 2}, {2, 7}};
        // With steps of 20, cells sit at 0..10 and 20..30: (22,22) is filled and (12,12) lies in
        // the gap.
        QTest::newRow("wider steps leave gaps")
            << cell + "XStep=\"20\" YStep=\"20\"" << path << QPoint() << QRectF() << PointList{{22, 22}, {2, 42}}
            << PointList{{12, 2}, {12, 12}, {2, 12}};
        // Odd columns are mirrored. Column 1 spans 10..20, and its 5 px fill moves to 15..20, so
        // (17,2) is black and (12,2) white. Column 2 (20..30) is plain, so (22,2) is black.
        QTest::newRow("column reflection") << cell + "ReflectMethod=\"Column\"" << path << QPoint() << QRectF()
                                           << PointList{{2, 2}, {17, 2}, {17, 12}, {22, 2}}
                                           << PointList{{12, 2}, {27, 2}};
        // The lowercase value is treated as no reflection: column 1 is filled at (12,2), not at
        // (17,2).
        QTest::newRow("reflection names are case-sensitive")
            << cell + "ReflectMethod=\"column\"" << path << QPoint() << QRectF() << PointList{{12, 2}}
            << PointList{{17, 2}};
        // Row 1 (y 10..20) is mirrored vertically to 15..20, giving (2,17) black and (2,12) white.
        // Columns stay plain, so (12,2) is black.
        QTest::newRow("row reflection") << cell + "ReflectMethod=\"Row\"" << path << QPoint() << QRectF()
                                        << PointList{{2, 17}, {12, 2}, {12, 17}} << PointList{{2, 12}, {17, 2}};
        QTest::newRow("row and column reflection")
            << cell + "ReflectMethod=\"RowAndColumn\"" << path << QPoint() << QRectF()
            << PointList{{2, 2}, {17, 2}, {2, 17}, {17, 17}} << PointList{{12, 2}, {2, 12}, {12, 12}};
        // Columns -4 to -1 lie at 0..40 px: -1 and -3 mirrored, -2 and -4 plain.
        QTest::newRow("negative columns alternate")
            << cell + "ReflectMethod=\"Column\"" << QRectF(-40, 0, 140, 100) << QPoint(40, 0) << QRectF()
            << PointList{{2, 2}, {17, 2}, {22, 2}, {37, 2}, {42, 2}} << PointList{{7, 2}, {12, 2}, {27, 2}, {32, 2}};
        // The clip is already in the pattern's coordinates: a placed item keeps all its cells.
        QTest::newRow("item placed away from the origin")
            << cell << path << QPoint(100, 0) << QRectF() << PointList{{102, 2}, {152, 52}, {192, 92}}
            << PointList{{2, 2}, {107, 2}};
        // An object at x 13 px: page-relative cells start on multiples of 10 px from the page.
        QTest::newRow("page-relative cells align to the page")
            << cell + "RelativeTo=\"Page\"" << QRectF(0, 0, 87, 100) << QPoint(13, 0) << QRectF(13, 0, 87, 100)
            << PointList{{22, 2}, {32, 2}} << PointList{{17, 2}, {27, 2}, {12, 2}};
        // Cells start at the object's x 13, so fills cover 13..18 and 23..28: (14,2) is black and
        // (22,2) falls in the gap.
        QTest::newRow("object-relative cells start at the object")
            << cell << QRectF(0, 0, 87, 100) << QPoint(13, 0) << QRectF(13, 0, 87, 100)
            << PointList{{14, 2}, {24, 2}} << PointList{{22, 2}, {12, 2}};
        // Scale 2 gives a 20 px cell filled over 0..10: (8,8) is black, (12,12) white, and the
        // next fill at 20..30 makes (22,2) black.
        QTest::newRow("CTM scales the cells") << cell + "CTM=\"2 0 0 2 0 0\"" << path << QPoint() << QRectF()
                                              << PointList{{2, 2}, {8, 8}, {22, 2}, {42, 42}}
                                              << PointList{{12, 12}, {32, 2}, {2, 32}};
        // Shifted 3 px, the fill covers 3..8 and 13..18: (4,2) is black, while (2,2) and (9,2) are
        // white.
        QTest::newRow("CTM translation moves the cells")
            << cell + "CTM=\"1 0 0 1 3 0\"" << path << QPoint() << QRectF() << PointList{{4, 2}, {14, 2}, {94, 2}}
            << PointList{{2, 2}, {9, 2}};
    }

    void TilesTheCellOverThePath()
    {
        QFETCH(QString, attributes);
        QFETCH(QRectF, path);
        QFETCH(QPoint, shift);
        QFETCH(QRectF, object);
        QFETCH(PointList, black);
        QFETCH(PointList, white);
        // At 25.4 DPI every length in the rows reads directly as pixels.
        DpiScope dpi(OnePixelPerMm);
        ItemLog log;
        const auto color = PatternColor(PatternXml(attributes), log);
        QVERIFY(color->HasPattern());

        const QImage image = PaintedImage(*color, path, shift, object);
        for (const QPoint &point : black)
            QVERIFY2(IsBlack(image, point), qPrintable(QStringLiteral("(%1, %2) not filled").arg(point.x()).arg(point.y())));
        for (const QPoint &point : white)
            QVERIFY2(!IsBlack(image, point), qPrintable(QStringLiteral("(%1, %2) filled").arg(point.x()).arg(point.y())));
        // One draw for the whole fill: the cell is drawn once and reused for every tile.
        QCOMPARE(log.draws.load(), 1);
    }

    // Without a factory of its own a pattern draws its cell with the scene's page-object items.
    void DefaultCellItemsAreTheSceneItems()
    {
        DpiScope dpi(OnePixelPerMm);
        // RgbDocument makes the inner path's FillColor resolve to RGB black.
        const auto document = FakeFileManage::Create<RgbDocument>();
        const QSharedPointer<OfdXmlPageBlock> block = OfdXmlPageBlock::Create();
        // The document is set before ParseXml so the parsed colours can look up their colour
        // space.
        block->SetFileManage(document);
        block->ParseXml(ParseXml("<Layer><PathObject ID=\"7\" Boundary=\"0 0 100 100\" Fill=\"true\">"
                                 "<FillColor><Pattern Width=\"10\" Height=\"10\"><CellContent>"
                                 "<PathObject ID=\"500\" Boundary=\"0 0 5 5\" Fill=\"true\" Stroke=\"false\">"
                                 "<FillColor Value=\"0 0 0\"/><AbbreviatedData>M 0 0 L 5 0 L 5 5 L 0 5 C"
                                 "</AbbreviatedData></PathObject></CellContent></Pattern></FillColor>"
                                 "</PathObject></Layer>"),
                        {});
        // The outer PathObject 7 is the only page item; its FillColor holds the pattern.
        const auto path = block->GetPageItems()->first().dynamicCast<OfdPageItemPath>();
        QVERIFY(path && path->FillColor);
        const QImage image = PaintedImage(*path->FillColor, QRectF(0, 0, 100, 100));
        for (const QPoint &point : {QPoint(2, 2), QPoint(12, 12), QPoint(92, 92)})
            QVERIFY2(IsBlack(image, point), qPrintable(QStringLiteral("(%1, %2) not filled").arg(point.x()).arg(point.y())));
        for (const QPoint &point : {QPoint(7, 2), QPoint(2, 7)})
            QVERIFY2(!IsBlack(image, point), qPrintable(QStringLiteral("(%1, %2) filled").arg(point.x()).arg(point.y())));
    }

    void TileRangeAndCulling_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QRectF>("path");
        QTest::addColumn<bool>("clip");
        QTest::addColumn<int>("tiles");
        const QString cell = QStringLiteral("Width=\"30\" Height=\"30\" ");
        const QRectF path(0, 0, 100, 100);
        // a = ceil(100 / 30) = 4: columns and rows -4 to 7, one more each when page-relative.
        QTest::newRow("object-relative, unclipped") << cell << path << false << 12 * 12;
        QTest::newRow("page-relative, unclipped") << cell + "RelativeTo=\"Page\"" << path << false << 13 * 13;
        // Culled to the clip with one cell of margin: -1 to 4.
        QTest::newRow("object-relative, clipped") << cell << path << true << 6 * 6;
        QTest::newRow("page-relative, clipped, not culled") << cell + "RelativeTo=\"Page\"" << path << true << 13 * 13;
        // Steps of 10 are raised to the 30 px width, so the count matches a plain 30 px cell.
        QTest::newRow("width over step") << "Width=\"30\" Height=\"30\" XStep=\"10\" YStep=\"10\"" << path << false
                                         << 12 * 12;
        // Scaling alone leaves the tile count unchanged.
        QTest::newRow("CTM without translation") << cell + "CTM=\"2 0 0 2 0 0\"" << path << false << 12 * 12;
        // A 30 px shift is one cell, adding a column at each end: 14 columns, with the rows still
        // at 12.
        QTest::newRow("CTM translation widens both ends") << cell + "CTM=\"1 0 0 1 30 0\"" << path << false
                                                          << 14 * 12;
        // A shift of -30 adds one column only: 13 x 12.
        QTest::newRow("negative CTM translation widens the end") << cell + "CTM=\"1 0 0 1 -30 0\"" << path << false
                                                                 << 13 * 12;
        // A page-relative pattern of 1 px cells over a huge path: only the cells near
        // the clip are drawn; without a clip, nothing.
        QTest::newRow("page-relative, huge, clipped")
            << "Width=\"1\" Height=\"1\" RelativeTo=\"Page\"" << QRectF(0, 0, 1e6, 1e6) << true << 102 * 102;
        // The clipped row above: 1 px cells over the 100 px clip, plus one cell of margin on each
        // side, give -1 to 100, that is 102 per axis. Without a clip nothing is drawn, and a "too
        // many cells" warning is expected.
        QTest::newRow("page-relative, huge, unclipped")
            << "Width=\"1\" Height=\"1\" RelativeTo=\"Page\"" << QRectF(0, 0, 1e6, 1e6) << false << 0;
        QTest::newRow("object-relative, huge, unclipped")
            << "Width=\"1\" Height=\"1\"" << QRectF(0, 0, 1e6, 1e6) << false << 0;
    }

    void TileRangeAndCulling()
    {
        QFETCH(QString, attributes);
        QFETCH(QRectF, path);
        QFETCH(bool, clip);
        QFETCH(int, tiles);
        DpiScope dpi(OnePixelPerMm);
        ItemLog log;
        const auto color = PatternColor(PatternXml(attributes), log);
        // Only the rows that draw nothing expect the warning; any other warning would fail the
        // test.
        if (tiles == 0)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("too many cells"));

        CountingDevice device;
        // The clip goes on the painter directly and FillWithPattern is told not to add one, so
        // rows without a clip leave the painter unclipped.
        QPainter painter(&device);
        if (clip)
            painter.setClipRect(QRectF(0, 0, 100, 100));
        FillWithPattern(painter, *color, path, path, false);
        QCOMPARE(device.Count(), tiles);
    }

    void NothingDrawnForCellsUnderOnePixel_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<double>("dpi");
        // No Width, Height or steps in the Pattern tag.
        QTest::newRow("no width and no steps") << QString::fromUtf8(PatternXml(QString())) << OnePixelPerMm;
        QTest::newRow("half a pixel") << QString::fromUtf8(PatternXml("Width=\"0.5\" Height=\"10\"")) << OnePixelPerMm;
        // 12.7 DPI is half a pixel per millimetre, so a 1 mm cell is 0.5 px.
        QTest::newRow("one millimetre at a tiny DPI")
            << QString::fromUtf8(PatternXml("Width=\"1\" Height=\"1\"")) << 12.7;
        QTest::newRow("negative lengths") << QString::fromUtf8(PatternXml("Width=\"-10\" Height=\"-10\""))
                                          << OnePixelPerMm;
        // A cell with the right size but no CellContent.
        QTest::newRow("no cell content")
            << "<FillColor><Pattern Width=\"10\" Height=\"10\"/></FillColor>" << OnePixelPerMm;
    }

    void NothingDrawnForCellsUnderOnePixel()
    {
        QFETCH(QString, xml);
        QFETCH(double, dpi);
        DpiScope scope(dpi);
        ItemLog log;
        const auto color = PatternColor(xml.toUtf8(), log);
        QVERIFY(color->HasPattern());
        QVERIFY(IsAllWhite(PaintedImage(*color, QRectF(0, 0, 100, 100))));
        // The factory is never asked, so no cell item is made for a cell that cannot be drawn.
        QCOMPARE(log.Calls(), 0);
    }

    void OversizedCellIsNotRendered()
    {
        DpiScope dpi(OnePixelPerMm);
        ItemLog log;
        // At 1 px per mm, this cell is 12000 px on each side.
        const auto color = PatternColor(PatternXml("Width=\"12000\" Height=\"12000\""), log);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cell too large"));
        QVERIFY(IsAllWhite(PaintedImage(*color, QRectF(0, 0, 100, 100))));
        QCOMPARE(log.draws.load(), 0);
    }

    // Parsed under a print DPI on another thread, painted at two other DPIs in turn.
    void LengthsFollowThePaintingDpi()
    {
        ItemLog log;
        QSharedPointer<OfdTypeColor> color;
        RunOnOtherThread([&] {
            DpiScope printDpi(300);
            color = PatternColor(PatternXml("Width=\"10\" Height=\"10\""), log);
        });
        const QRectF path(0, 0, 100, 100);
        {
            DpiScope dpi(OnePixelPerMm);
            const QImage image = PaintedImage(*color, path);
            QVERIFY(IsBlack(image, {12, 12}));
            QVERIFY(!IsBlack(image, {7, 7}));
            // A second paint at the same DPI leaves draws at 1, so the cell image is reused.
            PaintedImage(*color, path);
            QCOMPARE(log.draws.load(), 1);
        }
        {
            // At 2 px per mm the cell is 20 px, filled over 0..10: (7,7) is black, (12,12) white,
            // and the next cell makes (22,2) black.
            DpiScope dpi(2 * OnePixelPerMm);
            const QImage image = PaintedImage(*color, path);
            QVERIFY(IsBlack(image, {7, 7}));
            QVERIFY(!IsBlack(image, {12, 12}));
            QVERIFY(IsBlack(image, {22, 2}));
            // The new DPI draws the cell exactly once more.
            QCOMPARE(log.draws.load(), 2);
        }
    }

    // Colours parse on pool threads; their cell items are made on the GUI thread at the
    // first paint, once, and a paint on another thread makes none and draws nothing.
    void CellItemsAreMadeOnTheGuiThreadAtFirstPaint()
    {
        DpiScope dpi(OnePixelPerMm);
        ItemLog log;
        QVector<QSharedPointer<OfdTypeColor>> colors(16);
        // All 16 colours share one ItemLog and are parsed in parallel on pool threads.
        QtConcurrent::blockingMap(colors, [&log](QSharedPointer<OfdTypeColor> &color) {
            color = PatternColor(PatternXml("Width=\"10\" Height=\"10\""), log);
        });
        QCOMPARE(log.Calls(), 0);

        // The exact debug message is expected from the paint on the non-GUI thread.
        QTest::ignoreMessage(QtDebugMsg, "[OfdSpecialColor_Pattern::Paint] not drawn off the GUI thread");
        QImage poolImage;
        // Its own thread rather than the pool, so the paint cannot run on the GUI thread while
        // that thread waits.
        RunOnOtherThread([&] {
            DpiScope poolDpi(OnePixelPerMm);
            poolImage = PaintedImage(*colors.first(), QRectF(0, 0, 100, 100));
        });
        QVERIFY(IsAllWhite(poolImage));
        QCOMPARE(log.Calls(), 0);

        // The second round must create no more items: Calls stays at one per colour.
        for (int round = 0; round < 2; ++round) {
            for (const QSharedPointer<OfdTypeColor> &color : colors)
                QVERIFY(IsBlack(PaintedImage(*color, QRectF(0, 0, 100, 100)), {2, 2}));
        }
        QCOMPARE(log.Calls(), colors.size());
        // Every recorded factory call ran on the application's main thread.
        for (QThread *thread : qAsConst(log.threads))
            QCOMPARE(thread, qApp->thread());
    }

    void PageRelativeAnnotationCellsAreReportedEightTimes()
    {
        DpiScope dpi(OnePixelPerMm);
        QStringList warnings;
        // Static because qInstallMessageHandler takes a plain function pointer, so the lambda
        // cannot capture warnings.
        static QStringList *capture = nullptr;
        capture = &warnings;
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtWarningMsg)
                capture->append(text);
        });
        ItemLog log;
        const QRectF path(0, 0, 100, 100);
        // Not reported: an object-relative annotation cell, a page-relative page-content cell.
        PaintedImage(*PatternColor(PatternXml("Width=\"10\" Height=\"10\""), log, 2), path);
        PaintedImage(*PatternColor(PatternXml("Width=\"10\" Height=\"10\" RelativeTo=\"Page\""), log, 0), path);
        const auto watermark = PatternColor(PatternXml("Width=\"10\" Height=\"10\" RelativeTo=\"Page\""), log, 2);
        // Nine paints of the page-relative kind-2 cell, each still filling the far corner (92,92);
        // only eight reports are expected below.
        for (int paint = 0; paint < 9; ++paint)
            QVERIFY(IsBlack(PaintedImage(*watermark, path), {92, 92}));
        // Restored before the checks, so later messages reach the normal handler again.
        qInstallMessageHandler(previous);

        QCOMPARE(warnings.size(), 8);
        // The warning lists the clip, both boundaries, both steps and whether a CTM is set.
        QCOMPARE(warnings.first(), QStringLiteral("[WatermarkPattern] bypass clip culling for page-relative pattern "
                                                  "clip= QRectF(0,0 100x100) boundaryObject= QRectF(0,0 100x100) "
                                                  "boundaryPath= QRectF(0,0 100x100) xStep= 10 yStep= 10 hasCTM= false"));
        // The same eight reports are also written, one line each, to a log file under the home
        // directory, and none goes to the temp directory.
        QFile file(QDir::homePath() + "/.rarevuzur/pelmora_watermark_pattern.log");
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines.first(), QStringLiteral("[WatermarkPattern] bypass clip culling clip=0,0,100,100 "
                                               "boundaryObject=0,0,100,100 boundaryPath=0,0,100,100 xStep=10 "
                                               "yStep=10 hasCTM=0"));
        QVERIFY(!QFile::exists(QDir::tempPath() + "/pelmora_watermark_pattern.log"));
    }

    // As page content reads it: the fill colour of a path object gets the pattern, and
    // the cell objects reach the object's document.
    void PathObjectFillCarriesThePattern()
    {
        const auto document = FakeFileManage::Create();
        const QSharedPointer<OfdXmlPageBlock> block = OfdXmlPageBlock::Create();
        block->SetFileManage(document);
        // This FillColor has both a Pattern and an AxialShd, and the StrokeColor has a Value with
        // an empty Pattern.
        block->ParseXml(ParseXml("<Layer><PathObject ID=\"7\" Boundary=\"0 0 50 50\" Fill=\"true\">"
                                 "<FillColor><Pattern Width=\"10\" Height=\"10\"><CellContent>"
                                 "<PathObject ID=\"900\" Boundary=\"0 0 5 5\"/></CellContent></Pattern>"
                                 "<AxialShd/></FillColor>"
                                 "<StrokeColor Value=\"0 0 0\"><Pattern/></StrokeColor></PathObject></Layer>"),
                        {});
        const auto path = block->GetPageItems()->first().dynamicCast<OfdPageItemPath>();
        QVERIFY(path);
        QVERIFY(path->FillColor->HasPattern());
        // The pattern wins: the shading in the same FillColor is not kept.
        QVERIFY(!path->FillColor->HasShading());
        QVERIFY(!path->StrokeColor->HasPattern());
        // The cell's object ID 900 reached the document: its next ID is past it.
        QVERIFY(document->PeekObjectId() > 900);
    }

};

OFD_TEST_MAIN(TestOfdSpecialColorPattern)
#include "tst_ofdspecialcolorpattern.moc"
