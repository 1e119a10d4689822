/*
 * Builds small OFD packages whose fonts carry only a name, opens them, and paints their text
 * objects through OfdGraphicsText to see which installed faces stand in and how they draw.
 * ResourcesXml and TextObjectXml write the resource and page XML, and OpenPage packs both with
 * OfdPackageBuilder and returns the parsed objects of page 1. MakeItem turns each object into a
 * set-up graphics item, and PaintTwice paints that same item twice in a row into fresh white
 * images. Ink, IsInk and InkRowsAbove reduce those pictures to numbers the tests compare, and
 * FaceFamilies reads the names stored in the face file the item chose.
 */
#include "core/OfdUnits.h"
#include "fonts/FreeTypeFace.h"
#include "render/OfdGraphicsText.h"
#include "support/OfdPackageBuilder.h"
#include "support/OpenedDocument.h"
#include "support/TestMain.h"

#include <QImage>
#include <QPainter>

#include <memory>

// Text in fonts the document does not embed, drawn from the installed faces that stand for
// the standard Chinese families: which face draws each family, how heavy bold text comes
// out, how half-width Latin keeps to its cells, and what becomes of glyph numbers that
// belong to the document's own font.
namespace {

// Font size of every text object in millimetres; HalfWidthLatinKeepsToItsCells places its
// characters half of it, 5 mm, apart.
const double kSizeMm = 10;
// Baseline of every TextCode; with the 10 mm size it leaves a 2 mm band above the line top, which
// GlyphNumbersOfAFontNotEmbeddedAreNotDrawn expects to stay empty.
const double kBaselineMm = 12;

// One font resource: the name goes into both FontName and FamilyName, and bold adds Bold="true".
struct FontEntry
{
    QString name;
    bool bold;
};

// Fonts 100, 101, … in the order given; none has a font file.
QString ResourcesXml(const QVector<FontEntry> &fonts)
{
    QString entries;
    // Font IDs follow the vector index, so the second entry becomes ID 101, the value callers of
    // OpenPage pass in fontIds.
    for (int i = 0; i < fonts.size(); ++i) {
        // Escaping keeps a quote or ampersand in a name from breaking the attribute; the Chinese
        // names pass through unchanged.
        const QString name = fonts.at(i).name.toHtmlEscaped();
        // %3 gets the Bold attribute or an empty string, so a regular font carries no Bold
        // attribute at all rather than Bold="false".
        entries += QStringLiteral("<ofd:Font ID=\"%1\" FontName=\"%2\" FamilyName=\"%2\"%3/>")
                       .arg(100 + i)
                       .arg(name, fonts.at(i).bold ? QStringLiteral(" Bold=\"true\"") : QString());
    }
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<ofd:Res xmlns:ofd=\"http://www.ofdspec.org/2016\" BaseLoc=\"Res\">"
                          "<ofd:Fonts>%1</ofd:Fonts></ofd:Res>\n")
        .arg(entries);
}

// A text object of Size 10 mm on a baseline at 12 mm, its characters deltaMm apart unless
// deltaX gives the advances.
struct TextSpec
{
    // Characters of the TextCode, escaped when written.
    QString text;
    // Raw attribute text placed on the TextObject element itself, such as Weight="700".
    QString attributes;
    // Raw child elements placed before the TextCode, such as CGTransform entries.
    QString children;
    // Left edge of the object's Boundary in millimetres; the TextCode always starts at X 0 inside
    // it.
    double xMm = 0;
    // When not empty, written verbatim as the DeltaX value in place of the generated one.
    QString deltaX;
};

// Counts code points rather than UTF-16 units, so a character outside the basic plane counts once.
// For "中文" with deltaMm 10 there is one advance and the attribute reads DeltaX="g 1 10"; a single
// character gets no DeltaX. Object IDs start at 40, the Boundary is 150 by 20 mm starting at xMm,
// and the baseline Y is kBaselineMm.
QString TextObjectXml(int index, const TextSpec &spec, int fontId, double deltaMm)
{
    const int advances = spec.text.toUcs4().size() - 1;
    QString deltaX = advances > 0 ? QStringLiteral("DeltaX=\"g %1 %2\"").arg(advances).arg(deltaMm) : QString();
    // A given DeltaX replaces the generated one entirely, so deltaMm has no effect on that object.
    if (!spec.deltaX.isEmpty())
        deltaX = QStringLiteral("DeltaX=\"%1\"").arg(spec.deltaX);
    return QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"%2 0 150 20\" Font=\"%3\" Size=\"%4\" %5>%6"
                          "<ofd:TextCode X=\"0\" Y=\"%7\" %8>%9</ofd:TextCode></ofd:TextObject>")
        .arg(40 + index)
        .arg(spec.xMm)
        .arg(fontId)
        .arg(kSizeMm)
        .arg(spec.attributes, spec.children)
        .arg(kBaselineMm)
        .arg(deltaX, spec.text.toHtmlEscaped());
}

