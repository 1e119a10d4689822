#include "support/CreatedPackageCheck.h"
#include "support/OfdPackageBuilder.h"
#include "support/RenderedPage.h"
#include "support/SchemaRules.h"
#include "support/TestMain.h"

#include "creator/ExportPageItem.h"
#include "creator/ExportPageList.h"
#include "creator/ExportResult.h"
#include "creator/OfdPageExportJob.h"

#include <QtTest>

// Copied pages keep their template where the original put it: the TemplatePage's ZOrder and
// Name, the page's Template reference ahead of its content, and, on a turned page that
// carries the template's layers itself, those layers under (Background) or over (Foreground)
// the page's own. Another reader draws the content over a background template.
namespace {

const QString PagePart = QStringLiteral("Doc_0/Pages/Page_0/Content.xml");
const QColor Grey(128, 128, 128);
const QColor Red(255, 0, 0);

// A 100 x 60 mm page: the template's grey band 30..60 x 15..25 mm, the page's red box
// 40..80 x 10..30 mm over part of it. The page's reference names no ZOrder: the TemplatePage's holds.
QByteArray Document(const QString &zOrder)
{
    const QString document = QStringLiteral(
        "<ofd:CommonData><ofd:MaxUnitID>60</ofd:MaxUnitID>"
        "<ofd:PageArea><ofd:PhysicalBox>0 0 100 60</ofd:PhysicalBox></ofd:PageArea>"
        "<ofd:TemplatePage ID=\"3\" Name=\"底图\" ZOrder=\"%1\" BaseLoc=\"Tpls/Tpl_0/Content.xml\"/></ofd:CommonData>"
        "<ofd:Pages><ofd:Page ID=\"10\" BaseLoc=\"Pages/Page_0/Content.xml\"/></ofd:Pages>").arg(zOrder);
    const QString band = QStringLiteral(
        "<ofd:Content><ofd:Layer ID=\"40\"><ofd:PathObject ID=\"41\" Boundary=\"30 15 30 10\" Fill=\"true\" Stroke=\"false\">"
        "<ofd:FillColor Value=\"128 128 128\"/><ofd:AbbreviatedData>M 0 0 L 30 0 L 30 10 L 0 10 C</ofd:AbbreviatedData>"
        "</ofd:PathObject></ofd:Layer></ofd:Content>");
    const QString page = QStringLiteral(
        "<ofd:Template TemplateID=\"3\"/><ofd:Area><ofd:PhysicalBox>0 0 100 60</ofd:PhysicalBox></ofd:Area>"
        "<ofd:Content><ofd:Layer ID=\"20\"><ofd:PathObject ID=\"21\" Boundary=\"40 10 40 20\" Fill=\"true\" Stroke=\"false\">"
        "<ofd:FillColor Value=\"255 0 0\"/><ofd:AbbreviatedData>M 0 0 L 40 0 L 40 20 L 0 20 C</ofd:AbbreviatedData>"
        "</ofd:PathObject></ofd:Layer></ofd:Content>");
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    builder.SetXml(QStringLiteral("Doc_0/Document.xml"), OfdPackageBuilder::Part(QStringLiteral("Document"), document));
    builder.RemoveEntry(QStringLiteral("Doc_0/PublicRes.xml"));
    builder.SetXml(QStringLiteral("Doc_0/Tpls/Tpl_0/Content.xml"), OfdPackageBuilder::Part(QStringLiteral("Page"), band));
    builder.SetXml(PagePart, OfdPackageBuilder::Part(QStringLiteral("Page"), page));
    return builder.Build();
}

QByteArray Export(const QByteArray &source, int rotation)
{
    auto list = QSharedPointer<ExportPageList>::create();
    auto item = QSharedPointer<ExportPageItem>::create();
    item->packageBytes = source;
    item->docKey = 1;
    item->rotation = rotation;
    list->pages.append(item);
    OfdPageExportJob job;
    return job.Run(list, QString())->data;
}

// The colour drawn at a point of the page given in millimetres.
QColor ColourAt(const QImage &page, double pageWidthMm, const QPointF &mm)
{
    const double scale = page.width() / pageWidthMm;
    return page.pixelColor(int(mm.x() * scale), int(mm.y() * scale));
}

bool Near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 && qAbs(a.blue() - b.blue()) < 12;
}

