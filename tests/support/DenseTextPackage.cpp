/*
 * Builds a one-page package from the minimal one whose single body layer holds one of two kinds of
 * dense text; MaxUnitID is count + 100, above every object ID either kind writes.
 */
#include "support/DenseTextPackage.h"

#include "support/OfdPackageBuilder.h"

namespace {
QString ManyTextCodes(int count)
{
    QString codes;
    // About 48 characters per code are reserved so the string does not keep regrowing.
    codes.reserve(count * 48);
    for (int i = 0; i < count; ++i)
        codes += QStringLiteral("<ofd:TextCode X=\"%1\" Y=\"%2\">a</ofd:TextCode>").arg(i % 200).arg(i / 200 % 297 + 1);
    return QStringLiteral("<ofd:TextObject ID=\"4\" Boundary=\"0 0 210 297\" Font=\"2\" Size=\"1\">"
                          "<ofd:FillColor Value=\"0 0 0\"/>%1</ofd:TextObject>")
        .arg(codes);
}

QString ManyTextObjects(int count)
{
    QString objects;
    objects.reserve(count * 170);
    for (int i = 0; i < count; ++i)
        objects += QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"%2 20 1 10\" Font=\"2\" Size=\"1\">"
                                  "<ofd:TextCode X=\"0\" Y=\"5\">word%3 </ofd:TextCode></ofd:TextObject>")
                       .arg(10 + i)
                       .arg(i * 0.01 - 200 * (i / 20000), 0, 'f', 2)
                       .arg(i);
    return objects;
}
} // namespace

QByteArray DenseTextPackage(DenseText kind, int count)
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    const QString body = kind == DenseText::ManyTextCodes ? ManyTextCodes(count) : ManyTextObjects(count);
    builder.SetXml(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"),
                   OfdPackageBuilder::Part(QStringLiteral("Page"),
                                           QStringLiteral("<ofd:Content><ofd:Layer ID=\"3\" Type=\"Body\">%1"
                                                          "</ofd:Layer></ofd:Content>")
                                               .arg(body)));
    builder.SetDocumentXml(count + 100, OfdPackageBuilder::PageEntry(1, 0));
    return builder.Build();
}
