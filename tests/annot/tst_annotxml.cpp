/*
 * Tests how annotation graphics items write themselves as OFD annotation XML and how that XML
 * reads back. The screen DPI is fixed at 96 before any slot, so Mm() conversions and the
 * millimetre values written into attributes are predictable. Each shape is drawn in pixels through
 * BeginDraw and UpdateDraw, and CreateAnnotNode produces its node. The AnnotParseBack helpers then
 * parse that node into model objects, whose Appearance, PathObject and attributes are compared as
 * exact strings. The highlight also goes through GraphicsItemLayerManage to check that it rebuilds
 * as an item.
 */
#include "annot/OfdGraphicsAnnotArrow.h"
#include "annot/OfdGraphicsAnnotEllipse.h"
#include "annot/OfdGraphicsAnnotLine.h"
#include "annot/OfdGraphicsAnnotRect.h"
#include "annot/QGraphicsAnnotTextLine.h"
#include "annot/QGraphicsTextHighlight.h"
#include "core/DpiScope.h"
#include "core/OfdUnits.h"
#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlAnnotAppearance.h"
#include "model/OfdXmlAnnotation.h"
#include "support/AnnotParseBack.h"
#include "support/OfdPackageBuilder.h"
#include "support/OpenedDocument.h"
#include "support/TestMain.h"
#include "view/GraphicsItemLayerManage.h"
#include "view/OfdPageScene.h"

#include <memory>

namespace {

// Returns the PathObject inside the annot node's Appearance element.
XmlNodePtr PathObjectOf(const QSharedPointer<OfdXmlAnnot> &annot)
{
    return annot->GetNode()->GetGrandchild(QStringLiteral("Appearance"), QStringLiteral("PathObject"));
}

// Converts millimetres to scene pixels with the current PixelsPerMm, which is about 3.78 at 96
// dpi.
QPointF Mm(double x, double y)
{
    return QPointF(x * PixelsPerMm(), y * PixelsPerMm());
}

} // namespace

