/*
 * Tests how OfdGraphicsText and its helpers put glyphs on a painter. It covers the shared gamma
 * table for glyph colours and the pen pool that shares pens by colour. It also covers filling
 * characters from a family's font file, choosing the right face inside a collection, and falling
 * back to Qt text for Latin families or strings the file cannot draw. Item opens a package with
 * one text object and sets up its graphics item. Each drawing goes to a white 120 × 80 image, and
 * DarkPixels counts pixels whose grey is below 128 to tell whether anything was drawn.
 */
#include "TextGlyphFixture.h"

#include "core/OfdUnits.h"
#include "fonts/AppFontEngine.h"
#include "fonts/AppFontmanage.h"
#include "fonts/SystemFontLCD.h"
#include "render/GlyphGammaTable.h"
#include "render/GlyphPathOps.h"
#include "render/TextPenPool.h"
#include "support/TestMain.h"

#include <QImage>
#include <QPainter>

#include <cmath>

using namespace TextGlyphFixture;

namespace {

QImage WhiteImage()
{
    QImage image(120, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

int DarkPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < 128;
    }
    return count;
}

// The glyph origin is 20 from the left and 60 down the 80-pixel-high image, leaving room above the
// baseline.
const QPointF kOrigin(20, 60);

} // namespace

class TextFontFileTest : public QObject
{
    Q_OBJECT

private:
    // Holds the document from the latest Item call, so it stays open while the test uses the item;
    // each call replaces it.
    QSharedPointer<OfdFileManage> document;

    std::unique_ptr<OfdGraphicsText> Item(int font, const QString &text)
    {
        // The package holds one text object, ID 11, in the given font; the item is made from the
        // first text object found.
        document = OpenDocument(Package(TextObject(11, font, text)));
        return SetUpItem(TextObjects(document, 1).value(0));
    }

    // The character filled as one face of an installed collection draws it, at kOrigin.
    static QImage FaceReference(const QString &file, int face, uint code, double size)
    {
        AppFontEngine *engine = AppFontmanage().GetEngineByFile(file, face);
        // The outline is fetched at size × factor and scaled by 1 / factor. For a factor of 4 at
        // size 50, it is taken at 200 and shrunk by 0.25, so only a drawing made the same way
        // matches pixel for pixel.
        const double factor = GlyphOversampleFactor(size);
        const GlyphOutline outline = engine->GetGlyphOutline(uint(engine->GetGlyphIndex(code)), float(size * factor));
        QPainterPath path;
        AppendScaledPath(path, outline.path, 1.0 / factor);
        QImage image = WhiteImage();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(kOrigin);
        painter.fillPath(path, Qt::black);
        return image;
    }

private slots:
    // Every font-file test depends on the fixture's font folder.
    void initTestCase() { QVERIFY(!FontFolder().isEmpty()); }

    void GammaOneIsTheIdentity()
    {
        const GlyphGammaTable &table = GlyphGammaTable::Instance();
        // The singleton starts at gamma 1, where each entry maps to its own index.
        QCOMPARE(table.GetGamma(), 1.0);
        for (int i = 0; i < GlyphGammaTable::kEntryCount; ++i)
            QCOMPARE(table.Entry(i), i);
        const QColor color(10, 20, 30, 40);
        QCOMPARE(MapColorThroughGamma(table, color), color);
    }

    void AnotherGammaMapsChannelsAndKeepsAlpha()
    {
        GlyphGammaTable &table = GlyphGammaTable::Instance();
        table.SetGamma(2.2);
        // At gamma 2.2, 255 × (128/255)^(1/2.2) + 0.5 ≈ 186.9, truncated to 186.
        const int expected = int(255.0 * std::pow(128 / 255.0, 1 / 2.2) + 0.5);
        QCOMPARE(table.Entry(128), expected);
        // Channels 0 and 255 map to themselves, and alpha 77 passes through unchanged.
        QCOMPARE(MapColorThroughGamma(QColor(128, 0, 255, 77)), QColor(expected, 0, 255, 77));
        // Gamma 0 is refused, and the table keeps 2.2.
        table.SetGamma(0);
        QCOMPARE(table.GetGamma(), 2.2);
        // Back to 1, so later tests see the identity table in the shared singleton.
        table.SetGamma(1.0);
        QCOMPARE(table.Entry(128), 128);
    }

