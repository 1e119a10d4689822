/*
 * Benchmarks three hot paths of reading a document: streaming a generated dense page into layer
 * objects, parsing a Document.xml with a thousand page entries, and looking up drawing parameters
 * through the resource manager. The XML is built in memory by the helpers in the anonymous
 * namespace. initTestCase opens a minimal package that carries the generated public resources and
 * the dense page. It keeps the page bytes in a field, so the page benchmark hands ReadPage the
 * same bytes the package holds. Each benchmark checks its result after the timed block, so reading
 * the wrong number of objects, pages or parameters fails instead of reporting a time.
 */
#include "CorpusDocument.h"

#include "model/OfdTypeDrawParam.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"

namespace {

// Package path the dense page is stored under and read back from; initTestCase and
// ReadDensePageContent must use the same string.
const QString ContentPath = QStringLiteral("Doc_0/Pages/Page_0/Content.xml");
const QString DocumentPath = QStringLiteral("Doc_0/Document.xml");
// Objects of each of the three kinds, so a dense page holds 3 × 10000 = 30000 objects, the product
// the checks compare against.
constexpr int DenseObjectsPerKind = 10000;
// Parameters get IDs 100 to 163, and both the page and the cache benchmark address them as 100 + i
// % DrawParamCount, so every reference they make exists.
constexpr int DrawParamCount = 64;
constexpr int PageCount = 1000;

// Leaves the root element open, so callers append children and the closing tag themselves.
QString Header(const QString &root)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ofd:%1 xmlns:ofd=\"%2\">")
        .arg(root, OfdPackageBuilder::OfdNamespace);
}

// Fonts, an image and drawing parameters that inherit from each other in chains of four.
QString PublicRes()
{
    // Inserts BaseLoc by replacing the root's opening text, which relies on Header writing a space
    // after the element name.
    QString xml = Header("Res").replace("<ofd:Res ", "<ofd:Res BaseLoc=\"Res\" ");
    xml += "<ofd:Fonts><ofd:Font ID=\"2\" FontName=\"SimSun\"/><ofd:Font ID=\"3\" FontName=\"KaiTi\"/></ofd:Fonts>";
    xml += "<ofd:DrawParams>";
    for (int i = 0; i < DrawParamCount; ++i) {
        const int id = 100 + i;
        // Every fourth parameter (i = 0, 4, 8, …) starts a chain and the others name the previous
        // ID, e.g. 103 → 102 → 101 → 100, so a lookup may walk up to three parents.
        const QString relative = i % 4 ? QString(" Relative=\"%1\"").arg(id - 1) : QString();
        // LineWidth and the first fill component both come from i + 1, e.g. i = 9 gives LineWidth
        // 0.10 and FillColor "10 0 0", so no two parameters are alike.
        xml += QString("<ofd:DrawParam ID=\"%1\"%2 LineWidth=\"0.%3\"><ofd:FillColor Value=\"%3 0 0\"/>"
                       "</ofd:DrawParam>").arg(id).arg(relative).arg(i + 1);
    }
    xml += "</ofd:DrawParams><ofd:MultiMedias><ofd:MultiMedia ID=\"4\" Type=\"Image\">"
           "<ofd:MediaFile>image_4.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias></ofd:Res>";
    return xml;
}

