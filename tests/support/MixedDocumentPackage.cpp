/*
 * Builds an in-memory OFD package of many A4 pages whose content kind cycles with the page index,
 * for tests that need a large document with mixed content. Build starts from
 * OfdPackageBuilder::Minimal and replaces its public resources, its document part and each page's
 * content. KindOfPage decides what PageObjects writes for each page. Object IDs are laid out per
 * page from PageIdBase, and scan resources are numbered from ScanIdBase. Scan pictures are all
 * drawn from one shared paper image and are JPEG-encoded in parallel before they are added as
 * stored entries.
 */
#include "support/MixedDocumentPackage.h"

#include "render/TextPageFixture.h"
#include "support/OfdPackageBuilder.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QtConcurrent>

namespace MixedDocumentPackage {

namespace {

// These IDs are used by TextLine's Font attribute and are declared in PublicResources, so each of
// them must stay the same in both places.
const int EmbeddedFontId = 2;
const int InstalledFontId = 5;
// Page i numbers its objects from PageIdBase * (i + 1); scans are resources from ScanIdBase.
const int PageIdBase = 1000;
// Resource IDs are ScanIdBase plus the page index, so ScanPage, ScanResources and the MaxUnitID in
// Build all agree with each other.
const int ScanIdBase = 1000000;
// The size is in pixels. ScanPage's CTM stretches the image over the whole 210 x 297 page box.
const QSize ScanSize(1200, 1700);

// The attributes string is placed straight after the namespace declaration, so it must begin with
// a space, as in " BaseLoc=\"Res\"".
QString Xml(const QString &root, const QString &body, const QString &attributes = QString())
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ofd:%1 xmlns:ofd=\"%2\"%3>%4</ofd:%1>\n")
        .arg(root, OfdPackageBuilder::OfdNamespace, attributes, body);
}

// Build passes base + 1 as the layer ID and starts the objects at base + 2, so the layer and its
// objects never share an ID.
QString PageXml(int layerId, const QString &objects)
{
    return Xml(QStringLiteral("Page"),
               QStringLiteral("<ofd:Content><ofd:Layer ID=\"%1\" Type=\"Body\">%2</ofd:Layer></ofd:Content>")
                   .arg(layerId)
                   .arg(objects));
}

// The boundary starts at size above the baseline and is 1.5 × size tall, and Y = size puts the
// glyph baseline at the given baseline. For example, size 3.5 and baseline 22 give Boundary "15
// 18.5 180 5.25" and Y 3.5. The DeltaX "g" form repeats one advance for the text.size() − 1 gaps,
// which is "g 33 5" for 34 glyphs.
QString TextLine(int id, int fontId, double size, double baseline, double advance, const QString &text)
{
    return QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"15 %2 180 %3\" Font=\"%4\" Size=\"%5\">"
                          "<ofd:TextCode X=\"0\" Y=\"%6\" DeltaX=\"g %7 %8\">%9</ofd:TextCode></ofd:TextObject>")
        .arg(id)
        .arg(baseline - size)
        .arg(size * 1.5)
        .arg(fontId)
        .arg(size)
        .arg(size)
        .arg(text.size() - 1)
        .arg(advance)
        .arg(text);
}

// 45 lines of the fixture glyphs A (full), B (left) and 中 (right) in a varying order.
QString EmbeddedTextPage(int firstId)
{
    const QString glyphs = QStringLiteral("AB中");
    QString objects;
    for (int line = 0; line < 45; ++line) {
        QString text;
        for (int i = 0; i < 34; ++i)
            text += glyphs.at((i * 7 + line + i / 5) % glyphs.size());
        // Baselines go from 22 to 286 in steps of 6, so all 45 lines fit on the 297-high page.
        objects += TextLine(firstId + line, EmbeddedFontId, 3.5, 22 + line * 6, 5, text);
    }
    return objects;
}

