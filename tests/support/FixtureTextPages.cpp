/*
 * Builds OFD test packages as XML text. Line makes one text object, PageContent wraps objects in a
 * page body layer, and Package combines pages, the fixture's resources and font, and an optional
 * template into a minimal package from OfdPackageBuilder.
 */
#include "support/FixtureTextPages.h"

#include "render/TextPageFixture.h"
#include "support/OfdPackageBuilder.h"

namespace FixtureTextPages {

QString Line(int id, double x, double baseline, const QString &text, int fontId)
{
    // "g n 15" gives n gaps of 15 between glyphs. For example, "AB中" yields DeltaX="g 2 15", while
    // a single character gets no DeltaX.
    const QString deltas = text.size() > 1 ? QString(" DeltaX=\"g %1 15\"").arg(text.size() - 1) : QString();
    // The Boundary is 60 by 12 with its top at baseline - 10, and the TextCode's Y of 10 brings
    // the baseline back to the given value. For example, x 20 and baseline 50 give Boundary "20 40
    // 60 12".
    return QString("<ofd:TextObject ID=\"%1\" Boundary=\"%2 %3 60 12\" Font=\"%4\" Size=\"10\">"
                   "<ofd:TextCode X=\"0\" Y=\"10\"%5>%6</ofd:TextCode></ofd:TextObject>")
        .arg(id)
        .arg(x)
        .arg(baseline - 10)
        .arg(fontId)
        .arg(deltas, text);
}

QString PageContent(const QString &objects, double widthMm, double heightMm)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                          "<ofd:Area><ofd:PhysicalBox>0 0 %1 %2</ofd:PhysicalBox></ofd:Area><ofd:Content>"
                          "<ofd:Layer ID=\"3\" Type=\"Body\">%3</ofd:Layer></ofd:Content></ofd:Page>\n")
        .arg(widthMm)
        .arg(heightMm)
        .arg(objects);
}

QString TemplateReference()
{
    return QStringLiteral("<ofd:Template TemplateID=\"%1\"/>").arg(TemplateId);
}

QByteArray Package(const QStringList &pageContents, const QString &templateContent)
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    builder.SetXml(QStringLiteral("Doc_0/PublicRes.xml"), TextPageFixture::ResourcesXml())
        .SetEntry(QStringLiteral("Doc_0/Res/text_embedded.ttf"),
                  TextPageFixture::FontBytes(QStringLiteral("text_embedded.ttf")));
    QString pages;
    for (int i = 0; i < pageContents.size(); ++i) {
        // Page i gets ID 11 + i and its own folder; for example, the second page is ID 12 at
        // Pages/Page_1/Content.xml.
        pages += QStringLiteral("<ofd:Page ID=\"%1\" BaseLoc=\"Pages/Page_%2/Content.xml\"/>").arg(11 + i).arg(i);
        builder.SetXml(QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(i), pageContents.at(i));
    }
    QString templatePage;
    // Without template content no TemplatePage is declared, and %2 in Document.xml becomes empty.
    if (!templateContent.isEmpty()) {
        templatePage = QStringLiteral("<ofd:TemplatePage ID=\"%1\" BaseLoc=\"Tpls/Tpl_0/Content.xml\"/>").arg(TemplateId);
        builder.SetXml(QStringLiteral("Doc_0/Tpls/Tpl_0/Content.xml"), templateContent);
    }
    // Document.xml is written last, once the page list and template entry are known; %1 takes the
    // pages and %2 takes the template inside CommonData.
    builder.SetXml(QStringLiteral("Doc_0/Document.xml"),
                   QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                  "<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                                  "<ofd:CommonData><ofd:MaxUnitID>200</ofd:MaxUnitID>"
                                  "<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>"
                                  "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>%2</ofd:CommonData>"
                                  "<ofd:Pages>%1</ofd:Pages></ofd:Document>")
                       .arg(pages, templatePage));
    return builder.Build();
}

} // namespace FixtureTextPages
