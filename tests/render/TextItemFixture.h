#ifndef TEXTITEMFIXTURE_H
#define TEXTITEMFIXTURE_H

#include "support/OpenedDocument.h"
#include "core/OfdCommon.h"
#include "core/OfdFileReader.h"
#include "model/OfdFileManage.h"
#include "model/OfdPageItemText.h"
#include "model/OfdXmlPage.h"
#include "render/OfdGraphicsText.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestSourcePath.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <memory>

// Opened documents whose first page holds the given text objects, with fonts:
//   2  SimSun, installed
//   5  the embedded test font "Pelmora Embedded Unique" (ascent 0.8 em), FontName SimSun
//   6  garbage bytes named "Broken"
//   7  garbage bytes without any name
//   8  DejaVu Sans, installed
// colour space 11 (RGB) and drawing parameters 20 (fill blue with Alpha 5, stroke green).
namespace TextItemFixture {

const QString EmbeddedFamily = QStringLiteral("Pelmora Embedded Unique");

inline QByteArray EmbeddedFontBytes()
{
    return ReadFileBytes(TestSourcePath(QStringLiteral("model/data/fonts/doc_unique.ttf")));
}

inline QString ResourcesXml(const QString &extraFonts = QString())
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<ofd:Res xmlns:ofd=\"http://www.ofdspec.org/2016\" BaseLoc=\"Res\">"
               "<ofd:ColorSpaces><ofd:ColorSpace ID=\"11\" Type=\"RGB\"/></ofd:ColorSpaces>"
               "<ofd:DrawParams><ofd:DrawParam ID=\"20\"><ofd:FillColor Value=\"0 0 255\" Alpha=\"5\"/>"
               "<ofd:StrokeColor Value=\"0 128 0\"/></ofd:DrawParam></ofd:DrawParams>"
               "<ofd:Fonts>"
               "<ofd:Font ID=\"2\" FontName=\"SimSun\" FamilyName=\"SimSun\"/>"
               "<ofd:Font ID=\"5\" FontName=\"SimSun\"><ofd:FontFile>unique.ttf</ofd:FontFile></ofd:Font>"
               "<ofd:Font ID=\"6\" FontName=\"Broken\"><ofd:FontFile>garbage.ttf</ofd:FontFile></ofd:Font>"
               "<ofd:Font ID=\"7\"><ofd:FontFile>garbage.ttf</ofd:FontFile></ofd:Font>"
               "<ofd:Font ID=\"8\" FontName=\"DejaVu Sans\" FamilyName=\"DejaVu Sans\"/>"
               "%1</ofd:Fonts></ofd:Res>\n")
        .arg(extraFonts);
}

inline QString PageXml(const QString &objects)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Content>"
                          "<ofd:Layer ID=\"3\" Type=\"Body\">%1</ofd:Layer></ofd:Content></ofd:Page>\n")
        .arg(objects);
}

// A text object with ID 40 at the Boundary, one TextCode with its baseline at y 8 mm and
// characters 8 mm apart.
inline QString TextObject(const QString &attributes, const QString &text = QStringLiteral("AB"),
                          const QString &children = QString(), const QString &boundary = QStringLiteral("10 10 60 20"))
{
    const int advances = text.toUcs4().size() - 1;
    const QString deltaX = advances > 0 ? QStringLiteral("DeltaX=\"g %1 8\"").arg(advances) : QString();
    return QStringLiteral("<ofd:TextObject ID=\"40\" Boundary=\"%1\" %2>%3"
                          "<ofd:TextCode X=\"0\" Y=\"8\" %4>%5</ofd:TextCode></ofd:TextObject>")
        .arg(boundary, attributes, children, deltaX, text.toHtmlEscaped());
}

struct Page
{
    QSharedPointer<OfdFileManage> document;
    OfdPageObjectList objects;

    QSharedPointer<OfdPageItem> First() const { return objects.value(0); }
    OfdPageItemText *FirstText() const { return dynamic_cast<OfdPageItemText *>(objects.value(0).data()); }
};

// The document stays open as long as the page is held.
inline Page OpenPage(const QString &objects, const QString &extraFonts = QString())
{
    const QByteArray package = OfdPackageBuilder::Minimal()
                                   .SetXml(QStringLiteral("Doc_0/PublicRes.xml"), ResourcesXml(extraFonts))
                                   .SetXml(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"), PageXml(objects))
                                   .SetEntry(QStringLiteral("Doc_0/Res/unique.ttf"), EmbeddedFontBytes())
                                   .SetEntry(QStringLiteral("Doc_0/Res/garbage.ttf"), QByteArray(300, 'x'))
                                   .Build();
    Page page;
    bool opened = false;
    page.document = OpenOfdDocument(package, 0, &opened);
    if (!opened)
        return page;
    page.objects = PageObjectsOf(page.document, 1);
    return page;
}

// A set-up item for the object.
inline std::unique_ptr<OfdGraphicsText> MakeItem(const QSharedPointer<OfdPageItem> &object)
{
    auto item = std::make_unique<OfdGraphicsText>();
    item->SetPageItem(object);
    item->Setup();
    return item;
}

inline QImage Paint(OfdGraphicsText &item, const QSize &size = QSize(200, 120))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    item.paint(&painter, nullptr, nullptr);
    return image;
}

// Pixels that are not white, and their colour when they are all alike.
inline int InkPixels(const QImage &image, QColor *darkest = nullptr)
{
    int count = 0;
    int best = 255 * 3 + 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = image.pixelColor(x, y);
            const int sum = color.red() + color.green() + color.blue();
            if (sum >= 255 * 3)
                continue;
            ++count;
            if (darkest && sum < best) {
                best = sum;
                *darkest = color;
            }
        }
    }
    return count;
}

} // namespace TextItemFixture

#endif // TEXTITEMFIXTURE_H