// Keeps the document's shared pointer next to its objects, so the document stays alive as long as
// the page is in use.
struct TextPage
{
    QSharedPointer<OfdFileManage> document;
    // Empty when the package did not open; the tests' size checks then fail first.
    OfdPageObjectList objects;
};

// Object i uses font fontIds[i].
TextPage OpenPage(const QVector<FontEntry> &fonts, const QVector<TextSpec> &texts, const QVector<int> &fontIds,
                  double deltaMm)
{
    QString objects;
    // fontIds needs an entry for each text object, read by the same index.
    for (int i = 0; i < texts.size(); ++i)
        objects += TextObjectXml(i, texts.at(i), fontIds.at(i), deltaMm);
    // Every object sits on one Body layer of the first page.
    const QString page = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                        "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Content>"
                                        "<ofd:Layer ID=\"3\" Type=\"Body\">%1</ofd:Layer></ofd:Content></ofd:Page>\n")
                             .arg(objects);
    // Minimal() supplies the rest of the package; only the public resources and the first page's
    // content are set here.
    const QByteArray package = OfdPackageBuilder::Minimal()
                                   .SetXml(QStringLiteral("Doc_0/PublicRes.xml"), ResourcesXml(fonts))
                                   .SetXml(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"), page)
                                   .Build();
    TextPage opened;
    bool ok = false;
    opened.document = OpenOfdDocument(package, 0, &ok);
    // Page 1's objects are read only when opening succeeded; otherwise they stay empty.
    if (ok)
        opened.objects = PageObjectsOf(opened.document, 1);
    return opened;
}

// The object is attached before Setup, so Setup works on that object and the returned item is
// ready to paint.
std::unique_ptr<OfdGraphicsText> MakeItem(const QSharedPointer<OfdPageItem> &object)
{
    auto item = std::make_unique<OfdGraphicsText>();
    item->SetPageItem(object);
    item->Setup();
    return item;
}

// The item's first paint (which lays the characters out one by one) and its next one
// (glyph images of the installed face, or the batched outlines).
struct Passes
{
    QImage first;
    QImage next;
};

Passes PaintTwice(OfdGraphicsText &item)
{
    // 160 by 20 mm in pixels at the current resolution: wide enough for the 150 mm Boundary and as
    // high as every object.
    const QSize size(qRound(160 * PixelsPerMm()), qRound(20 * PixelsPerMm()));
    Passes passes{QImage(size, QImage::Format_ARGB32_Premultiplied), QImage(size, QImage::Format_ARGB32_Premultiplied)};
    // The same item paints first into first and then into next, so the second paint sees whatever
    // state the first left in the item.
    for (QImage *image : {&passes.first, &passes.next}) {
        // Each image starts white, so every non-white pixel is something the item drew.
        image->fill(Qt::white);
        QPainter painter(image);
        item.paint(&painter, nullptr, nullptr);
    }
    return passes;
}

bool IsInk(QRgb pixel)
{
    // Only pixels darker than grey 160 count, so faint anti-aliased fringes are left out.
    return qGray(pixel) < 160;
}

// Darkness summed over the picture: grows with the width of every stroke.
qint64 Ink(const QImage &image)
{
    // Each pixel adds 255 minus its grey, so white adds 0 and black 255; sums are compared only
    // between pictures of one size.
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Reading scan lines as QRgb needs 32-bit pixels, which the ARGB32 premultiplied images
        // from PaintTwice have.
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            sum += 255 - qGray(line[x]);
    }
    return sum;
}