// 55 lines of Chinese running text with numbers, as a contract or invoice list has them.
QString InstalledTextPage(int firstId, int pageIndex)
{
    const QString prose = QStringLiteral(
        "本合同由甲乙双方在平等自愿的基础上协商订立，货物名称、规格型号、单位、数量、单价、金额、税率及税额均以本清单为准。"
        "乙方应于收到款项后十五个工作日内交付全部货物，逾期每日按合同总额的千分之三支付违约金。");
    QString objects;
    for (int line = 0; line < 55; ++line) {
        // The modulus keeps a full 36-character window inside the prose. Adding pageIndex shifts
        // the text so that pages of this kind differ from each other.
        const int start = (line * 17 + pageIndex) % (prose.size() - 36);
        const QString text = QStringLiteral("%1 ").arg(line + 1, 2, 10, QLatin1Char('0')) + prose.mid(start, 36);
        // Baselines run from 20 to 279.2 in steps of 4.8.
        objects += TextLine(firstId + line, InstalledFontId, 3.5, 20 + line * 4.8, 4.4, text);
    }
    return objects;
}

QString Colour(QRandomGenerator &random)
{
    // The channels are capped at 159, 159 and 199, so every colour stays dark enough to show on
    // white paper.
    return QStringLiteral("%1 %2 %3").arg(random.bounded(160)).arg(random.bounded(160)).arg(random.bounded(200));
}

// The style string must close the opening tag itself and may add child elements such as a colour,
// because AbbreviatedData follows it directly.
QString PathObject(int id, const QRectF &box, const QString &style, const QString &data)
{
    return QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"%2 %3 %4 %5\" %6<ofd:AbbreviatedData>%7"
                          "</ofd:AbbreviatedData></ofd:PathObject>")
        .arg(id)
        .arg(box.x())
        .arg(box.y())
        .arg(box.width())
        .arg(box.height())
        .arg(style, data);
}

// A technical drawing of 600 paths: a grid, bars, polylines and curves.
QString VectorPage(int firstId, int pageIndex)
{
    // Seeding with the page index makes each vector page different, yet the same from one run to
    // the next. Every later random value depends on the order of the calls below.
    QRandomGenerator random(quint32(pageIndex) + 1);
    QString objects;
    int id = firstId;
    const QString grid = QStringLiteral("LineWidth=\"0.1\"><ofd:StrokeColor Value=\"150 150 150\"/>");
    for (int i = 0; i < 60; ++i) {
        const bool across = i < 30;
        // The first 30 lines are horizontal, 9 apart, from y 20 to y 281. The other 30 are
        // vertical, 6 apart, from x 15 to x 189, and each is 261 tall.
        const QRectF box = across ? QRectF(15, 20 + i * 9, 180, 0.2) : QRectF(15 + (i - 30) * 6, 20, 0.2, 261);
        objects += PathObject(id++, box, grid,
                              across ? QStringLiteral("M 0 0 L 180 0") : QStringLiteral("M 0 0 L 0 261"));
    }
    for (int i = 0; i < 150; ++i) {
        const double height = 5 + random.bounded(60.0);
        // The bars stand in three rows of 50, spaced 3.6 apart. Their bottoms sit at y 90, 175 and
        // 260, because the top is 90 − height + row·85.
        const QRectF box(16 + (i % 50) * 3.6, 90 - height + (i / 50) * 85, 2.4, height);
        objects += PathObject(id++, box,
                              QStringLiteral("Fill=\"true\" Stroke=\"false\"><ofd:FillColor Value=\"%1\"/>")
                                  .arg(Colour(random)),
                              QStringLiteral("M 0 0 L 2.4 0 L 2.4 %1 L 0 %1 C").arg(height));
    }
    for (int i = 0; i < 300; ++i) {
        // Each polyline has seven points spread 10 apart across its 60 x 30 box, with heights
        // drawn from 0 to 30.
        QString data = QStringLiteral("M 0 %1").arg(random.bounded(30.0));
        for (int step = 1; step <= 6; ++step)
            data += QStringLiteral(" L %1 %2").arg(step * 10).arg(random.bounded(30.0));
        const QRectF box(15 + random.bounded(115.0), 20 + random.bounded(230.0), 60, 30);
        objects += PathObject(id++, box,
                              QStringLiteral("LineWidth=\"0.35\"><ofd:StrokeColor Value=\"%1\"/>").arg(Colour(random)),
                              data);
    }
    for (int i = 0; i < 90; ++i) {
        // These are cubic curves inside a 40 x 40 box, starting at the box's lower-left corner.
        const QRectF box(15 + random.bounded(140.0), 20 + random.bounded(220.0), 40, 40);
        objects += PathObject(id++, box,
                              QStringLiteral("LineWidth=\"0.5\"><ofd:StrokeColor Value=\"%1\"/>").arg(Colour(random)),
                              QStringLiteral("M 0 40 B %1 0 %2 40 40 %3").arg(random.bounded(20.0)).arg(
                                  20 + random.bounded(20.0)).arg(random.bounded(40.0)));
    }
    return objects;
}

