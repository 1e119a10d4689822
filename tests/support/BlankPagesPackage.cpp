/*
 * Builds a package of empty pages on the minimal package: each size adds a page entry (ID 11 + i)
 * and a content part holding only a physical box and one empty body layer, and the document XML
 * with MaxUnitID is written last.
 */
#include "support/BlankPagesPackage.h"

#include "support/OfdPackageBuilder.h"

QByteArray BlankPagesPackage(const QVector<QSizeF> &sizesMm, int firstLayerId, int maxUnitId)
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    QString pages;
    for (int i = 0; i < sizesMm.size(); ++i) {
        pages += OfdPackageBuilder::PageEntry(11 + i, i);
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
    builder.SetDocumentXml(maxUnitId, pages);
    return builder.Build();
}