    void PensOfOneColourAreShared()
    {
        // A null pen yields null.
        QVERIFY(!SharePenByColor(nullptr));
        const auto first = QSharedPointer<QPen>::create(QColor(0xFF, 0, 0));
        const auto second = QSharedPointer<QPen>::create(QColor(0xFF, 0, 0));
        QCOMPARE(SharePenByColor(first), first);
        // A second pen of the same colour is replaced by the first one registered.
        QCOMPARE(SharePenByColor(second), first);
        const auto green = QSharedPointer<QPen>::create(QColor(0, 0xFF, 0));
        QCOMPARE(SharePenByColor(green), green);
        // A stroke of its own width keeps its pen.
        const auto wide = QSharedPointer<QPen>::create(QColor(0xFF, 0, 0), 3.5);
        QCOMPARE(SharePenByColor(wide), wide);
        // Registering the wide pen did not disturb the shared entry for its colour.
        QCOMPARE(SharePenByColor(second), first);
    }

    void TextIsFilledFromTheFamilysFontFile_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("Chinese") << "Noto Sans CJK SC" << "中文" << 30.0 << true;
        QTest::newRow("beyond the BMP, one character") << "Noto Sans CJK SC" << QString::fromUcs4(U"\U00020BB7") << 30.0
                                                       << true;
        // A single character missing from the file makes the whole string fail; the rows below
        // draw nothing for a symbol family, empty text or size 0.
        QTest::newRow("character the file lacks") << "Noto Sans CJK SC" << QString::fromUcs4(U"中\U00020BB8") << 30.0
                                                  << false;
        QTest::newRow("symbol family") << "Wingdings" << "中" << 30.0 << false;
        QTest::newRow("empty text") << "Noto Sans CJK SC" << "" << 30.0 << false;
        QTest::newRow("size 0") << "Noto Sans CJK SC" << "中" << 0.0 << false;
    }

    void TextIsFilledFromTheFamilysFontFile()
    {
        QFETCH(QString, family);
        QFETCH(QString, text);
        QFETCH(double, size);
        QFETCH(bool, drawn);
        // The item's own text and font only set up the object; the family and string drawn come
        // from the row.
        const auto item = Item(8, QStringLiteral("中"));
        QImage image = WhiteImage();
        const QRectF untouched(1, 2, 3, 4);
        QRectF box = untouched;
        {
            QPainter painter(&image);
            painter.translate(kOrigin);
            // The painter is ended at the close of this block, before pixels are counted.
            QCOMPARE(item->DrawTextWithFontFile(&painter, family, text, Qt::black, &box, size), drawn);
        }
        if (!drawn) {
            // A refused string leaves the box as it was and draws nothing.
            QCOMPARE(box, untouched);
            QCOMPARE(DarkPixels(image), 0);
            return;
        }
        QVERIFY(DarkPixels(image) > 20);
        // The box lies on the baseline at the origin, about one em wide per character.
        QVERIFY2(box.left() >= 0 && box.left() < 0.2 * size && box.top() < 0 && box.bottom() < 0.3 * size,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
        // The right edge must pass (n − 0.5) em for n code points: 45 for "中文" at 30. The
        // surrogate pair of U+20BB7 counts as one, so it must pass 15.
        QVERIFY(box.right() > (text.toUcs4().size() - 0.5) * size);
    }

    // Debian's Noto CJK collection starts with the Japanese face; 骨 differs between faces.
    void TheFaceOfTheFamilyIsDrawn()
    {
        // The family is resolved to a file and face index; a non-zero index means a face other
        // than the collection's first.
        const SystemFontLocation location = SystemFontLCD::Instance()->FindFontFace(QStringLiteral("Noto Sans CJK SC"));
        QVERIFY(!location.IsEmpty());
        QVERIFY(location.faceIndex != 0);
        const auto item = Item(8, QStringLiteral("中"));
        QImage image = WhiteImage();
        {
            QPainter painter(&image);
            painter.translate(kOrigin);
            QVERIFY(item->DrawTextWithFontFile(&painter, QStringLiteral("Noto Sans CJK SC"), QStringLiteral("骨"),
                                               Qt::black, nullptr, 50));
        }
        // 骨 lies in the BMP, so its single UTF-16 unit is its code point.
        const uint code = QStringLiteral("骨").at(0).unicode();
        // Matching the located face and not face 0 shows the face index was honoured.
        QCOMPARE(image, FaceReference(location.filePath, location.faceIndex, code, 50));
        QVERIFY(image != FaceReference(location.filePath, 0, code, 50));
    }

    void StringsInLatinFamiliesAreQtText()
    {
        const auto item = Item(9, QStringLiteral("abc"));
        QImage image = WhiteImage();
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(20);
        painter.setFont(font);
        const QFont before = painter.font();
        painter.setRenderHint(QPainter::Antialiasing, true);
        QRectF box;
        // Font 9's Latin family draws "abc" as Qt text with the baseline at 20.
        QVERIFY(item->DrawTextString(&painter, QRectF(10, 10, 100, 40), QStringLiteral("abc"), &box, 20));
        // The painter's font and antialiasing hint are put back after drawing.
        QCOMPARE(painter.font(), before);
        QVERIFY(painter.testRenderHint(QPainter::Antialiasing));
        painter.end();
        QVERIFY(DarkPixels(image) > 20);
        QVERIFY(box.width() > 10);
    }

    void ChineseStringsComeFromTheFontFile()
    {
        const auto item = Item(8, QStringLiteral("中"));
        QImage image = WhiteImage();
        QPainter painter(&image);
        const QRectF cell(10, 10, 100, 60);
        const double baseline = 40;
        QRectF box;
        QVERIFY(item->DrawTextString(&painter, cell, QStringLiteral("中"), &box, baseline));
        painter.end();
        QVERIFY(DarkPixels(image) > 20);
        // The box starts inside the cell, its top above the baseline at 10 + 40 = 50 and its
        // bottom below 30.
        QVERIFY(box.left() >= cell.left() && box.top() < cell.top() + baseline && box.bottom() > cell.top() + 20);
    }

    void StringsTheFileCannotDrawFallBackToQtText()
    {
        const auto item = Item(8, QStringLiteral("中"));
        QImage image = WhiteImage();
        QPainter painter(&image);
        QRectF box;
        // The no-break space and control character make the call return false, yet the Qt fallback
        // still fills in a box.
        QVERIFY(!item->DrawTextString(&painter, QRectF(10, 10, 100, 60), QStringLiteral("中\u00A0\u0001"), &box, 40));
        QVERIFY(box.width() > 0);
    }

    void QtTextUsesPixelSizeAndPutsHintsBack()
    {
        OfdGraphicsText item;
        QImage image = WhiteImage();
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(12);
        painter.setFont(font);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        QRectF box;
        item.DrawQtText(&painter, QRectF(0, 0, 100, 40), 0, QStringLiteral("Ag"), &box);
        // 12 points become the pixel size qRound(PtToPx(12)) on the painter's font.
        QCOMPARE(painter.font().pixelSize(), qRound(PtToPx(12)));
        // Both render hints come back as set: antialiasing on, text antialiasing off.
        QVERIFY(painter.testRenderHint(QPainter::Antialiasing));
        QVERIFY(!painter.testRenderHint(QPainter::TextAntialiasing));
        QVERIFY(box.width() > 0);
    }
};

OFD_TEST_MAIN(TextFontFileTest)
#include "tst_textfontfile.moc"