// The names of the layers' first object colours, bottom to top.
QStringList LayerColours(const XmlNodePtr &page)
{
    QStringList colours;
    const XmlNodePtr content = page->GetChild(QStringLiteral("Content"));
    for (const XmlNodePtr &layer : content ? content->GetChildrenByName(QStringLiteral("Layer")) : XmlNodeList()) {
        const XmlNodePtr fill = layer->FindDescendant(QStringLiteral("FillColor"), XmlSearchDepth::Any());
        colours << (fill ? fill->GetAttribute(QStringLiteral("Value")) : QString());
    }
    return colours;
}

} // namespace

class TestTemplateZOrder : public QObject
{
    Q_OBJECT

private slots:
    void ExportKeepsTheTemplatesPlace_data()
    {
        QTest::addColumn<QString>("zOrder");
        QTest::addColumn<int>("rotation");
        QTest::newRow("background") << QStringLiteral("Background") << 0;
        QTest::newRow("foreground") << QStringLiteral("Foreground") << 0;
        QTest::newRow("background, turned") << QStringLiteral("Background") << 90;
        QTest::newRow("foreground, turned") << QStringLiteral("Foreground") << 90;
    }
    void ExportKeepsTheTemplatesPlace()
    {
        QFETCH(QString, zOrder);
        QFETCH(int, rotation);
        const QByteArray original = Document(zOrder);
        const QByteArray saved = Export(original, rotation);
        QVERIFY(!saved.isEmpty());
        QCOMPARE(SchemaRules::NewProblems(original, saved), QStringList());
        const XmlNodePtr page = CreatedPackageCheck::EntryTree(saved, PagePart);
        QVERIFY(page);
        if (rotation == 0) {
            // The reference stays ahead of the content, and its template keeps the ZOrder and Name.
            QCOMPARE(page->GetChildren().first()->GetName(), QStringLiteral("Template"));
            const XmlNodePtr document = CreatedPackageCheck::EntryTree(saved, QStringLiteral("Doc_0/Document.xml"));
            const XmlNodePtr templatePage =
                document->GetChild(QStringLiteral("CommonData"))->GetChild(QStringLiteral("TemplatePage"));
            QVERIFY(templatePage);
            QCOMPARE(templatePage->GetAttribute(QStringLiteral("ZOrder")), zOrder);
            QCOMPARE(templatePage->GetAttribute(QStringLiteral("Name")), QStringLiteral("底图"));
        } else {
            // The page draws the template's layer itself, on the side its ZOrder says.
            const QStringList below = {QStringLiteral("128 128 128"), QStringLiteral("255 0 0")};
            const QStringList above = {below.last(), below.first()};
            QCOMPARE(LayerColours(page), zOrder == QLatin1String("Background") ? below : above);
        }
        if (zOrder != QLatin1String("Background"))
            return;
        // Where both are drawn the page's red covers the grey band; the band shows beside it.
        const QImage rendered = RenderedPage(saved, 0);
        QVERIFY(!rendered.isNull());
        const bool turned = rotation == 90;
        const double width = turned ? 60 : 100;
        // A clockwise quarter turn takes (x, y) to (60 - y, x).
        const auto at = [&](double x, double y) { return turned ? QPointF(60 - y, x) : QPointF(x, y); };
        QVERIFY2(Near(ColourAt(rendered, width, at(50, 20)), Red), qPrintable(ColourAt(rendered, width, at(50, 20)).name()));
        QVERIFY2(Near(ColourAt(rendered, width, at(35, 20)), Grey), qPrintable(ColourAt(rendered, width, at(35, 20)).name()));
    }
};

OFD_TEST_MAIN(TestTemplateZOrder)
#include "tst_templatezorder.moc"