class TestAnnotXml : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Set once, before any slot, so the results do not depend on the test machine's screen.
        DpiScope::SetScreenDpi(96);
    }

    void LineEnvelope()
    {
        OfdGraphicsAnnotLine line;
        line.SetAnnotId(40);
        line.SetColor(QColor(0, 128, 255));
        line.SetLineWidth(float(0.5 * PixelsPerMm()));
        line.BeginDraw(Mm(10, 20));
        line.UpdateDraw(true, Mm(30, 20));
        const XmlNodePtr node = line.CreateAnnotNode();
        QVERIFY(node);
        // The schema has the boundary on the Appearance, none on the Annot.
        QVERIFY(node->GetAttribute("Boundary").isNull());
        // The box grows by the 0.5 mm line width on every side. From (10,20) to (30,20) that gives
        // x = 9.5, y = 19.5, width 20 + 2·0.5 = 21 and height 0 + 2·0.5 = 1.
        QCOMPARE(node->GetChild("Appearance")->GetAttribute("Boundary"), QString("9.5 19.5 21 1"));
        const QSharedPointer<OfdXmlAnnotation> file = ParseAnnotationBack(node);
        QVERIFY(file);
        const QSharedPointer<OfdXmlAnnot> annot = file->GetAnnots().first();
        QCOMPARE(annot->GetType(), QString("Path"));
        QCOMPARE(annot->GetSubtype(), QString("Line"));
        QCOMPARE(annot->GetID(), QString("40"));
        QVERIFY(annot->IsVisible());
        const XmlNodePtr path = PathObjectOf(annot);
        QVERIFY(path);
        // The PathObject uses coordinates relative to that box. Its boundary starts at 0 0 with
        // the same size, and the path's end points sit 0.5 inside it.
        QCOMPARE(path->GetAttribute("Boundary"), QString("0 0 21 1"));
        // The line width is written in millimetres, not pixels.
        QCOMPARE(path->GetAttribute("LineWidth"), QString("0.5"));
        QCOMPARE(path->GetChild("StrokeColor")->GetAttribute("Value"), QString("0 128 255"));
        QCOMPARE(path->GetChild("AbbreviatedData")->GetText(), QString("M 0.5 0.5 L 20.5 0.5"));
    }

    void LeftEdgeRaisedToZero()
    {
        OfdGraphicsAnnotLine line;
        line.SetLineWidth(float(0.5 * PixelsPerMm()));
        line.BeginDraw(Mm(0.2, 20));
        line.UpdateDraw(true, Mm(30, 20));
        // Starting at x = 0.2 would put the left edge at −0.3. It is raised to 0 while the right
        // edge stays at 30 + 0.5, so the width is 30.5.
        QCOMPARE(line.CreateAnnotNode()->GetChild("Appearance")->GetAttribute("Boundary"), QString("0 19.5 30.5 1"));
    }

    // Appearance objects take their IDs from the document's counter, not annotId + 1,
    // which the counter hands to the next annotation.
    void AppearanceIdsFromTheDocument()
    {
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(OfdPackageBuilder::Minimal().Build());
        QVERIFY(document);
        OfdPageScene scene;
        scene.SetOfdFileManage(document);
        OfdGraphicsAnnotRect rect;
        rect.SetAnnotId(document->NewObjectId());
        // The scene holds the document set above; the rectangle is expected to take its object IDs
        // from that document's counter.
        rect.SetPageScene(&scene);
        rect.BeginDraw(Mm(10, 10));
        rect.UpdateDraw(true, Mm(20, 20));
        const QString objectId = PathObjectOf(ParseAnnotBack(rect.CreateAnnotNode()))->GetAttribute("ID");
        // With annot ID n, the PathObject gets n + 1 and the counter's next value is n + 2, so
        // writing the node used up one ID from the document.
        QCOMPARE(objectId.toInt(), rect.GetAnnotId() + 1);
        QCOMPARE(document->NewObjectId(), rect.GetAnnotId() + 2);
    }

    void RectangleEitherDirection()
    {
        OfdGraphicsAnnotRect forward;
        forward.SetLineWidth(float(PixelsPerMm()));
        forward.BeginDraw(Mm(10, 10));
        forward.UpdateDraw(true, Mm(20, 30));
        OfdGraphicsAnnotRect backward;
        backward.SetLineWidth(float(PixelsPerMm()));
        backward.BeginDraw(Mm(20, 30));
        backward.UpdateDraw(true, Mm(10, 10));
        const QString path = PathObjectOf(ParseAnnotBack(forward.CreateAnnotNode()))
                                 ->GetChild("AbbreviatedData")->GetText();
        QCOMPARE(PathObjectOf(ParseAnnotBack(backward.CreateAnnotNode()))
                     ->GetChild("AbbreviatedData")->GetText(),
                 path);
        // Both drag directions give the same path. With a 1 mm width the box starts at 9 mm, so x
        // edges 10 and 20 become 1 and 11, and y edges 10 and 30 become 1 and 21.
        QVERIFY(path.startsWith("M 1 1 L 1 21 L 11 21 L 11 1 C"));
    }

    void ShapeKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("subtype");
        QTest::addColumn<QString>("pathStart");
        // The kind numbers go to CreateAnnotItem; the ellipse's path prints its coordinates with
        // six decimals.
        QTest::newRow("line") << 1 << "Line" << "M ";
        QTest::newRow("arrow") << 2 << "Arrow" << "M ";
        QTest::newRow("rectangle") << 3 << "Rectangle" << "M ";
        QTest::newRow("ellipse") << 4 << "Ellipse" << "M 1.000000 ";
    }

    void ShapeKinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, subtype);
        QFETCH(QString, pathStart);
        std::unique_ptr<OfdGraphicsAnnot> shape(CreateAnnotItem(kind));
        shape->SetLineWidth(float(PixelsPerMm()));
        shape->SetColor(QColor(10, 20, 30));
        shape->BeginDraw(Mm(40, 50));
        shape->UpdateDraw(true, Mm(60, 70));
        shape->setPos(Mm(5, 5));
        const QSharedPointer<OfdXmlAnnotation> file = ParseAnnotationBack(shape->CreateAnnotNode());
        QVERIFY(file);
        const QSharedPointer<OfdXmlAnnot> annot = file->GetAnnots().first();
        QCOMPARE(annot->GetSubtype(), subtype);
        const XmlNodePtr path = PathObjectOf(annot);
        QCOMPARE(path->GetChild("StrokeColor")->GetAttribute("Value"), QString("10 20 30"));
        QVERIFY(path->GetChild("AbbreviatedData")->GetText().startsWith(pathStart));
        // The item position counts; the arrow's barbs widen its box.
        if (kind != 2)
            QCOMPARE(annot->GetAppearance()->GetBoundary(), QString("44 54 22 22"));
    }

    // Markups come back through the layer manager as the same kind with the same rows
    // and colour; a hidden one stays hidden.
    void MarkupRoundTrip_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("highlight") << 10;
        QTest::newRow("squiggly") << 11;
        QTest::newRow("underline") << 12;
        QTest::newRow("strike-out") << 13;
    }

    void MarkupRoundTrip()
    {
        QFETCH(int, kind);
        std::unique_ptr<OfdGraphicsAnnot> markup(CreateAnnotItem(kind));
        markup->SetAnnotId(77);
        markup->SetColor(QColor(0, 200, 0));
        markup->SetAnnotVisible(false);
        const QList<QRectF> rects{QRectF(Mm(10, 10), Mm(40, 16)), QRectF(Mm(10, 20), Mm(30, 26))};
        markup->SetTextRect(rects);
        const XmlNodePtr node = markup->CreateAnnotNode();
        QVERIFY(node);
        // A hidden markup is written with Visible="false".
        QCOMPARE(node->GetAttribute("Visible"), QString("false"));
        const QSharedPointer<OfdXmlAnnotation> file = ParseAnnotationBack(node);
        QVERIFY(file);

        // Only the highlight is rebuilt through the layer manager; for the other kinds the test
        // checks only the stroke colour of the written line.
        if (kind != AnnotKindHighlight) {
            // Text lines are written as their lines, which read back as appearance objects.
            QCOMPARE(PathObjectOf(file->GetAnnots().first())->GetChild("StrokeColor")->GetAttribute("Value"),
                     QString("0 200 0"));
            return;
        }
        OfdPageScene scene;
        GraphicsItemLayerManage layers;
        layers.SetScene(&scene);
        layers.ParseAnnot(file);
        QCOMPARE(layers.GetAnnotItems().size(), 1);
        // The cast checks that the rebuilt item is the same highlight type, not just some annot
        // item.
        auto *rebuilt = dynamic_cast<QGraphicsTextHighlight *>(layers.GetAnnotItems().first());
        QVERIFY(rebuilt);
        QCOMPARE(rebuilt->GetAnnotId(), 77);
        QCOMPARE(rebuilt->GetMarkColor(), QColor(0, 200, 0));
        QVERIFY(!rebuilt->IsAnnotVisible());
        const QList<QRectF> rows = static_cast<QGraphicsTextHighlight *>(markup.get())->GetRows();
        QCOMPARE(rebuilt->GetRows().size(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            // The x and bottom of each row are compared within 0.01 px, since the rows pass
            // through millimetre text in the XML and back.
            QVERIFY(std::abs(rebuilt->GetRows().at(i).x() - rows.at(i).x()) < 0.01);
            QVERIFY(std::abs(rebuilt->GetRows().at(i).bottom() - rows.at(i).bottom()) < 0.01);
        }
    }

    void EmptyMarkupIsNotWritten()
    {
        QGraphicsTextHighlight highlight;
        // The expected warning is declared before the call that logs it; the test fails if that
        // warning never appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("inputRectCount: 0"));
        highlight.SetTextRect({});
        // A markup with no text rectangles produces no node at all.
        QVERIFY(!highlight.CreateAnnotNode());
        QGraphicsAnnotTextLine underline(AnnotKindUnderline);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("inputRectCount: 0"));
        underline.SetTextRect({});
        QVERIFY(!underline.CreateAnnotNode());
    }
};

OFD_TEST_MAIN(TestAnnotXml)
#include "tst_annotxml.moc"