// One scanned page and its picture.
struct Scan
{
    // This is the page index. It names the JPEG entry and gives the resource ID.
    int page = 0;
    // This field is empty until Build's parallel map fills it.
    QByteArray jpeg;
};

QString ScanPage(int firstId, int pageIndex)
{
    // A unit image scaled by the CTM to 210 x 297 covers the page. The ResourceID must match the
    // MultiMedia ID that ScanResources gives the same page.
    return QStringLiteral("<ofd:ImageObject ID=\"%1\" Boundary=\"0 0 210 297\" CTM=\"210 0 0 297 0 0\" "
                          "ResourceID=\"%2\"/>")
        .arg(firstId)
        .arg(ScanIdBase + pageIndex);
}

// Slightly grey, grainy paper with blocks of dark words, as a 150 dpi scan shows it.
QImage ScanPaper()
{
    QImage paper(ScanSize, QImage::Format_RGB32);
    // The fixed seed makes the paper identical across runs. The paper is made once and shared by
    // every scan.
    QRandomGenerator random(7);
    for (int y = 0; y < paper.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(paper.scanLine(y));
        for (int x = 0; x < paper.width(); ++x) {
            const int grain = int(random.bounded(10));
            // The same grain is added to all three channels, which keeps the warm grey tint.
            line[x] = qRgb(238 + grain, 236 + grain, 228 + grain);
        }
    }
    QPainter painter(&paper);
    // There are 48 rows, 30 px apart, from y 150. Words are 20 to 109 px wide with 14 px gaps, and
    // qMin clips the last word at x 1090.
    for (int row = 0; row < 48; ++row) {
        int x = 110;
        while (x < 1060) {
            const int word = 20 + int(random.bounded(90));
            painter.fillRect(x, 150 + row * 30, qMin(word, 1090 - x), 14, QColor(40, 40, 48));
            x += word + 14;
        }
    }
    return paper;
}

QByteArray ScanJpeg(const QImage &paper, int pageIndex)
{
    // Each call paints on its own copy, so the parallel calls in Build leave the shared paper
    // unchanged.
    QImage page = paper.copy();
    QPainter painter(&page);
    painter.setPen(QColor(20, 20, 20));
    QFont font = painter.font();
    font.setPixelSize(48);
    painter.setFont(font);
    // The page number is centred near the top, so index 2 reads "- 3 -".
    painter.drawText(QRect(0, 40, page.width(), 80), Qt::AlignCenter, QStringLiteral("- %1 -").arg(pageIndex + 1));
    // A stamp-like ring at a place of its own, so no two scans are the same picture.
    painter.setPen(QPen(QColor(200, 30, 30), 6));
    painter.drawEllipse(QPoint(200 + (pageIndex * 37) % 800, 1500), 90, 90);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The JPEG is written at quality 85 into the byte array through the buffer.
    page.save(&buffer, "JPEG", 85);
    return bytes;
}

