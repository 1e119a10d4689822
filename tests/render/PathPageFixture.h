#ifndef PATHPAGEFIXTURE_H
#define PATHPAGEFIXTURE_H

#include "support/OpenedDocument.h"
#include "core/OfdFileReader.h"
#include "model/OfdFileManage.h"
#include "model/OfdPageItem.h"
#include "model/OfdXmlPage.h"
#include "render/OfdGraphicsPath.h"
#include "support/OfdPackageBuilder.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSharedPointer>
#include <QTransform>

#include <memory>

// Opened documents whose first page holds the given page objects, and the paths of
// those objects painted offscreen. Fixtures are written at 25.4 dpi (DpiScope), where a
// millimetre is one pixel.
namespace PathPageFixture {

// A grey colour space (ID 11) and drawing parameters 20 (fill blue, stroke green, 4 mm
// lines) and 21 (no colours).
inline QString ResourcesXml()
{
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ofd:Res xmlns:ofd=\"http://www.ofdspec.org/2016\" BaseLoc=\"Res\">"
        "<ofd:ColorSpaces><ofd:ColorSpace ID=\"11\" Type=\"GRAY\"/></ofd:ColorSpaces>"
        "<ofd:DrawParams>"
        "<ofd:DrawParam ID=\"20\" LineWidth=\"4\"><ofd:FillColor Value=\"0 0 255\"/>"
        "<ofd:StrokeColor Value=\"0 128 0\"/></ofd:DrawParam>"
        "<ofd:DrawParam ID=\"21\" LineWidth=\"4\"/>"
        "</ofd:DrawParams></ofd:Res>\n");
}

inline QString PageXml(const QString &objects)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Content>"
                          "<ofd:Layer ID=\"3\" Type=\"Body\">%1</ofd:Layer></ofd:Content></ofd:Page>\n")
        .arg(objects);
}

struct Page
{
    QSharedPointer<OfdFileManage> document;
    OfdPageObjectList objects;

    QSharedPointer<OfdPageItem> First() const { return objects.value(0); }
};

// The document stays open as long as the page is held.
inline Page OpenPage(const QString &objects)
{
    const QByteArray package = OfdPackageBuilder::Minimal()
                                   .SetXml(QStringLiteral("Doc_0/PublicRes.xml"), ResourcesXml())
                                   .SetXml(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"), PageXml(objects))
                                   .Build();
    Page page;
    bool opened = false;
    page.document = OpenOfdDocument(package, 0, &opened);
    if (!opened)
        return page;
    page.objects = PageObjectsOf(page.document, 1);
    return page;
}

inline std::unique_ptr<OfdGraphicsPath> MakeItem(const QSharedPointer<OfdPageItem> &object)
{
    auto item = std::make_unique<OfdGraphicsPath>();
    item->SetPageItem(object);
    item->Setup();
    return item;
}

inline QImage WhiteImage(const QSize &size = QSize(100, 100))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// The item painted as the scene paints it, under the given view transform.
inline QImage Paint(OfdGraphicsPath &item, const QTransform &view = QTransform(), const QSize &size = QSize(100, 100))
{
    QImage image = WhiteImage(size);
    QPainter painter(&image);
    painter.setTransform(view);
    item.paint(&painter, nullptr, nullptr);
    return image;
}

inline bool Near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

inline QByteArray Describe(const QImage &image, const QPoint &point)
{
    const QColor color = image.pixelColor(point);
    return QStringLiteral("pixel (%1, %2) is %3 %4 %5")
        .arg(point.x())
        .arg(point.y())
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .toLatin1();
}

} // namespace PathPageFixture

#endif // PATHPAGEFIXTURE_H