// One layer of text, path and image objects in turn, as dense pages of e-invoices
// and scanned reports have them.
QByteArray DensePage()
{
    QString xml = Header("Page") + "<ofd:Content><ofd:Layer ID=\"9\" Type=\"Body\">";
    for (int i = 0; i < DenseObjectsPerKind; ++i) {
        // Objects sit on a 100-column grid: i = 250 gives x = 50 × 2.0 = 100 and y = 2 × 2.9 =
        // 5.8.
        const double x = (i % 100) * 2.0;
        const double y = (i / 100) * 2.9;
        const int drawParam = 100 + i % DrawParamCount;
        // Text objects take IDs 1000 + 3i, paths 1001 + 3i and images 1002 + 3i, so the three
        // kinds never share an ID; fonts alternate between 2 and 3.
        xml += QString("<ofd:TextObject ID=\"%1\" Boundary=\"%2 %3 20 4\" Font=\"%4\" Size=\"3.175\" "
                       "DrawParam=\"%5\"><ofd:FillColor Value=\"0 0 0\"/>"
                       "<ofd:TextCode X=\"0\" Y=\"3\" DeltaX=\"g 5 3.175\">发票号码123</ofd:TextCode></ofd:TextObject>")
                   .arg(1000 + 3 * i).arg(x).arg(y).arg(2 + i % 2).arg(drawParam);
        xml += QString("<ofd:PathObject ID=\"%1\" Boundary=\"%2 %3 10 1\" DrawParam=\"%4\" Stroke=\"true\">"
                       "<ofd:AbbreviatedData>M 0 0 L 10 0 L 10 1 B 5 2 3 1 0 1 C</ofd:AbbreviatedData>"
                       "</ofd:PathObject>")
                   .arg(1001 + 3 * i).arg(x).arg(y).arg(drawParam);
        // Every image refers to MultiMedia 4, the only one PublicRes declares.
        xml += QString("<ofd:ImageObject ID=\"%1\" Boundary=\"%2 %3 5 5\" CTM=\"5 0 0 5 0 0\" ResourceID=\"4\"/>")
                   .arg(1002 + 3 * i).arg(x).arg(y);
    }
    xml += "</ofd:Layer></ofd:Content></ofd:Page>";
    return xml.toUtf8();
}

QByteArray ThousandPageDocument()
{
    QString xml = Header("Document")
                  + "<ofd:CommonData><ofd:MaxUnitID>5000</ofd:MaxUnitID><ofd:PageArea>"
                    "<ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>"
                    "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>"
                    "<ofd:TemplatePage ID=\"2\" BaseLoc=\"Tpls/Tpl_0/Content.xml\"/></ofd:CommonData><ofd:Pages>";
    for (int i = 0; i < PageCount; ++i)
        xml += QString("<ofd:Page ID=\"%1\" BaseLoc=\"Pages/Page_%2/Content.xml\"/>").arg(10 + i).arg(i);
    xml += "</ofd:Pages></ofd:Document>";
    return xml.toUtf8();
}

} // namespace

class BenchPageContent : public QObject
{
    Q_OBJECT

    QSharedPointer<CorpusDocument> document;
    // Kept from initTestCase so ReadPage gets the bytes the package holds without regenerating
    // them.
    QByteArray densePage;

private slots:
    void initTestCase()
    {
        densePage = DensePage();
        // Sets the generated resource part and the dense page into the minimal package before it
        // is opened, so page reads can resolve fonts, the image and the parameter chains.
        document = CorpusDocument::Open(OfdPackageBuilder::Minimal()
                                            .SetXml("Doc_0/PublicRes.xml", PublicRes())
                                            .SetEntry(ContentPath, densePage)
                                            .Build());
        QVERIFY(document);
        qInfo("dense page: %d objects, %lld bytes", 3 * DenseObjectsPerKind, qint64(densePage.size()));
    }

    // Streams one layer of 30,000 objects into its page block, with their resource lookups.
    void ReadDensePageContent()
    {
        int count = 0;
        // Only the read and the count are timed; count keeps the last round's value for the check
        // after the block.
        QBENCHMARK {
            count = document->ReadPage(ContentPath, densePage).ObjectCount();
        }
        QCOMPARE(count, 3 * DenseObjectsPerKind);
    }

    // Document.xml with 1,000 page entries: its parse builds the page list.
    void ReadThousandPageList()
    {
        // Built outside the timed block so only parsing is measured.
        const QByteArray bytes = ThousandPageDocument();
        int pages = 0;
        QBENCHMARK {
            OfdXmlDocument xmlDocument;
            xmlDocument.SetPath(DocumentPath);
            xmlDocument.PasrseXml(bytes);
            pages = xmlDocument.GetPageCount();
        }
        QCOMPARE(pages, PageCount);
    }

    // The per-object cost of painting: drawing parameters answered from the manager's cache.
    void DrawParamCacheHits()
    {
        // Taken once, outside the timed block, so only the lookups are measured.
        const QSharedPointer<OfdXmlResManage> manage = document->GetResManage();
        int found = 0;
        QBENCHMARK {
            found = 0;
            for (int i = 0; i < 10000; ++i)
                found += manage->GetDrawParam(100 + i % DrawParamCount, 1) ? 1 : 0;
        }
        QCOMPARE(found, 10000);
    }
};

OFD_TEST_MAIN(BenchPageContent)
#include "bench_pagecontent.moc"