// Counts rows, not pixels, from the top down to but not including row, bounded by the image
// height.
int InkRowsAbove(const QImage &image, int row)
{
    int rows = 0;
    for (int y = 0; y < qMin(row, image.height()); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // One ink pixel is enough; the break keeps the row from being counted more than once.
            if (IsInk(line[x])) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

// Returns an empty list and leaves styles untouched when the file or face index does not load, so
// the caller's check finds no match.
QStringList FaceFamilies(const SystemFontLocation &location, QStringList *styles)
{
    FreeTypeFace face;
    if (!face.LoadFromFile(location.filePath, location.faceIndex))
        return {};
    *styles = face.GetStyleNames();
    return face.GetFamilyNames();
}

} // namespace

class InstalledTextFacesTest : public QObject
{
    Q_OBJECT

private slots:
    void StandardFamiliesHaveFacesOfTheirStyle_data();
    void StandardFamiliesHaveFacesOfTheirStyle();
    void HalfWidthLatinKeepsToItsCells_data();
    void HalfWidthLatinKeepsToItsCells();
    void BoldChineseIsHeavier_data();
    void BoldChineseIsHeavier();
    void GlyphNumbersOfAFontNotEmbeddedAreNotDrawn_data();
    void GlyphNumbersOfAFontNotEmbeddedAreNotDrawn();
};

void InstalledTextFacesTest::StandardFamiliesHaveFacesOfTheirStyle_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("boldFace");
    // Each row: the name written in the document, a family name the chosen face file must report,
    // and whether that file's styles include Bold.
    QTest::newRow("宋体") << "宋体" << "AR PL UMing CN" << false;
    QTest::newRow("SimSun") << "SimSun" << "AR PL UMing CN" << false;
    QTest::newRow("黑体") << "黑体" << "Noto Sans Mono CJK SC" << false;
    QTest::newRow("SimHei") << "SimHei" << "Noto Sans Mono CJK SC" << false;
    QTest::newRow("微软雅黑") << "微软雅黑" << "Noto Sans CJK SC" << false;
    QTest::newRow("楷体") << "楷体" << "AR PL UKai CN" << false;
    QTest::newRow("KaiTi") << "KaiTi" << "AR PL UKai CN" << false;
    QTest::newRow("楷体_GB2312") << "楷体_GB2312" << "AR PL UKai CN" << false;
    QTest::newRow("仿宋") << "仿宋" << "AR PL SungtiL GB" << false;
    QTest::newRow("FangSong") << "FangSong" << "AR PL SungtiL GB" << false;
    QTest::newRow("仿宋_GB2312") << "仿宋_GB2312" << "AR PL SungtiL GB" << false;
    // The only row whose face must itself be a bold face, reached from a regular, non-bold
    // resource.
    QTest::newRow("方正小标宋简体") << "方正小标宋简体" << "Noto Serif CJK SC" << true;
}

void InstalledTextFacesTest::StandardFamiliesHaveFacesOfTheirStyle()
{
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(bool, boldFace);
    // One object "中文" in font 100, regular, at x 0.
    const TextPage page = OpenPage({{name, false}}, {{QStringLiteral("中文"), {}, {}, 0, {}}}, {100}, kSizeMm);
    QCOMPARE(page.objects.size(), 1);
    const auto item = MakeItem(page.objects.first());
    // Asks the item which installed family and weight it settled on, then which file and face
    // index serve them, so the test inspects the very file the item would draw with.
    const SystemFontLocation location = item->FindFontFace(item->InstalledFontFamily(), item->InstalledWeight());
    // An empty location means no installed face was found; the message names the family the item
    // asked for.
    QVERIFY2(!location.IsEmpty(), qPrintable(item->InstalledFontFamily()));
    QStringList styles;
    const QStringList families = FaceFamilies(location, &styles);
    // On failure the message lists every family name the file holds.
    QVERIFY2(families.contains(family), qPrintable(families.join(QStringLiteral(", "))));
    QCOMPARE(styles.contains(QStringLiteral("Bold")), boldFace);
    // No row, the bold-faced one included, may get its weight by synthetic bolding.
    QVERIFY(!location.syntheticBold);
}

void InstalledTextFacesTest::HalfWidthLatinKeepsToItsCells_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("宋体") << "宋体";
    QTest::newRow("SimSun") << "SimSun";
    QTest::newRow("黑体") << "黑体";
    QTest::newRow("楷体") << "楷体";
    QTest::newRow("仿宋") << "仿宋";
}

