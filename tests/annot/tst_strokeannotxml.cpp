/*
 * Checks that drawn stroke annotations survive being written as OFD annotation XML. Each one is
 * built from millimetres converted to pixels at 96 dpi, written by CreateAnnotNode and parsed back
 * through ParseAnnotBack. Its type, subtype, ID, appearance boundary and single path object are
 * then compared with what was drawn. The path's operators are read back as letters and as end
 * points shifted by the boundary's top-left, so the comparison happens in page millimetres. A
 * second test writes several annotations into one in-memory package, opens it with OfdToImage and
 * looks for ink on the rendered page.
 */
#include "annot/OfdGraphicsAnnotCloud.h"
#include "annot/StrokeDrawing.h"
#include "core/DpiScope.h"
#include "core/OfdUnits.h"
#include "model/OfdPageItemPath.h"
#include "model/OfdTypeColor.h"
#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlAnnotAppearance.h"
#include "model/OfdXmlAnnotation.h"
#include "model/OfdXmlPageBlock.h"
#include "print/OfdToImage.h"
#include "support/AnnotParseBack.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"
#include "view/OfdPageScene.h"

#include <QLineF>
#include <QPainter>

#include <cmath>

namespace {

using namespace StrokeDrawing;

// Red 0 on a white page is what Inked looks for. RoundTrip expects the same three components in
// the written stroke colour.
const QColor annotColor(0, 0, 200);

QPointF Mm(double x, double y)
{
    // Converts page millimetres to scene pixels; at 96 dpi one millimetre is 96 / 25.4 ≈ 3.78
    // pixels.
    return QPointF(x * PixelsPerMm(), y * PixelsPerMm());
}

Points MmToPixels(const Points &millimetres)
{
    Points pixels;
    for (const QPointF &point : millimetres)
        pixels.append(Mm(point.x(), point.y()));
    return pixels;
}

// An annotation of the kind through the vertices (millimetres), 0.5 mm wide, as drawn.
std::unique_ptr<OfdGraphicsAnnot> DrawnAnnot(int kind, const Points &verticesMm, int id)
{
    // Vertices are given in millimetres but annotations are built in pixels, so they are converted
    // first. The 0.5 mm width comes out as about 1.89 pixels.
    auto annot = Build(kind, MmToPixels(verticesMm));
    annot->SetAnnotId(id);
    annot->SetColor(annotColor);
    annot->SetLineWidth(float(0.5 * PixelsPerMm()));
    return annot;
}

QString PageAnnotXml(const QString &annots)
{
    // Wraps the joined annotation elements in one PageAnnot root in the OFD namespace. This is the
    // text stored as the page's annotation file.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<ofd:PageAnnot xmlns:ofd=\"%1\">%2</ofd:PageAnnot>")
        .arg(OfdPackageBuilder::OfdNamespace, annots);
}

QString ElementXml(const XmlNodePtr &node)
{
    // Each node serialises as a whole document, so its leading XML declaration is cut and several
    // elements can be joined inside one root. Text without a declaration passes through unchanged.
    QString xml = node->ToXml();
    xml.remove(QRegularExpression(QStringLiteral("^<\\?xml[^>]*\\?>\\s*")));
    return xml;
}

QSharedPointer<OfdPageItemPath> AppearancePath(const QSharedPointer<OfdXmlAnnot> &annot)
{
    // Returns null unless the appearance holds a page block with exactly one page object and that
    // object is a path. dynamicCast gives null for any other object type.
    const QSharedPointer<OfdXmlPageBlock> block = annot->GetAppearance()->GetPageBlock();
    const QSharedPointer<OfdPageObjectList> objects = block ? block->GetPageItems() : nullptr;
    if (!objects || objects->size() != 1)
        return nullptr;
    return objects->first().dynamicCast<OfdPageItemPath>();
}

QRectF ParseRectText(const QString &text)
{
    // Boundary text is four space-separated numbers: x, y, width and height. Any other count gives
    // a null rect.
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return QRectF();
    return QRectF(parts.at(0).toDouble(), parts.at(1).toDouble(), parts.at(2).toDouble(), parts.at(3).toDouble());
}

bool NearPoint(const QPointF &a, const QPointF &b)
{
    // Uses a tolerance of 0.001 in whatever unit both points share; the tests pass millimetres.
    return QLineF(a, b).length() < 1e-3;
}

bool NearRect(const QRectF &a, const QRectF &b)
{
    // Matching within tolerance at two opposite corners means the same position and size.
    return NearPoint(a.topLeft(), b.topLeft()) && NearPoint(a.bottomRight(), b.bottomRight());
}

// Where the path's operators put their end points, back on the page.
Points EndPoints(const OfdPageItemPath &path, quint32 code, const QPointF &origin)
{
    // Path operands are stored relative to the boundary's top-left, so origin is added back. The
    // last two operands are the end point of every operator that has one, and an operator with
    // fewer than two, such as a close, is skipped.
    Points points;
    for (const OfdPathCommand &command : path.PathCommands) {
        const int n = command.MmOperands.size();
        if (command.Command == code && n >= 2)
            points.append(QPointF(command.MmOperands.at(n - 2), command.MmOperands.at(n - 1)) + origin);
    }
    return points;
}

QString Letters(const OfdPageItemPath &path)
{
    // Command values index this table directly, so each must lie from 0 to 7. The letters match
    // the expected strings in RoundTrip's table, such as MLLC for the polygon.
    static const char codes[] = " SMLQBAC";
    QString letters;
    for (const OfdPathCommand &command : path.PathCommands)
        letters += QLatin1Char(codes[command.Command]);
    return letters;
}

QRectF BoundsOf(const Points &points)
{
    // Returns the axis-aligned bounds of the points; empty input gives an empty rect.
    return QPolygonF(points.toVector()).boundingRect();
}

// A 100 x 80 mm page without content and the annotation file with the elements.
QByteArray PackageWithAnnots(const QString &annots)
{
    // Document.xml gives the page a 100 x 80 mm physical box and names the annotation index. The
    // index maps page ID 1 to Page_0/Annot_0.xml, which receives the elements, and the page
    // content is a single empty body layer.
    const QString ns = OfdPackageBuilder::OfdNamespace;
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    builder.SetXml("Doc_0/Document.xml",
                   QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ofd:Document xmlns:ofd=\"%1\">"
                                  "<ofd:CommonData><ofd:MaxUnitID>200</ofd:MaxUnitID>"
                                  "<ofd:PageArea><ofd:PhysicalBox>0 0 100 80</ofd:PhysicalBox></ofd:PageArea>"
                                  "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes></ofd:CommonData>"
                                  "<ofd:Pages>%2</ofd:Pages><ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>"
                                  "</ofd:Document>")
                       .arg(ns, OfdPackageBuilder::PageEntry(1, 0)));
    builder.SetXml("Doc_0/Pages/Page_0/Content.xml",
                   QStringLiteral("<ofd:Page xmlns:ofd=\"%1\"><ofd:Content><ofd:Layer ID=\"2\" Type=\"Body\"/>"
                                  "</ofd:Content></ofd:Page>")
                       .arg(ns));
    builder.SetXml("Doc_0/Annots/Annotations.xml",
                   QStringLiteral("<ofd:Annotations xmlns:ofd=\"%1\"><ofd:Page PageID=\"1\">"
                                  "<ofd:FileLoc>Page_0/Annot_0.xml</ofd:FileLoc></ofd:Page></ofd:Annotations>")
                       .arg(ns));
    builder.SetXml("Doc_0/Annots/Page_0/Annot_0.xml", PageAnnotXml(annots));
    return builder.Build();
}