QString ScanResources(const QVector<Scan> &scans)
{
    QString media;
    for (const Scan &scan : scans)
        media += QStringLiteral("<ofd:MultiMedia ID=\"%1\" Type=\"Image\" Format=\"JPEG\">"
                                "<ofd:MediaFile>scan_%2.jpg</ofd:MediaFile></ofd:MultiMedia>")
                     .arg(ScanIdBase + scan.page)
                     .arg(scan.page);
    return Xml(QStringLiteral("Res"), QStringLiteral("<ofd:MultiMedias>%1</ofd:MultiMedias>").arg(media),
               QStringLiteral(" BaseLoc=\"Res\""));
}

QString PublicResources()
{
    // Only the embedded font has a FontFile. 宋体 has none, so a reader must take it from the
    // system.
    return Xml(QStringLiteral("Res"),
               QStringLiteral("<ofd:Fonts><ofd:Font ID=\"%1\" FontName=\"Fixture Text\" FamilyName=\"Fixture Text\">"
                              "<ofd:FontFile>text_embedded.ttf</ofd:FontFile></ofd:Font>"
                              "<ofd:Font ID=\"%2\" FontName=\"宋体\" FamilyName=\"宋体\"/></ofd:Fonts>")
                   .arg(EmbeddedFontId)
                   .arg(InstalledFontId),
               QStringLiteral(" BaseLoc=\"Res\""));
}

QString PageObjects(int pageIndex, int firstId)
{
    switch (KindOfPage(pageIndex)) {
    case PageKind_EmbeddedText:
        return EmbeddedTextPage(firstId);
    case PageKind_InstalledText:
        return InstalledTextPage(firstId, pageIndex);
    case PageKind_Vector:
        return VectorPage(firstId, pageIndex);
    default:
        // The default case is PageKind_Scan, which is every index of the form 4k + 3.
        return ScanPage(firstId, pageIndex);
    }
}

} // namespace

PageKind KindOfPage(int pageIndex)
{
    // The kinds repeat every four pages, so index 6 gives PageKind_Vector and index 7 gives
    // PageKind_Scan.
    return PageKind(pageIndex % PageKind_Count);
}

QByteArray Build(int pageCount)
{
    // The font is read before anything else is built, so a missing font returns an empty array at
    // once.
    const QByteArray font = TextPageFixture::FontBytes(QStringLiteral("text_embedded.ttf"));
    if (font.isEmpty())
        return QByteArray();
    // Minimal supplies OFD.xml. Its PublicRes.xml, Document.xml and Page_0 content are overwritten
    // below.
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    builder.SetXml(QStringLiteral("Doc_0/PublicRes.xml"), PublicResources())
        .SetEntry(QStringLiteral("Doc_0/Res/text_embedded.ttf"), font);
    QString pages;
    QVector<Scan> scans;
    for (int i = 0; i < pageCount; ++i) {
        // Page i takes IDs from 1000·(i + 1). For example, page 2 uses 3000 for the page, 3001 for
        // the layer and 3002 onwards for the objects.
        const int base = PageIdBase * (i + 1);
        pages += OfdPackageBuilder::PageEntry(base, i);
        builder.SetXml(QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(i),
                       PageXml(base + 1, PageObjects(i, base + 2)));
        if (KindOfPage(i) == PageKind_Scan)
            scans.append({i, QByteArray()});
    }
    const QImage paper = ScanPaper();
    // blockingMap returns only after every JPEG has been written into its own element of scans, so
    // the loop below sees them all.
    QtConcurrent::blockingMap(scans, [&paper](Scan &scan) { scan.jpeg = ScanJpeg(paper, scan.page); });
    for (const Scan &scan : qAsConst(scans))
        builder.SetEntry(QStringLiteral("Doc_0/Res/scan_%1.jpg").arg(scan.page), scan.jpeg, OfdPackageBuilder::Stored);
    builder.SetXml(QStringLiteral("Doc_0/DocumentRes.xml"), ScanResources(scans));
    // MaxUnitID is set above the highest scan resource ID, which is ScanIdBase + the last scan
    // page.
    builder.SetDocumentXml(ScanIdBase + pageCount, pages, QStringLiteral("0 0 210 297"),
                           QStringLiteral("<ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>"));
    return builder.Build();
}

} // namespace MixedDocumentPackage