// Producers set the Latin of these families half an em apart; each character drawn alone
// at its place shares no pixel with its neighbours.
void InstalledTextFacesTest::HalfWidthLatinKeepsToItsCells()
{
    QFETCH(QString, name);
    // Wide and narrow letters and symbols side by side, so any glyph spilling past its half-em
    // cell would touch a neighbour.
    const QString line = QStringLiteral("WMmw@%");
    QVector<TextSpec> texts;
    QVector<int> fontIds;
    // Each character becomes its own object: "W" at 0 mm, "M" at 5 mm, and so on up to "%" at 25
    // mm.
    for (int i = 0; i < line.size(); ++i) {
        // A single character gets no DeltaX from TextObjectXml, so only xMm places it.
        texts.append({line.mid(i, 1), {}, {}, i * kSizeMm / 2, {}});
        fontIds.append(100);
    }
    // deltaMm has no effect here, as no object has more than one character.
    const TextPage page = OpenPage({{name, false}}, texts, fontIds, kSizeMm / 2);
    QCOMPARE(page.objects.size(), line.size());
    QVector<QImage> characters;
    for (const QSharedPointer<OfdPageItem> &object : page.objects)
        characters.append(PaintTwice(*MakeItem(object)).first);
    int shared = 0;
    int inked = 0;
    const QImage &first = characters.first();
    // All images have the size PaintTwice gives, so the first one's bounds hold for every image.
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            int count = 0;
            for (const QImage &image : qAsConst(characters))
                count += IsInk(image.pixel(x, y)) ? 1 : 0;
            shared += count > 1 ? 1 : 0;
            inked += count > 0 ? 1 : 0;
        }
    }
    // Guards against a blank result, where nothing drawn would trivially share nothing.
    QVERIFY(inked > 200);
    QVERIFY2(shared == 0, qPrintable(QStringLiteral("%1 of %2 ink pixels drawn twice").arg(shared).arg(inked)));
}

void InstalledTextFacesTest::BoldChineseIsHeavier_data()
{
    // Rows give the regular name, the bold name, whether the bold resource says Bold="true",
    // attributes for the bold object, and the accepted range for bold ink over regular ink.
    QTest::addColumn<QString>("regularName");
    QTest::addColumn<QString>("boldName");
    QTest::addColumn<bool>("boldResource");
    QTest::addColumn<QString>("boldAttributes");
    QTest::addColumn<double>("minimumRatio");
    QTest::addColumn<double>("maximumRatio");
    // The ratios measured are 1.3 to 1.6 for synthetic bold and the Noto bold faces.
    QTest::newRow("宋体 Weight 700") << "宋体" << "宋体" << false << "Weight=\"700\"" << 1.2 << 2.5;
    QTest::newRow("宋体 Bold font") << "宋体" << "宋体" << true << "" << 1.2 << 2.5;
    QTest::newRow("SimSun Weight 600") << "SimSun" << "SimSun" << false << "Weight=\"600\"" << 1.2 << 2.5;
    // Weight 500 must draw exactly like regular: the band of 0.99 to 1.01 leaves no room for
    // visible thickening.
    QTest::newRow("SimSun Weight 500 stays regular") << "SimSun" << "SimSun" << false << "Weight=\"500\"" << 0.99
                                                     << 1.01;
    QTest::newRow("黑体 Weight 700") << "黑体" << "黑体" << false << "Weight=\"700\"" << 1.2 << 2.5;
    QTest::newRow("SimHei Bold font") << "SimHei" << "SimHei" << true << "" << 1.2 << 2.5;
    QTest::newRow("楷体 Weight 700") << "楷体" << "楷体" << false << "Weight=\"700\"" << 1.2 << 2.5;
    QTest::newRow("仿宋 Weight 700") << "仿宋" << "仿宋" << false << "Weight=\"700\"" << 1.2 << 2.5;
    // This family is heavy already, so Weight 900 needs to add only a tenth more ink.
    QTest::newRow("小标宋 Weight 900") << "方正小标宋简体" << "方正小标宋简体" << false << "Weight=\"900\"" << 1.1
                                       << 2.5;
    // The regular side names an installed serif family directly; the bold side is the heavy
    // family's name with no weight, which must still come out darker.
    QTest::newRow("小标宋 is a heavy Song") << "Noto Serif CJK SC" << "方正小标宋简体" << false << "" << 1.2 << 2.5;
}

// Stems grow with the weight: the darkness of the same characters, bold over regular, in
// both passes of the item.
void InstalledTextFacesTest::BoldChineseIsHeavier()
{
    QFETCH(QString, regularName);
    QFETCH(QString, boldName);
    QFETCH(bool, boldResource);
    QFETCH(QString, boldAttributes);
    QFETCH(double, minimumRatio);
    QFETCH(double, maximumRatio);
    const QString text = QStringLiteral("中国人民银行");
    // Font 100 is always regular; font 101 takes the row's bold resource flag, and only the second
    // object takes boldAttributes.
    const TextPage page = OpenPage({{regularName, false}, {boldName, boldResource}},
                                   {{text, {}, {}, 0, {}}, {text, boldAttributes, {}, 0, {}}}, {100, 101}, kSizeMm);
    QCOMPARE(page.objects.size(), 2);
    const Passes regular = PaintTwice(*MakeItem(page.objects.at(0)));
    const Passes bold = PaintTwice(*MakeItem(page.objects.at(1)));
    // Guards the denominator of the first ratio.
    QVERIFY(Ink(regular.first) > 0);
    // Both passes are compared because they draw the characters in different ways, and each must
    // thicken.
    for (const auto &pair : {qMakePair(regular.first, bold.first), qMakePair(regular.next, bold.next)}) {
        const double ratio = double(Ink(pair.second)) / double(Ink(pair.first));
        QVERIFY2(ratio >= minimumRatio && ratio <= maximumRatio, qPrintable(QString::number(ratio)));
    }
}