// Ink at the point or a pixel next to it: page painting may round a thin line's position.
bool Inked(const QImage &image, const QPointF &mm)
{
    // Converts the millimetre point to a pixel and looks at the 3 x 3 block around it. The
    // annotation colour has red 0 and the white page has red 255, so red below 128 means ink.
    const QPoint centre = Mm(mm.x(), mm.y()).toPoint();
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (image.pixelColor(centre + QPoint(dx, dy)).red() < 128)
                return true;
        }
    }
    return false;
}

} // namespace

class TestStrokeAnnotXml : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        DpiScope::SetScreenDpi(96);
    }

    // Written and read back by the model's annotation parser: the same kind, boundary,
    // colour, width and points.
    void RoundTrip_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("subtype");
        QTest::addColumn<Points>("vertices");
        QTest::addColumn<QString>("letters");
        QTest::addColumn<double>("margin");
        // The open kinds write a move and two lines, and the polygon adds a close. The cloud's
        // letters column is never compared, because its branch below returns on its own checks.
        const Points vertices{QPointF(10, 10), QPointF(40, 12), QPointF(35, 30)};
        QTest::newRow("pen") << 5 << "Stamp" << "Tablet" << vertices << "MLL" << 0.5;
        QTest::newRow("polyline") << 7 << "Path" << "Polyline" << vertices << "MLL" << 0.5;
        QTest::newRow("polygon") << 8 << "Path" << "Polygon" << vertices << "MLLC" << 0.5;
        // 30-pixel scallops bulge 1.79 mm at 96 dpi, beyond the usual extra millimetre.
        QTest::newRow("cloud") << 9 << "Path" << "Cloud" << vertices << "" << 0.5 + 0.225 * 30 * MmPerPixel();
        // Near the page's edge the boundary stops at 0 (the item stands 5 mm in).
        QTest::newRow("polyline at the edge") << 7 << "Path" << "Polyline"
                                              << Points{QPointF(-4.8, 10), QPointF(20, -4.9)} << "ML" << 0.5;
    }

    void RoundTrip()
    {
        QFETCH(int, kind);
        QFETCH(QString, type);
        QFETCH(QString, subtype);
        QFETCH(Points, vertices);
        QFETCH(QString, letters);
        QFETCH(double, margin);
        auto annot = DrawnAnnot(kind, vertices, 40);
        // The item position counts.
        annot->setPos(Mm(5, 5));
        // onPage holds the vertices where the page sees them, 5 mm in on both axes.
        Points onPage;
        for (const QPointF &vertex : vertices)
            onPage.append(vertex + QPointF(5, 5));
        // The node comes from the graphics item and is read back by the model's parser, so the
        // checks below see only what reached the XML.
        const QSharedPointer<OfdXmlAnnot> back = ParseAnnotBack(annot->CreateAnnotNode());
        QVERIFY(back);
        QCOMPARE(back->GetType(), type);
        QCOMPARE(back->GetSubtype(), subtype);
        QCOMPARE(back->GetID(), QString("40"));
        QVERIFY(back->IsVisible());

        // The expected boundary is the vertices' bounds plus the row's margin on each side, cut
        // off at the page's left and top. For the edge row the vertices land at (0.2, 15) and (25,
        // 0.1), so left 0.2 - 0.5 and top 0.1 - 0.5 both clamp to 0.
        QRectF expected = BoundsOf(onPage).adjusted(-margin, -margin, margin, margin);
        expected.setLeft(std::max(expected.left(), 0.0));
        expected.setTop(std::max(expected.top(), 0.0));
        const QRectF boundary = ParseRectText(back->GetAppearance()->GetBoundary());
        QVERIFY2(NearRect(boundary, expected), qPrintable(back->GetAppearance()->GetBoundary()));
        // The boundary sits on the appearance only; the annotation element has none of its own.
        QVERIFY(back->GetNode()->GetAttribute("Boundary").isNull());
        // Readers clip the appearance to it: it holds the painted outline with its line, as
        // far as that lies on the page.
        const double halfLine = 0.25;
        // Takes the painted path's bounds in scene pixels and converts them to millimetres. They
        // are then widened by half the 0.5 mm line and cut to the page's positive quadrant before
        // the containment test.
        const QRectF painted = RectPxToMm(annot->mapRectToScene(Strokes(annot)->GetPath().boundingRect()));
        QVERIFY(boundary.contains(
            painted.adjusted(-halfLine, -halfLine, halfLine, halfLine).intersected(QRectF(0, 0, 1000, 1000))));

        const QSharedPointer<OfdPageItemPath> path = AppearancePath(back);
        QVERIFY(path);
        QVERIFY(path->Stroke);
        QVERIFY(!path->Fill);
        // The width is written in millimetres, 0.5 as drawn.
        QVERIFY(std::abs(path->LineWidth - 0.5) < 1e-6);
        QVERIFY(path->StrokeColor);
        // The colour is written as its three components, the same as annotColor.
        QCOMPARE(path->StrokeColor->Value, (QVector<float>{0, 0, 200}));
        // Operands are relative to the boundary, so its top-left turns them back into page
        // positions.
        const QPointF origin = boundary.topLeft();
        // There is exactly one move, at the first vertex, so the outline is one connected subpath.
        QCOMPARE(EndPoints(*path, OfdPathCommand::Move, origin).size(), 1);
        QVERIFY(NearPoint(EndPoints(*path, OfdPathCommand::Move, origin).first(), onPage.first()));
        if (kind != AnnotKindCloud) {
            QCOMPARE(Letters(*path), letters);
            // Each line ends at the next vertex in drawing order. The polygon's close has no
            // operands and adds no entry.
            const Points lines = EndPoints(*path, OfdPathCommand::Line, origin);
            for (int i = 1; i < onPage.size(); ++i)
                QVERIFY(NearPoint(lines.at(i - 1), onPage.at(i)));
            return;
        }
        // The cloud's scallops run through every vertex and back to the first, one
        // Bezier per 30 pixels of edge.
        const Points ends = EndPoints(*path, OfdPathCommand::Cubic, origin);
        int scallops = 0;
        int found = 0;
        // The loop visits every edge, the closing one from the last vertex back to the first
        // included. The first edge, (10, 10) to (40, 12) mm, is about 30.07 mm or 113.6 pixels
        // long, giving ceil(3.79) = 4 scallops.
        for (int i = 0; i < onPage.size(); ++i) {
            const QPointF from = onPage.at(i);
            const QPointF to = onPage.at((i + 1) % onPage.size());
            scallops += int(std::ceil(QLineF(from, to).length() * PixelsPerMm() / 30));
            // found only moves forward, so the vertices must appear among the scallop ends in
            // drawing order.
            while (found < ends.size() && !NearPoint(ends.at(found), to))
                ++found;
            QVERIFY(found < ends.size());
        }
        // The total equals the sum of the per-edge counts, so there is no Bezier besides the
        // scallops.
        QCOMPARE(ends.size(), scallops);
        QVERIFY(NearPoint(ends.last(), onPage.first()));
        QVERIFY(Letters(*path).endsWith("BC"));
    }

    // Nothing that would need a boundary from no points is written.
    void TooShortIsNotWritten_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Points>("points");
        // Each row has too few distinct points for its kind: a pen press and release at one point,
        // a single polyline vertex, or two vertices for a closed kind.
        QTest::newRow("pen click") << 5 << Points{QPointF(10, 10), QPointF(10, 10)};
        QTest::newRow("one-vertex polyline") << 7 << Points{QPointF(10, 10)};
        QTest::newRow("two-vertex polygon") << 8 << Points{QPointF(10, 10), QPointF(20, 20)};
        QTest::newRow("two-vertex cloud") << 9 << Points{QPointF(10, 10), QPointF(20, 20)};
    }

    void TooShortIsNotWritten()
    {
        QFETCH(int, kind);
        QFETCH(Points, points);
        // CreateAnnotNode returns a null node for each of these.
        QVERIFY(!Build(kind, points)->CreateAnnotNode());
    }

    // Saved annotations of these kinds come back through their appearance: the page shows
    // the outlines, the cloud's scallop tips included, and no fill.
    void ShownFromTheFile()
    {
        // Four annotations in millimetres, placed apart on the 100 x 80 page so each check below
        // looks at only one of them.
        const QList<std::pair<int, Points>> drawn{
            {AnnotKindPolyline, {QPointF(10, 10), QPointF(40, 10), QPointF(40, 30)}},
            {AnnotKindPolygon, {QPointF(50, 10), QPointF(80, 10), QPointF(80, 30)}},
            {AnnotKindCloud, {QPointF(10, 45), QPointF(40, 45), QPointF(40, 70), QPointF(10, 70)}},
            {AnnotKindPen, {QPointF(55, 50), QPointF(70, 50), QPointF(85, 50), QPointF(90, 60)}}};
        QString annots;
        int id = 100;
        // id += 2 runs before each use, so the IDs written are 102, 104, 106 and 108.
        for (const auto &entry : drawn)
            annots += ElementXml(DrawnAnnot(entry.first, entry.second, id += 2)->CreateAnnotNode());
        OfdToImage toImage;
        QVERIFY(toImage.ParseOfdData(PackageWithAnnots(annots), 0));
        const QSharedPointer<OfdPageScene> scene = toImage.GetPageScene(0);
        QVERIFY(scene);
        // The image is page-sized, with one pixel per scene unit.
        QImage image(QSize(int(scene->GetPageWidth()), int(scene->GetPageHeight())), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene->render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())),
                      QRectF(0, 0, scene->GetPageWidth(), scene->GetPageHeight()));
        // Ends painting before the image's pixels are read.
        painter.end();

        // (25, 10) and (40, 20) lie on the polyline's two segments. (25, 20) is the midpoint of
        // the closing edge from (40, 30) to (10, 10) that the polyline does not have.
        QVERIFY(Inked(image, QPointF(25, 10)));
        QVERIFY(Inked(image, QPointF(40, 20)));
        QVERIFY(!Inked(image, QPointF(25, 20)));
        // (65, 20) is the midpoint of the polygon's closing edge from (80, 30) to (50, 10). (75,
        // 15) lies inside the triangle, so ink there would mean a fill.
        QVERIFY(Inked(image, QPointF(65, 20)));
        QVERIFY(!Inked(image, QPointF(75, 15)));
        // The top edge runs back from (40, 45): its first scallop peaks 15 pixels along it,
        // 6.75 pixels above.
        QVERIFY(Inked(image, QPointF(40 - 15 * MmPerPixel(), 45 - 6.75 * MmPerPixel())));
        // (25, 57) is inside the cloud, away from every edge.
        QVERIFY(!Inked(image, QPointF(25, 57)));
        // The four pen points make one Bezier from (55, 50) to (90, 60) that stays near y 50 over
        // its first stretch. So (62.5, 50) is on it, and (62.5, 55) is 5 mm off.
        QVERIFY(Inked(image, QPointF(62.5, 50)));
        QVERIFY(!Inked(image, QPointF(62.5, 55)));
    }
};

OFD_TEST_MAIN(TestStrokeAnnotXml)
#include "tst_strokeannotxml.moc"
