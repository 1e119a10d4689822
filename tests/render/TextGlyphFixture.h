#ifndef TEXTGLYPHFIXTURE_H
#define TEXTGLYPHFIXTURE_H

#include "core/OfdCommon.h"
#include "core/OfdFileReader.h"
#include "model/OfdFileManage.h"
#include "model/OfdPageItemText.h"
#include "model/OfdXmlPage.h"
#include "render/OfdGraphicsText.h"
#include "support/FontFixtures.h"
#include "support/OpenedDocument.h"
#include "support/OfdPackageBuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QSharedPointer>
#include <QtTest>

#include <memory>

// Opened documents whose text objects use embedded fixture fonts (made by
// make_text_fixture_fonts.py once per test process) and text items set up on them.
//   Font 5: text_cmap.ttf, 100 glyphs; A is glyph 10, B 11, 中 12, U+20BB7 13, U+20BB8 14.
//   Font 6: text_nocmap.ttf, the same glyphs without a character map.
//   Font 7: text_cid.ttf, glyph names cid00042 ... (glyph i carries CID i + 40), no map.
//   Font 8: "Noto Sans CJK SC", not embedded; font 9: "Arial", not embedded.
// Glyph i of the fixtures is a box 100 + 4 i units wide, so an outline names its glyph.
namespace TextGlyphFixture {

inline QString FontFolder()
{
    return FontFixtures::ScriptFolder(QStringLiteral("render/make_text_fixture_fonts.py"));
}

inline QByteArray FontBytes(const QString &fileName)
{
    return ReadFileBytes(FontFolder() + QLatin1Char('/') + fileName);
}

// The box width in units of the glyph whose outline is width pixels wide at size pixels.
inline int GlyphOfWidth(double width, double size)
{
    return qRound((width / size * 1000.0 - 100.0) / 4.0);
}

inline QString ResourcesXml()
{
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ofd:Res xmlns:ofd=\"http://www.ofdspec.org/2016\" BaseLoc=\"Res\"><ofd:Fonts>"
        "<ofd:Font ID=\"5\" FontName=\"Glyph Fixture\"><ofd:FontFile>text_cmap.ttf</ofd:FontFile></ofd:Font>"
        "<ofd:Font ID=\"6\" FontName=\"Glyph Fixture No Map\"><ofd:FontFile>text_nocmap.ttf</ofd:FontFile></ofd:Font>"
        "<ofd:Font ID=\"7\" FontName=\"Glyph Fixture Cid\"><ofd:FontFile>text_cid.ttf</ofd:FontFile></ofd:Font>"
        "<ofd:Font ID=\"8\" FontName=\"Noto Sans CJK SC\" FamilyName=\"Noto Sans CJK SC\"/>"
        "<ofd:Font ID=\"9\" FontName=\"Arial\" FamilyName=\"Arial\"/>"
        "</ofd:Fonts></ofd:Res>\n");
}

inline QString DocumentXml()
{
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:CommonData><ofd:MaxUnitID>1000</ofd:MaxUnitID>"
        "<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>"
        "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes></ofd:CommonData><ofd:Pages>"
        "<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>"
        "<ofd:Page ID=\"2\" BaseLoc=\"Pages/Page_1/Content.xml\"/>"
        "</ofd:Pages></ofd:Document>\n");
}

inline QString PageXml(const QString &objects)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Content>"
                          "<ofd:Layer ID=\"3\" Type=\"Body\">%1</ofd:Layer></ofd:Content></ofd:Page>\n")
        .arg(objects);
}

// One text object: its text at X 0, Y 8 with 10 mm advances, and an optional Glyphs list.
inline QString TextObject(int id, int font, const QString &text, const QString &glyphs = QString(),
                          const QString &size = QStringLiteral("10"))
{
    const QString cgTransform =
        glyphs.isEmpty() ? QString()
                         : QStringLiteral("<ofd:CGTransform CodePosition=\"0\" CodeCount=\"%1\" GlyphCount=\"%1\">"
                                          "<ofd:Glyphs>%2</ofd:Glyphs></ofd:CGTransform>")
                               .arg(glyphs.split(QLatin1Char(' ')).size())
                               .arg(glyphs);
    return QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"10 10 120 20\" Font=\"%2\" Size=\"%3\">"
                          "<ofd:FillColor Value=\"0 0 0\"/>"
                          "<ofd:TextCode X=\"0\" Y=\"8\" DeltaX=\"g %4 10\">%5</ofd:TextCode>%6</ofd:TextObject>")
        .arg(id)
        .arg(font)
        .arg(size)
        .arg(qMax(1, text.toUcs4().size() - 1))
        .arg(text.toHtmlEscaped(), cgTransform);
}

inline QByteArray Package(const QString &page1, const QString &page2 = QString())
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    builder.SetXml(QStringLiteral("Doc_0/Document.xml"), DocumentXml())
        .SetXml(QStringLiteral("Doc_0/PublicRes.xml"), ResourcesXml())
        .SetXml(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"), PageXml(page1))
        .SetXml(QStringLiteral("Doc_0/Pages/Page_1/Content.xml"), PageXml(page2));
    for (const char *name : {"text_cmap.ttf", "text_nocmap.ttf", "text_cid.ttf"})
        builder.SetEntry(QStringLiteral("Doc_0/Res/") + QLatin1String(name), FontBytes(QLatin1String(name)));
    return builder.Build();
}

inline QSharedPointer<OfdFileManage> OpenDocument(const QByteArray &package)
{
    const auto reader = QSharedPointer<OfdFileReader>::create();
    if (!reader->Open(package))
        return {};
    QSharedPointer<OfdFileManage> document(new OfdFileManage);
    document->SetWeakSelf(document);
    document->SetFileReader(reader);
    return document->ParseFile() ? document : QSharedPointer<OfdFileManage>();
}

// The text objects of a page in content order.
inline QVector<QSharedPointer<OfdPageItemText>> TextObjects(const QSharedPointer<OfdFileManage> &document,
                                                           int pageId)
{
    QVector<QSharedPointer<OfdPageItemText>> texts;
    for (const QSharedPointer<OfdPageItem> &object : PageObjectsOf(document, pageId)) {
        if (const auto text = object.dynamicCast<OfdPageItemText>())
            texts.append(text);
    }
    return texts;
}

// An item bound to the object and set up, in the scene when one is given.
inline std::unique_ptr<OfdGraphicsText> SetUpItem(const QSharedPointer<OfdPageItem> &object,
                                                  QGraphicsScene *scene = nullptr)
{
    auto item = std::make_unique<OfdGraphicsText>();
    item->SetPageItem(object);
    if (scene)
        scene->addItem(item.get());
    item->Setup();
    return item;
}

// The glyph indexes of a list, missing characters as -1.
inline QVector<int> GlyphIndexes(const QVector<OfdGraphicsText::GlyphEntry> &list)
{
    QVector<int> indexes;
    for (const OfdGraphicsText::GlyphEntry &entry : list)
        indexes.append(entry.missing ? -1 : entry.glyphIndex);
    return indexes;
}

inline bool SameEntries(const QVector<OfdGraphicsText::GlyphEntry> &a, const QVector<OfdGraphicsText::GlyphEntry> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        const OfdGraphicsText::GlyphEntry &x = a.at(i);
        const OfdGraphicsText::GlyphEntry &y = b.at(i);
        if (x.glyphIndex != y.glyphIndex || x.missing != y.missing || x.code != y.code || x.x != y.x || x.y != y.y
            || x.outline != y.outline)
            return false;
    }
    return true;
}

} // namespace TextGlyphFixture

#endif // TEXTGLYPHFIXTURE_H
