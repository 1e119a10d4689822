#ifndef TEXTPAGEFIXTURE_H
#define TEXTPAGEFIXTURE_H

#include "FakePageScene.h"
#include "core/OfdCommon.h"
#include "core/OfdFileReader.h"
#include "core/OfdUnits.h"
#include "model/OfdFileManage.h"
#include "model/OfdPageItemText.h"
#include "model/OfdXmlPage.h"
#include "render/OfdGraphicsText.h"
#include "support/FontFixtures.h"
#include "support/OpenedDocument.h"
#include "support/OfdPackageBuilder.h"

#include <QFileInfo>
#include <QImage>
#include <QGraphicsScene>
#include <QPainter>
#include <QtTest>

#include <memory>

// Pages of text objects in fixture fonts, their text items set up in a page scene and
// painted offscreen. The fonts (make_text_fonts.py) draw every glyph as a rectangle, so a
// few pixels tell which glyph stands where. Tests run at 96 dpi.
//
// Fonts: 2 embedded TrueType with a character map (A full, B left, 中 right, U+20BB7 top;
// glyphs 2 full, 3 left, 4 right, 5 top, 6 bottom); 3 the same glyphs without a character
// map; 4 a bare CFF font whose glyph names carry CIDs (CID 3 left, 5 full, 7 top); 5 the
// family 宋体, not embedded; 6 a font file of garbage bytes; 7 a font file missing from
// the package; 8 the family 黑体, not embedded. Drawing parameters 30 stroke in blue, 1.6 mm
// wide.
namespace TextPageFixture {

inline QString FontFolder()
{
    return FontFixtures::ScriptFolder(QStringLiteral("render/make_text_fonts.py"));
}

inline QByteArray FontBytes(const QString &fileName)
{
    return ReadFileBytes(FontFolder() + QLatin1Char('/') + fileName);
}

inline QString ResourcesXml()
{
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ofd:Res xmlns:ofd=\"http://www.ofdspec.org/2016\" BaseLoc=\"Res\"><ofd:Fonts>"
        "<ofd:Font ID=\"2\" FontName=\"Fixture Text\" FamilyName=\"Fixture Text\">"
        "<ofd:FontFile>text_embedded.ttf</ofd:FontFile></ofd:Font>"
        "<ofd:Font ID=\"3\" FontName=\"Fixture No Cmap\"><ofd:FontFile>text_nocmap.ttf</ofd:FontFile></ofd:Font>"
        "<ofd:Font ID=\"4\" FontName=\"Fixture Cid\"><ofd:FontFile>text_cid.cff</ofd:FontFile></ofd:Font>"
        "<ofd:Font ID=\"5\" FontName=\"宋体\" FamilyName=\"宋体\"/>"
        "<ofd:Font ID=\"6\" FontName=\"Garbage\"><ofd:FontFile>garbage.ttf</ofd:FontFile></ofd:Font>"
        "<ofd:Font ID=\"7\" FontName=\"Absent\"><ofd:FontFile>absent.ttf</ofd:FontFile></ofd:Font>"
        "<ofd:Font ID=\"8\" FontName=\"黑体\" FamilyName=\"黑体\"/>"
        "</ofd:Fonts><ofd:DrawParams>"
        "<ofd:DrawParam ID=\"30\" Stroke=\"true\" LineWidth=\"1.6\"><ofd:StrokeColor Value=\"0 0 255\"/></ofd:DrawParam>"
        "</ofd:DrawParams></ofd:Res>\n");
}

// pageBox, when given, is the page's own PhysicalBox (millimetres, "x y width height").
inline QString PageXml(const QString &objects, const QString &pageBox = QString())
{
    const QString area = pageBox.isEmpty()
        ? QString()
        : QStringLiteral("<ofd:Area><ofd:PhysicalBox>%1</ofd:PhysicalBox></ofd:Area>").arg(pageBox);
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">%1<ofd:Content>"
                          "<ofd:Layer ID=\"3\" Type=\"Body\">%2</ofd:Layer></ofd:Content></ofd:Page>\n")
        .arg(area, objects);
}