void InstalledTextFacesTest::GlyphNumbersOfAFontNotEmbeddedAreNotDrawn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // Raw child XML written into the mapped object only.
    QTest::addColumn<QString>("transform");
    // DeltaX between the glyphs of the mapped object; charAdvances is DeltaX between the
    // characters of the plain object.
    QTest::addColumn<QString>("glyphAdvances");
    QTest::addColumn<QString>("charAdvances");
    // %1 is the CodePosition: two characters drawn as the one glyph numbered 191.
    const QString ligature = QStringLiteral("<ofd:CGTransform CodePosition=\"%1\" CodeCount=\"2\" GlyphCount=\"1\">"
                                            "<ofd:Glyphs>191</ofd:Glyphs></ofd:CGTransform>");
    // A run drawn as one glyph advances once; its characters share that advance.
    QTest::newRow("Latin ligature") << "Times New Roman" << "affixed" << ligature.arg(2) << "5 5 5 5 5"
                                    << "5 5 2.5 2.5 5 5";
    // "finefit" maps characters 0-1 and 4-5: 5 glyphs with 4 advances, against 6 character
    // advances "2.5 2.5 5 5 2.5 2.5".
    QTest::newRow("two ligatures") << "Times New Roman" << "finefit" << ligature.arg(0) + ligature.arg(4)
                                   << "5 5 5 5" << "2.5 2.5 5 5 2.5 2.5";
    // Character 0 becomes two glyphs, three glyphs in all with advances 5 and 5; the plain "ab"
    // advances once by their sum, 10.
    QTest::newRow("one character, two glyphs")
        << "Times New Roman" << "ab"
        << "<ofd:CGTransform CodePosition=\"0\" CodeCount=\"1\" GlyphCount=\"2\"><ofd:Glyphs>7 8</ofd:Glyphs>"
           "</ofd:CGTransform>"
        << "5 5" << "10";
    // One glyph per character, so both objects use the same three advances.
    QTest::newRow("Chinese") << "宋体" << "字型变换"
                             << "<ofd:CGTransform CodePosition=\"0\" CodeCount=\"4\" GlyphCount=\"4\">"
                                "<ofd:Glyphs>3 4 5 6</ofd:Glyphs></ofd:CGTransform>"
                             << "5 5 5" << "5 5 5";
}

// The characters of the mapped runs are drawn by the installed face's character map, where
// the same text without the mapping and with the advances shared out draws them, and
// nothing rises above the line.
void InstalledTextFacesTest::GlyphNumbersOfAFontNotEmbeddedAreNotDrawn()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, transform);
    QFETCH(QString, glyphAdvances);
    QFETCH(QString, charAdvances);
    // Both objects use font 100; the last argument, 5, has no effect because both specs give their
    // own DeltaX.
    const TextPage page = OpenPage({{name, false}},
                                   {{text, {}, {}, 0, charAdvances}, {text, {}, transform, 0, glyphAdvances}},
                                   {100, 100}, 5);
    QCOMPARE(page.objects.size(), 2);
    const Passes plain = PaintTwice(*MakeItem(page.objects.at(0)));
    const Passes mapped = PaintTwice(*MakeItem(page.objects.at(1)));
    QVERIFY(Ink(plain.first) > 0);
    // Exact pixel equality in both passes: the glyph numbers of the mapping must not change a
    // single pixel.
    QCOMPARE(mapped.first, plain.first);
    QCOMPARE(mapped.next, plain.next);
    // Top of a 10 mm line on a 12 mm baseline, 2 mm below the image top, in whole pixels; with
    // PixelsPerMm at 96 / 25.4, 2 × 3.78 = 7.56 gives 7, so rows 0 to 6 must be empty.
    const int lineTop = qFloor((kBaselineMm - kSizeMm) * PixelsPerMm());
    QCOMPARE(InkRowsAbove(mapped.first, lineTop), 0);
}

OFD_TEST_MAIN(InstalledTextFacesTest)
#include "tst_installedtextfaces.moc"
