#include "support/BlankPagesPackage.h"

#include "support/OfdPackageBuilder.h"

QByteArray BlankPagesPackage(const QVector<QSizeF> &sizesMm, int firstLayerId, int maxUnitId)
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    QString pages;
    for (int i = 0; i < sizesMm.size(); ++i) {
        pages += QStringLiteral("<ofd:Page ID=\"%1\" BaseLoc=\"Pages/Page_%2/Content.xml\"></ofd:Page>").arg(11 + i).arg(i);
        builder.SetXml(QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(i),
                       QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                      "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                                      "<ofd:Area><ofd:PhysicalBox>0 0 %1 %2</ofd:PhysicalBox></ofd:Area>"
                                      "<ofd:Content><ofd:Layer ID=\"%3\" Type=\"Body\"></ofd:Layer></ofd:Content>"
                                      "</ofd:Page>")
                           .arg(sizesMm.at(i).width())
                           .arg(sizesMm.at(i).height())
                           .arg(firstLayerId + i));
    }
    builder.SetXml(QStringLiteral("Doc_0/Document.xml"),
                   QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                  "<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                                  "<ofd:CommonData><ofd:MaxUnitID>%1</ofd:MaxUnitID>"
                                  "<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>"
                                  "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes></ofd:CommonData>"
                                  "<ofd:Pages>%2</ofd:Pages></ofd:Document>")
                       .arg(maxUnitId)
                       .arg(pages));
    return builder.Build();
}