inline QByteArray Package(const QString &objects, const QString &pageBox = QString())
{
    QByteArray garbage(4096, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + 13) & 0xFF);
    return OfdPackageBuilder::Minimal()
        .SetXml(QStringLiteral("Doc_0/PublicRes.xml"), ResourcesXml())
        .SetEntry(QStringLiteral("Doc_0/Res/text_embedded.ttf"), FontBytes(QStringLiteral("text_embedded.ttf")))
        .SetEntry(QStringLiteral("Doc_0/Res/text_nocmap.ttf"), FontBytes(QStringLiteral("text_nocmap.ttf")))
        .SetEntry(QStringLiteral("Doc_0/Res/text_cid.cff"), FontBytes(QStringLiteral("text_cid.cff")))
        .SetEntry(QStringLiteral("Doc_0/Res/garbage.ttf"), garbage)
        .SetXml(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"), PageXml(objects, pageBox))
        .Build();
}

// A text object: Boundary 0 0 100 50 mm, Size 10 mm unless the attributes say otherwise.
inline QString TextObject(int id, const QString &attributes, const QString &body)
{
    const QString size = attributes.contains(QLatin1String("Size=")) ? QString() : QStringLiteral("Size=\"10\"");
    return QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"0 0 100 50\" %2 %3>%4</ofd:TextObject>")
        .arg(id)
        .arg(size, attributes, body);
}

inline QSharedPointer<OfdFileManage> OpenDocument(const QByteArray &package)
{
    bool opened = false;
    const QSharedPointer<OfdFileManage> document = OpenOfdDocument(package, 0, &opened);
    return opened ? document : nullptr;
}

inline OfdPageObjectList PageObjects(const QSharedPointer<OfdFileManage> &document, int pageIndex = 1)
{
    return PageObjectsOf(document, pageIndex);
}

// A page scene with one text item per text object, each set up as the layer manager does.
struct TextScene
{
    QSharedPointer<OfdFileManage> document;
    OfdPageObjectList objects;
    std::unique_ptr<FakePageScene> scene;
    QList<OfdGraphicsText *> items;

    OfdGraphicsText *First() const { return items.value(0); }
};

inline void AddTextItems(TextScene &page)
{
    for (const QSharedPointer<OfdPageItem> &object : qAsConst(page.objects)) {
        if (!object || object->GetType() != OfdPageItem::TypeText)
            continue;
        auto *item = new OfdGraphicsText;
        item->SetPageItem(object);
        page.scene->addItem(item);
        item->Setup();
        page.items.append(item);
    }
}

inline TextScene OpenScene(const QString &objects)
{
    TextScene page;
    page.document = OpenDocument(Package(objects));
    page.objects = PageObjects(page.document);
    page.scene = std::make_unique<FakePageScene>();
    page.scene->document = page.document;
    AddTextItems(page);
    return page;
}

inline QImage WhiteImage(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// The whole scene rendered on white at its own pixel size.
inline QImage RenderScene(QGraphicsScene &scene)
{
    QImage image = WhiteImage(scene.sceneRect().size().toSize());
    QPainter painter(&image);
    scene.render(&painter, QRectF(image.rect()), scene.sceneRect());
    return image;
}

// The items painted as the scene paints them: item coordinates are scene coordinates.
inline QImage Paint(const QList<OfdGraphicsText *> &items, const QSize &size = QSize(400, 200),
                    const QTransform &view = QTransform())
{
    QImage image = WhiteImage(size);
    QPainter painter(&image);
    painter.setTransform(view);
    for (OfdGraphicsText *item : items) {
        painter.save();
        item->paint(&painter, nullptr, nullptr);
        painter.restore();
    }
    return image;
}

inline double Px(double millimetres)
{
    return millimetres * PixelsPerMm();
}

inline QPoint PxPoint(double xMm, double yMm)
{
    return QPointF(Px(xMm), Px(yMm)).toPoint();
}

inline bool IsInk(const QColor &color)
{
    return qMin(qMin(color.red(), color.green()), color.blue()) < 160;
}

// Pixels inside the rectangle (millimetres) that are clearly not white.
inline int InkIn(const QImage &image, const QRectF &rectMm)
{
    const QRect rect = QRectF(Px(rectMm.x()), Px(rectMm.y()), Px(rectMm.width()), Px(rectMm.height()))
                           .toAlignedRect()
                           .intersected(image.rect());
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += IsInk(image.pixelColor(x, y)) ? 1 : 0;
    }
    return count;
}

inline QByteArray Describe(const QImage &image, double xMm, double yMm)
{
    const QPoint point = PxPoint(xMm, yMm);
    const QColor color = image.pixelColor(point);
    return QStringLiteral("pixel at %1, %2 mm (%3, %4 px) is %5 %6 %7")
        .arg(xMm)
        .arg(yMm)
        .arg(point.x())
        .arg(point.y())
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .toLatin1();
}

} // namespace TextPageFixture

#endif // TEXTPAGEFIXTURE_H
