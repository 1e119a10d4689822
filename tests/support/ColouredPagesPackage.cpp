/*
 * Builds coloured test pages and finds a page back from its colour. Pages take colours in turn
 * from a table of eight, so page 8 repeats page 0's colour; each page holds a full-page box of its
 * colour and a black square, both path objects with IDs of their own.
 */
#include "support/ColouredPagesPackage.h"

#include "support/OfdPackageBuilder.h"

#include <cstdlib>

namespace {
const QColor Colours[] = {QColor(220, 30, 30), QColor(30, 160, 30), QColor(30, 60, 220), QColor(230, 200, 20),
                          QColor(200, 40, 200), QColor(20, 190, 200), QColor(240, 130, 20), QColor(120, 70, 30)};
const int ColourCount = int(sizeof(Colours) / sizeof(Colours[0]));

QString Rgb(const QColor &colour)
{
    return QStringLiteral("%1 %2 %3").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

QString Box(int id, double x, double y, double w, double h, const QColor &colour)
{
    // Boundary places the box; the path inside is relative to it, a closed rectangle from (0, 0)
    // to (w, h).
    return QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"%2 %3 %4 %5\" Fill=\"true\" Stroke=\"false\">"
                          "<ofd:FillColor Value=\"%6\"/><ofd:AbbreviatedData>M 0 0 L %4 0 L %4 %5 L 0 %5 C"
                          "</ofd:AbbreviatedData></ofd:PathObject>")
        .arg(id)
        .arg(x)
        .arg(y)
        .arg(w)
        .arg(h)
        .arg(Rgb(colour));
}
} // namespace

QColor ColouredPagesPackage::PageColour(int pageIndex)
{
    return Colours[pageIndex % ColourCount];
}

int ColouredPagesPackage::PageOfColour(const QColor &colour, int tolerance)
{
    // Returns the first table entry within tolerance on all three channels: with 40, measured
    // (200, 50, 40) matches entry 0, each difference being at most 20. The answer is a table
    // index, 0 to 7, so past eight pages it names the first page of that colour.
    for (int i = 0; i < ColourCount; ++i) {
        const QColor &c = Colours[i];
        if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance
            && std::abs(c.blue() - colour.blue()) <= tolerance)
            return i;
    }
    return -1;
}

QByteArray ColouredPagesPackage::Build(const QVector<QSizeF> &sizesMm)
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    QString pages;
    for (int i = 0; i < sizesMm.size(); ++i) {
        const double w = sizesMm.at(i).width();
        const double h = sizesMm.at(i).height();
        pages += OfdPackageBuilder::PageEntry(11 + i, i);
        const QString objects =
            Box(1000 + 2 * i, 0, 0, w, h, PageColour(i)) + Box(1001 + 2 * i, 0, 0, w / 5, w / 5, Qt::black);
        builder.SetXml(QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(i),
                       QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                      "<ofd:Page xmlns:ofd=\"%1\">"
                                      "<ofd:Area><ofd:PhysicalBox>0 0 %2 %3</ofd:PhysicalBox></ofd:Area>"
                                      "<ofd:Content><ofd:Layer ID=\"%4\" Type=\"Body\">%5</ofd:Layer></ofd:Content>"
                                      "</ofd:Page>")
                           .arg(OfdPackageBuilder::OfdNamespace)
                           .arg(w)
                           .arg(h)
                           .arg(500 + i)
                           .arg(objects));
    }
    // MaxUnitID 5000 is above the highest object ID, 999 + 2n for n pages, for up to 2000 pages.
    builder.SetDocumentXml(5000, pages);
    return builder.Build();
}
