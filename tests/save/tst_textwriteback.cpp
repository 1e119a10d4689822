/*
 * Tests that saving an edited page writes its text back correctly. Each test builds a fixture
 * package or opens a corpus file, then describes the edits in one of two ways: as EditCharShowInfo
 * records keyed by text object ID, or as typed EditCharInfoNew characters. It hands these to
 * EditFileSave through a PageObjectIndex and SetNewChars, builds the package and reopens it.
 * Results are checked three ways: the written text objects, the character positions as the reader
 * model OfdPageItemText places them, and rendered pixels. initTestCase creates a DpiScope of 96
 * before any test runs, and it lives as long as the test object.
 */
#include "core/DpiScope.h"
#include "core/OfdUnits.h"
#include "core/OfdValueReaders.h"
#include "edit/EditCharInfoExist.h"
#include "edit/EditCharInfoNew.h"
#include "edit/EditCursorInfo.h"
#include "itemedit/EditCharShowInfo.h"
#include "itemedit/EditHelpers.h"
#include "model/OfdFileManage.h"
#include "model/OfdPageItemText.h"
#include "model/OfdTypeCTM.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeTextCode.h"
#include "model/OfdTypeTextCodeList.h"
#include "model/OfdXmlPage.h"
#include "print/OfdToImage.h"
#include "render/OfdGraphicsText.h"
#include "render/OfdGraphicsTextInfo.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"
#include "render/TextPageFixture.h"
#include "save/EditFileSave.h"
#include "view/PageObjectIndex.h"
#include "support/CorpusFiles.h"
#include "support/CreatedPackageCheck.h"
#include "support/OpenedDocument.h"
#include "support/PagePixelCompare.h"
#include "support/RebuiltPackageRefs.h"
#include "support/TestMain.h"

#include <QFileInfo>
#include <QtTest>

#include <functional>
#include <memory>

// Registered so QTest::addColumn and QFETCH can carry these list types as data-driven columns.
Q_DECLARE_METATYPE(EditCharShowList)
Q_DECLARE_METATYPE(EditCharList)

// Page text written back: edited text objects cut into runs of characters shown alike,
// characters typed in the editor written as new text objects, and text that nobody
// changed keeping its characters and their places.
namespace {

// Default page ID for Rebuild; the fixture tests pass no other, so their single page must answer
// to it.
const int PageId = 1;
// Largest per-axis difference, in millimetres, that still counts as the same place.
const double PositionTolerance = 0.01;
// Red's channels show up verbatim in the saved FillColor ("220 0 0"), and both hues clear the
// 100-point margin PixelsOfHue requires.
const QColor Red(220, 0, 0);
const QColor Green(0, 200, 0);

// One character of a page as a reader sees it: the code point and its page position (mm).
struct PageChar
{
    // A UCS-4 code point, so a character outside the BMP stays one value here.
    uint code = 0;
    QPointF position;
};

// A missing or unparsable CTM attribute yields the identity transform, so text without a CTM is
// placed as is.
QTransform CtmOf(const XmlNodePtr &element)
{
    OfdTypeCTM ctm;
    return ParseDoubleList(element->GetAttribute(QStringLiteral("CTM")), ctm) ? ctm.MmMatrix() : QTransform();
}

// Pre-order depth-first walk: a parent is visited before its children, so collected elements
// follow document order.
void WalkElements(const XmlNodePtr &element, const std::function<void(const XmlNodePtr &)> &visit)
{
    visit(element);
    for (const XmlNodePtr &child : element->GetChildren())
        WalkElements(child, visit);
}

// Finds TextObject elements at any depth, including inside nested blocks, in document order; the
// page root itself is also tested.
XmlNodeList TextObjectsOf(const XmlNodePtr &page)
{
    XmlNodeList texts;
    WalkElements(page, [&texts](const XmlNodePtr &element) {
        if (element->GetName() == QLatin1String("TextObject"))
            texts << element;
    });
    return texts;
}

// As the reader model places them: default advances, CTM and all.
QVector<PageChar> CharsOf(const XmlNodePtr &text)
{
    // Each position is the object's Boundary top-left plus the character's in-object X/Y mapped
    // through the CTM. Example, FiveChars: Boundary "0 0 100 50", X 5, Y 20, four steps of 15
    // under the identity CTM give (5,20), (20,20), (35,20), (50,20), (65,20). Characters whose
    // GetCharInfo fails are skipped, and a missing TextCodes list yields an empty result.
    OfdPageItemText model;
    model.ParseXml(text);
    QVector<PageChar> chars;
    const QTransform ctm = model.CTM.MmMatrix();
    for (int index = 0; model.TextCodes && index < model.TextCodes->GetCharCount(); ++index) {
        PageChar character;
        double x = 0;
        double y = 0;
        if (model.TextCodes->GetCharInfo(index, character.code, x, y)) {
            character.position = model.Boundary.topLeft() + ctm.map(QPointF(x, y));
            chars.append(character);
        }
    }
    return chars;
}

// Concatenated in text-object order, so any comparison also checks that runs are written in their
// source order.
QVector<PageChar> PageCharsOf(const XmlNodePtr &page)
{
    QVector<PageChar> chars;
    for (const XmlNodePtr &text : TextObjectsOf(page))
        chars += CharsOf(text);
    return chars;
}

// fromUcs4 with length 1 turns a code point above U+FFFF into a surrogate pair, so such a
// character is two QChars here but one PageChar.
QString TextOf(const XmlNodePtr &text)
{
    QString result;
    for (const PageChar &character : CharsOf(text))
        result += QString::fromUcs4(&character.code, 1);
    return result;
}

// Null when the document has no page at that index.
XmlNodePtr PageRoot(const QSharedPointer<OfdFileManage> &document, int pageIndex)
{
    const QSharedPointer<OfdXmlPage> page = document->GetPage(document->GetPageIdAt(pageIndex));
    return page ? page->GetRootNode() : XmlNodePtr();
}

// Where the two lists differ, as text; empty when they hold the same characters at the same places.
QString CharDifference(const QVector<PageChar> &expected, const QVector<PageChar> &actual)
{
    if (expected.size() != actual.size())
        return QStringLiteral("%1 characters instead of %2").arg(actual.size()).arg(expected.size());
    for (int index = 0; index < expected.size(); ++index) {
        const PageChar &a = expected.at(index);
        const PageChar &b = actual.at(index);
        const QPointF step = b.position - a.position;
        if (a.code != b.code || qAbs(step.x()) > PositionTolerance || qAbs(step.y()) > PositionTolerance)
            return QStringLiteral("character %1: U+%2 at (%3, %4) instead of U+%5 at (%6, %7)")
                .arg(index)
                .arg(b.code, 0, 16)
                .arg(b.position.x())
                .arg(b.position.y())
                .arg(a.code, 0, 16)
                .arg(a.position.x())
                .arg(a.position.y());
    }
    return QString();
}

// A record as the editor makes one for a character of a text object of this size (mm)
// and CTM scale: the shown font carries the scale.
QSharedPointer<EditCharShowInfo> Edit(int index, double sizeMm, double ctmScale = 1.0)
{
    auto record = QSharedPointer<EditCharShowInfo>::create();
    record->SetCharIndex(index);
    QFont font(QStringLiteral("Fixture Text"));
    font.setPointSizeF(MmToPt(sizeMm * ctmScale));
    record->SetFont(font);
    record->SetPageFont(font);
    record->SetCtmScale(ctmScale);
    record->SetEmbeddedFont(true);
    record->SetColor(Qt::black);
    return record;
}

// Defaults to the 10 mm size the FiveChars fixture is drawn at.
QSharedPointer<EditCharShowInfo> Recoloured(int index, const QColor &color, double sizeMm = 10)
{
    const QSharedPointer<EditCharShowInfo> record = Edit(index, sizeMm);
    record->SetColor(color);
    return record;
}

// An invisible record, which the save treats as a deleted character.
QSharedPointer<EditCharShowInfo> Deleted(int index)
{
    const QSharedPointer<EditCharShowInfo> record = Edit(index, 10);
    record->SetVisible(false);
    return record;
}

// Wraps the records in the shared list type that PageObjectIndex::AddText takes.
EditCharShowListPtr ListOf(const EditCharShowList &records)
{
    return EditCharShowListPtr::create(records);
}

// Every text-object edit and typed character goes to the same page. Signatures are dropped so the
// rebuilt package can be compared and reopened. With an empty hash and no typed characters, this
// is a plain rebuild of the document.
QByteArray Rebuild(const QSharedPointer<OfdFileManage> &document, const QHash<int, EditCharShowListPtr> &texts,
                   const EditCharList &typed = {}, int pageId = PageId)
{
    EditFileSave save(document);
    save.SetDropSignatures(true);
    auto index = QSharedPointer<PageObjectIndex>::create();
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        index->AddText(it.key(), it.value());
    save.SetObjectIndex(pageId, index);
    save.SetNewChars(pageId, typed);
    return save.BuildPackage();
}

// Null when the package cannot be opened, which later QVERIFY(page) or null access will expose.
XmlNodePtr SavedPage(const QByteArray &zip, int pageIndex = 0)
{
    const QSharedPointer<OfdFileManage> saved = OpenOfdDocument(zip);
    return saved ? PageRoot(saved, pageIndex) : XmlNodePtr();
}

// Font="2" is prefixed to the given attributes. The default ID 7 is the key every fixture test
// uses in its edit hash.
QString FixtureText(const QString &attributes, const QString &body, int id = 7)
{
    return TextPageFixture::TextObject(id, QStringLiteral("Font=\"2\" ") + attributes, body);
}

// Five characters 15 mm apart on the baseline 20 mm, in the embedded fixture font.
QString FiveChars(const QString &extra = QString())
{
    return FixtureText(QString(), QStringLiteral("<ofd:TextCode X=\"5\" Y=\"20\" DeltaX=\"g 4 15\">ABABA</ofd:TextCode>")
                                      + extra);
}

// A character typed at a caret standing there (pixels), in the caret's style.
QSharedPointer<EditCharInfo> Typed(char32_t code, const QPointF &pixels, const QColor &color = Qt::black,
                                   double sizeMm = 10, const QSharedPointer<EditCharInfo> &before = {})
{
    auto caret = QSharedPointer<EditCursorInfo>::create();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(MmToPt(sizeMm));
    caret->SetFont(font);
    caret->SetColor(color);
    caret->SetPos(pixels.x(), pixels.y());
    caret->SetCharBefore(before);
    if (before)
        caret->SetEmbeddedFontRef(before->GetEmbeddedFontRef());
    return EditCharInfoNew::Create(caret, {}, code);
}

// Scales millimetres to pixels at the DPI in effect, the inverse of PxToMm.
QPointF MmPoint(double x, double y)
{
    return QPointF(x, y) * PixelsPerMm();
}

QStringList TextsOf(const XmlNodePtr &page)
{
    QStringList texts;
    for (const XmlNodePtr &text : TextObjectsOf(page))
        texts << TextOf(text);
    return texts;
}

// Empty when the package has no ID or reference problems, so tests can compare the result to
// QString().
QString ProblemsOf(const QByteArray &zip)
{
    return (CreatedPackageCheck::IdProblems(zip) + RebuiltPackageRefs::Problems(zip)).join(QLatin1Char('\n'));
}

// Every character of every text object under a record that changes nothing.
QHash<int, EditCharShowListPtr> NeutralEdits(const XmlNodePtr &page)
{
    QHash<int, EditCharShowListPtr> edits;
    for (const XmlNodePtr &text : TextObjectsOf(page)) {
        const double ctmScale = GetTransformScale(CtmOf(text));
        const double size = qMax(text->GetAttributeDouble(QStringLiteral("Size"), 0), 1.0);
        EditCharShowList records;
        for (int index = 0; index < CharsOf(text).size(); ++index) {
            const QSharedPointer<EditCharShowInfo> record = Edit(index, size, ctmScale);
            record->SetColor(QColor());
            records << record;
        }
        edits.insert(text->GetAttributeInt(QStringLiteral("ID"), 0), ListOf(records));
    }
    return edits;
}

// Renders one page at scale 1.0 into RGB32, so pixel() reads every page alike. Returns a null
// image when the package does not parse.
QImage Rendered(const QByteArray &package, int pageIndex)
{
    OfdToImage pages;
    if (!pages.ParseOfdData(package, 0))
        return QImage();
    return pages.GetPageImage(pageIndex, 1.0f).toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels clearly of the hue: its channel well above the two others.
int PixelsOfHue(const QImage &image, const QRect &area, int channel)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int channels[] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
            const int others = qMax(channels[(channel + 1) % 3], channels[(channel + 2) % 3]);
            count += channels[channel] - others > 100 ? 1 : 0;
        }
    }
    return count;
}

int RedPixels(const QImage &image, const QRect &area)
{
    return PixelsOfHue(image, area, 0);
}

int GreenPixels(const QImage &image, const QRect &area)
{
    return PixelsOfHue(image, area, 1);
}

// Blanks the area so it is left out of a whole-page comparison. Out-of-image pixels are skipped
// one by one.
void Whiten(QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.rect().contains(x, y))
                image.setPixel(x, y, qRgb(255, 255, 255));
        }
    }
}

// The first text object of the first page that the editor can name (it has an ID), and
// in it the first character that draws something; null when the page has none.
XmlNodePtr EditableText(const XmlNodePtr &page, int *charIndex)
{
    for (const XmlNodePtr &candidate : TextObjectsOf(page)) {
        const QVector<PageChar> chars = CharsOf(candidate);
        for (int index = 0; index < chars.size() && candidate->GetAttributeInt(QStringLiteral("ID"), 0) > 0; ++index) {
            if (!QChar::isSpace(chars.at(index).code)) {
                *charIndex = index;
                return candidate;
            }
        }
    }
    return XmlNodePtr();
}

// Empty when the file cannot be opened.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each pixel as white, black or red, whichever it is nearest to.
QImage Posterized(const QImage &image)
{
    QImage result = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb pixel = line[x];
            const bool red = qRed(pixel) - qMax(qGreen(pixel), qBlue(pixel)) > 100;
            const bool ink = qMin(qMin(qRed(pixel), qGreen(pixel)), qBlue(pixel)) < 128;
            line[x] = red ? qRgb(255, 0, 0) : ink ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        }
    }
    return result;
}

// The first OfdGraphicsText in the scene's item order; null when there is none.
OfdGraphicsText *FirstTextItem(const QSharedPointer<OfdPageScene> &scene)
{
    for (QGraphicsItem *item : scene->items()) {
        if (auto *text = dynamic_cast<OfdGraphicsText *>(item))
            return text;
    }
    return nullptr;
}

// What the editor shows: the scene, edited characters included, painted at scale 1.0 for image
// output.
QImage SceneImage(const QSharedPointer<OfdPageScene> &scene)
{
    const OfdPageRenderer renderer(*scene);
    return renderer.PaintPixmap(renderer.PageImageSize(1.0, "test"), OfdPageRenderer::Purpose::Image)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Each private slot runs as a QtTest case. A slot with a _data twin runs once per row that the
// twin adds.
class TstTextWriteBack : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void editedTextSplitsIntoRuns_data();
    void editedTextSplitsIntoRuns();
    void editedRunHasItsOwnPlace();
    void glyphTransformsFollowTheRun_data();
    void glyphTransformsFollowTheRun();
    void turnedTextKeepsItsTurn_data();
    void turnedTextKeepsItsTurn();
    void typedCharsBecomeTextObjects_data();
    void typedCharsBecomeTextObjects();
    void typedCharsContinueEmbeddedText();
    void typedCharsFollowTheirMovedChar();
    void charOutsideTheBmpStaysOneChar();
    void savedPageLooksAsTheEditorShowedIt_data();
    void savedPageLooksAsTheEditorShowedIt();
    void corpusTextReadsBackUnchanged_data();
    void corpusTextReadsBackUnchanged();
    void corpusPageChangesOnlyTheEditedChar_data();
    void corpusPageChangesOnlyTheEditedChar();

private:
    // Held from initTestCase until the test object is destroyed, so every test sees the same DPI.
    std::unique_ptr<DpiScope> dpi;
};

void TstTextWriteBack::initTestCase()
{
    // Runs once before all tests, so pixel and millimetre conversions agree across the whole run.
    dpi = std::make_unique<DpiScope>(96);
}

void TstTextWriteBack::editedTextSplitsIntoRuns_data()
{
    QTest::addColumn<QString>("objects");
    QTest::addColumn<EditCharShowList>("records");
    QTest::addColumn<QStringList>("texts");
    // Page positions of the characters left, by index in the source text object.
    QTest::addColumn<QList<int>>("kept");

    // Only index 2 is red, so the text splits around it. Records with no offset move nothing, so
    // all five positions are kept.
    QTest::newRow("third recoloured") << FiveChars() << EditCharShowList{Recoloured(2, Red)}
                                      << QStringList{"AB", "A", "BA"} << QList<int>{0, 1, 2, 3, 4};
    // Indices 1 and 2 are both red and adjacent, so they form one run "BA"; the unedited tail 3-4
    // is another.
    QTest::newRow("two alike in a row")
        << FiveChars() << EditCharShowList{Recoloured(1, Red), Recoloured(2, Red)} << QStringList{"A", "BA", "BA"}
        << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("neighbours of two colours")
        << FiveChars() << EditCharShowList{Recoloured(1, Red), Recoloured(2, Qt::blue)}
        << QStringList{"A", "B", "A", "BA"} << QList<int>{0, 1, 2, 3, 4};
    // Index 2 is dropped. The two red characters it separated stay two runs, and its position
    // disappears from the kept list.
    QTest::newRow("a deleted char is a run of its own")
        << FiveChars() << EditCharShowList{Recoloured(1, Red), Deleted(2), Recoloured(3, Red)}
        << QStringList{"A", "B", "B", "A"} << QList<int>{0, 1, 3, 4};
    QTest::newRow("every char deleted")
        << FiveChars() << EditCharShowList{Deleted(0), Deleted(1), Deleted(2), Deleted(3), Deleted(4)}
        << QStringList{} << QList<int>{};
    // All four characters are alike, yet each TextCode becomes its own run.
    QTest::newRow("runs never span two TextCodes")
        << FixtureText(QString(), QStringLiteral("<ofd:TextCode X=\"5\" Y=\"20\" DeltaX=\"15\">AB</ofd:TextCode>"
                                                 "<ofd:TextCode X=\"35\" Y=\"20\" DeltaX=\"15\">AB</ofd:TextCode>"))
        << EditCharShowList{Recoloured(0, Red), Recoloured(1, Red), Recoloured(2, Red), Recoloured(3, Red)}
        << QStringList{"AB", "AB"} << QList<int>{0, 1, 2, 3};
    // Without DeltaX the positions come from default advances. Splitting around the CJK character
    // must keep all four places.
    QTest::newRow("a code without advances keeps the default ones")
        << FixtureText(QString(), QStringLiteral("<ofd:TextCode X=\"5\" Y=\"20\">AB\u4E2DA</ofd:TextCode>"))
        << EditCharShowList{Recoloured(2, Red)} << QStringList{"AB", QString::fromUtf8("\u4E2D"), "A"}
        << QList<int>{0, 1, 2, 3};
    // The first record for index 4 wins, so the A is kept and only recoloured.
    QTest::newRow("a later record of the same index is ignored")
        << FiveChars() << EditCharShowList{Recoloured(4, Red), Deleted(4)} << QStringList{"ABAB", "A"}
        << QList<int>{0, 1, 2, 3, 4};
}

void TstTextWriteBack::editedTextSplitsIntoRuns()
{
    QFETCH(QString, objects);
    QFETCH(EditCharShowList, records);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, kept);

    // Source positions are read before saving; expected positions are picked from them by the kept
    // indices.
    const QSharedPointer<OfdFileManage> document = TextPageFixture::OpenDocument(TextPageFixture::Package(objects));
    QVERIFY(document);
    const QVector<PageChar> before = PageCharsOf(PageRoot(document, 0));
    const QByteArray zip = Rebuild(document, {{7, ListOf(records)}});
    QVERIFY(!zip.isEmpty());
    QCOMPARE(ProblemsOf(zip), QString());
    const XmlNodePtr page = SavedPage(zip);
    QVERIFY(page);
    QCOMPARE(TextsOf(page), texts);
    QVector<PageChar> expected;
    for (int index : kept)
        expected << before.at(index);
    QCOMPARE(CharDifference(expected, PageCharsOf(page)), QString());
}

// Character 2 moves 2 mm right and 3 mm down and turns red; character 3 is set black. That gives
// four runs: "AB" unedited, the moved A, the black B, and the trailing A.
void TstTextWriteBack::editedRunHasItsOwnPlace()
{
    // The source has a fill colour: a run edited to black has none.
    const QString objects
        = FiveChars().replace(QLatin1String("<ofd:TextCode"), QLatin1String("<ofd:FillColor Value=\"0 0 255\"/><ofd:TextCode"));
    const QSharedPointer<OfdFileManage> document = TextPageFixture::OpenDocument(TextPageFixture::Package(objects));
    QSharedPointer<EditCharShowInfo> moved = Recoloured(2, Red);
    moved->SetOffset(PixelsPerMm() * 2, PixelsPerMm() * 3);
    const QByteArray zip = Rebuild(document, {{7, ListOf({moved, Recoloured(3, Qt::black)})}});
    const XmlNodeList runs = TextObjectsOf(SavedPage(zip));
    QCOMPARE(runs.size(), 4);

    // The unedited head keeps the source's place: its Boundary, X and Y of its first
    // character and one step.
    const XmlNodePtr head = runs.at(0);
    QCOMPARE(head->GetAttribute(QStringLiteral("Boundary")), QStringLiteral("0 0 100 50"));
    const XmlNodePtr headCode = head->GetChild(QStringLiteral("TextCode"));
    QCOMPARE(headCode->GetAttribute(QStringLiteral("X")), QStringLiteral("5"));
    QCOMPARE(headCode->GetAttribute(QStringLiteral("Y")), QStringLiteral("20"));
    // The head holds two characters, so one step of 15 is written, formatted with four decimals.
    QCOMPARE(headCode->GetAttribute(QStringLiteral("DeltaX")), QStringLiteral("15.0000"));
    QVERIFY(head->GetChild(QStringLiteral("FillColor")));

    // The moved, recoloured character: its own Boundary where it now stands, its colour,
    // no X (it is its run's leftmost) and no steps.
    const XmlNodePtr movedRun = runs.at(1);
    // The moved A stood at (35,20); with the 2 mm and 3 mm offset it now starts at x 37 on the
    // baseline 23.
    const QRectF box = ParseRect(movedRun->GetAttribute(QStringLiteral("Boundary")));
    QVERIFY2(qAbs(box.x() - 37) < PositionTolerance, qPrintable(movedRun->GetAttribute(QStringLiteral("Boundary"))));
    QVERIFY(box.y() < 23 && box.bottom() > 23);
    QCOMPARE(movedRun->GetChild(QStringLiteral("FillColor"))->GetAttribute(QStringLiteral("Value")),
             QStringLiteral("220 0 0"));
    const XmlNodePtr movedCode = movedRun->GetChild(QStringLiteral("TextCode"));
    QVERIFY(movedCode->GetAttribute(QStringLiteral("X")).isNull());
    QVERIFY(movedCode->GetAttribute(QStringLiteral("DeltaX")).isNull());
    QVERIFY(movedRun->GetAttribute(QStringLiteral("CTM")).isNull());
    // The run keeps the source size of 10 mm.
    QVERIFY(qAbs(movedRun->GetAttributeDouble(QStringLiteral("Size"), 0) - 10) < 0.001);
    const QPointF movedTo = CharsOf(movedRun).value(0).position;
    QVERIFY(qAbs(movedTo.x() - 37) < PositionTolerance && qAbs(movedTo.y() - 23) < PositionTolerance);

    // Black, the default fill of text, leaves no FillColor.
    QVERIFY(!runs.at(2)->GetChild(QStringLiteral("FillColor")));
    QCOMPARE(TextOf(runs.at(3)), QStringLiteral("A"));
    // The first run keeps the source's ID, so what referred to the text still finds it;
    // every other run has an ID of its own.
    QSet<QString> ids;
    for (const XmlNodePtr &run : runs)
        ids << run->GetAttribute(QStringLiteral("ID"));
    // Four distinct IDs for four runs, so no two runs share one.
    QCOMPARE(ids.size(), 4);
    QCOMPARE(ProblemsOf(zip), QString());
}

// The source maps characters 2 to 4 to glyphs 3 4 5. The last run covers characters 3 to 5, so it
// keeps the part for 3 and 4. Worked: the position is 3 - 3 = 0, the count is 2, and the glyphs
// are 4 and 5, written "0 2 2 4 5".
void TstTextWriteBack::glyphTransformsFollowTheRun_data()
{
    QTest::addColumn<EditCharShowList>("records");
    // The CGTransform of the last run (characters 3 to 5), or empty when it has none.
    QTest::addColumn<QString>("glyphs");

    // The system-font record is cloned for indices 4 and 5, so all three records differ only in
    // index.
    const QSharedPointer<EditCharShowInfo> systemFont = Recoloured(3, Red);
    systemFont->SetEmbeddedFont(false);
    const QSharedPointer<EditCharShowInfo> systemFont4 = systemFont->Clone();
    systemFont4->SetCharIndex(4);
    const QSharedPointer<EditCharShowInfo> systemFont5 = systemFont->Clone();
    systemFont5->SetCharIndex(5);
    QTest::newRow("unedited run") << EditCharShowList{Recoloured(0, Red), Recoloured(1, Red), Recoloured(2, Red)}
                                  << QStringLiteral("0 2 2 4 5");
    QTest::newRow("edited in the embedded font")
        << EditCharShowList{Recoloured(3, Red), Recoloured(4, Red), Recoloured(5, Red)} << QStringLiteral("0 2 2 4 5");
    // Glyph IDs belong to the embedded font, so a run re-drawn in a system font carries no
    // CGTransform.
    QTest::newRow("edited in a system font") << EditCharShowList{systemFont, systemFont4, systemFont5} << QString();
}

void TstTextWriteBack::glyphTransformsFollowTheRun()
{
    QFETCH(EditCharShowList, records);
    QFETCH(QString, glyphs);

    // Glyphs 3 4 5 stand for characters 2 to 4.
    const QString objects = FixtureText(
        QString(), QStringLiteral("<ofd:CGTransform CodePosition=\"2\" CodeCount=\"3\" GlyphCount=\"3\">"
                                  "<ofd:Glyphs>3 4 5</ofd:Glyphs></ofd:CGTransform>"
                                  "<ofd:TextCode X=\"5\" Y=\"20\" DeltaX=\"g 5 12\">AAABBB</ofd:TextCode>"));
    const QSharedPointer<OfdFileManage> document = TextPageFixture::OpenDocument(TextPageFixture::Package(objects));
    const XmlNodeList runs = TextObjectsOf(SavedPage(Rebuild(document, {{7, ListOf(records)}})));
    // Either way the six characters split into exactly two runs of three.
    QCOMPARE(runs.size(), 2);
    const XmlNodePtr transform = runs.at(1)->GetChild(QStringLiteral("CGTransform"));
    const QString actual = transform
        ? QStringLiteral("%1 %2 %3 %4")
              .arg(transform->GetAttribute(QStringLiteral("CodePosition")), transform->GetAttribute(QStringLiteral("CodeCount")),
                   transform->GetAttribute(QStringLiteral("GlyphCount")),
                   transform->GetChild(QStringLiteral("Glyphs"))->GetText())
        : QString();
    QCOMPARE(actual, glyphs);
}

void TstTextWriteBack::turnedTextKeepsItsTurn_data()
{
    // The scale is that of the CTM's linear part: 2 for "2 0 0 2", 1 for a quarter turn, 1.5 for
    // "0 -1.5 1.5 0".
    QTest::addColumn<QString>("ctm");
    QTest::addColumn<double>("scale");

    QTest::newRow("scaled") << QStringLiteral("2 0 0 2 10 5") << 2.0;
    QTest::newRow("turned") << QStringLiteral("0 1 -1 0 60 0") << 1.0;
    QTest::newRow("turned and scaled") << QStringLiteral("0 -1.5 1.5 0 10 90") << 1.5;
}

void TstTextWriteBack::turnedTextKeepsItsTurn()
{
    QFETCH(QString, ctm);
    QFETCH(double, scale);

    const QString objects
        = FixtureText(QStringLiteral("CTM=\"%1\" Size=\"5\"").arg(ctm),
                      QStringLiteral("<ofd:TextCode X=\"2\" Y=\"8\" DeltaX=\"g 4 7\">ABABA</ofd:TextCode>"));
    const QByteArray source = TextPageFixture::Package(objects);
    const QSharedPointer<OfdFileManage> document = TextPageFixture::OpenDocument(source);
    // Expected positions start from the source's. Only the moved fourth character is shifted, by
    // (3,2) page millimetres, regardless of the CTM's turn.
    QVector<PageChar> expected = PageCharsOf(PageRoot(document, 0));
    // The third character recoloured, the fourth moved 3 mm right and 2 mm down on the page.
    const QSharedPointer<EditCharShowInfo> recoloured = Edit(2, 5, scale);
    recoloured->SetColor(Red);
    const QSharedPointer<EditCharShowInfo> moved = Edit(3, 5, scale);
    moved->SetColor(Qt::blue);
    moved->SetOffset(3 * PixelsPerMm(), 2 * PixelsPerMm());
    expected[3].position += QPointF(3, 2);
    const QByteArray zip = Rebuild(document, {{7, ListOf({recoloured, moved})}});
    const XmlNodePtr page = SavedPage(zip);
    QCOMPARE(CharDifference(expected, PageCharsOf(page)), QString());

    // Every run, edited or not, is drawn under the source's scale and turn.
    const QTransform sourceCtm = CtmOf(TextObjectsOf(PageRoot(document, 0)).first());
    for (const XmlNodePtr &run : TextObjectsOf(page)) {
        const QTransform runCtm = CtmOf(run);
        // Adding 3 keeps qFuzzyCompare meaningful for entries that are zero, which qFuzzyCompare
        // cannot compare directly.
        QVERIFY2(qFuzzyCompare(runCtm.m11() + 3, sourceCtm.m11() + 3) && qFuzzyCompare(runCtm.m12() + 3, sourceCtm.m12() + 3)
                     && qFuzzyCompare(runCtm.m21() + 3, sourceCtm.m21() + 3)
                     && qFuzzyCompare(runCtm.m22() + 3, sourceCtm.m22() + 3),
                 qPrintable(run->GetAttribute(QStringLiteral("CTM"))));
        // The font size stays 5: the scale lives in the CTM, not in Size.
        QVERIFY(qAbs(run->GetAttributeDouble(QStringLiteral("Size"), 0) - 5) < 0.001);
    }

    // Drawn, the recoloured character shows red where the black one stood, and the rest of
    // the page holds the same ink.
    const QImage before = Rendered(source, 0);
    const QImage after = Rendered(zip, 0);
    QVERIFY(!before.isNull() && !after.isNull());
    const QPointF third = expected.at(2).position * PixelsPerMm();
    // Half the square's side is 1.5 times the character's drawn size. At scale 2 that is 15 mm
    // either way of the third character's origin.
    const double reach = 5 * scale * PixelsPerMm() * 1.5;
    const QRect charArea = QRectF(third - QPointF(reach, reach), third + QPointF(reach, reach)).toAlignedRect();
    QVERIFY(RedPixels(after, charArea) > 10);
    QCOMPARE(RedPixels(before, charArea), 0);
}

void TstTextWriteBack::typedCharsBecomeTextObjects_data()
{
    QTest::addColumn<EditCharList>("typed");
    QTest::addColumn<QStringList>("texts");

    // One line at (20,100) mm, with characters 8 mm apart, given in pixels as the editor holds
    // them.
    const QPointF line = MmPoint(20, 100);
    const QPointF step = MmPoint(8, 0);
    QTest::newRow("one run") << EditCharList{Typed('x', line), Typed('y', line + step), Typed('z', line + 2 * step)}
                             << QStringList{"xyz"};
    QTest::newRow("two colours on one line")
        << EditCharList{Typed('x', line), Typed('y', line + step, Red), Typed('z', line + 2 * step, Red)}
        << QStringList{"x", "yz"};
    // A 12 mm drop starts a new line and so a new text object, while the 1 mm rise below stays on
    // the line.
    QTest::newRow("a new line") << EditCharList{Typed('x', line), Typed('y', line + step), Typed('z', line + MmPoint(0, 12))}
                                << QStringList{"xy", "z"};
    QTest::newRow("a small rise stays on the line")
        << EditCharList{Typed('x', line), Typed('y', line + step + MmPoint(0, 1))} << QStringList{"xy"};
    QTest::newRow("line breaks are not written")
        << EditCharList{Typed('x', line), Typed('\n', line + step), Typed('y', line + step)} << QStringList{"xy"};
}

void TstTextWriteBack::typedCharsBecomeTextObjects()
{
    QFETCH(EditCharList, typed);
    QFETCH(QStringList, texts);

    const QSharedPointer<OfdFileManage> document = TextPageFixture::OpenDocument(TextPageFixture::Package(FiveChars()));
    // No text-object edits. The source's own object stays first, so .mid(1) and .mid(5) skip it
    // and its five characters.
    const QByteArray zip = Rebuild(document, {}, typed);
    QCOMPARE(ProblemsOf(zip), QString());
    const XmlNodePtr page = SavedPage(zip);
    QCOMPARE(TextsOf(page).mid(1), texts);
    // Each typed character stands where the editor showed it: its cell's top plus the ascent.
    QVector<PageChar> expected;
    for (const QSharedPointer<EditCharInfo> &character : qAsConst(typed)) {
        if (character->GetCharCode() == '\n')
            continue;
        // The caret marks the cell's top. The baseline is the top plus the font's ascent,
        // converted from pixels to millimetres.
        const double ascent = QFontMetricsF(character->GetFont()).ascent() * MmPerPixel();
        expected.append({uint(character->GetCharCode()), PxToMm(character->GetAbsolutePos()) + QPointF(0, ascent)});
    }
    QCOMPARE(CharDifference(expected, PageCharsOf(page).mid(5)), QString());
    const XmlNodeList objects = TextObjectsOf(page);
    const XmlNodePtr last = objects.last();
    QVERIFY(qAbs(last->GetAttributeDouble(QStringLiteral("Size"), 0) - 10) < 0.001);
    // A system font, named by its family.
    QVERIFY(last->GetAttributeInt(QStringLiteral("Font"), 0) > 0);
    // The first character's place is given by the object itself, so its TextCode carries no X.
    QVERIFY(last->GetChild(QStringLiteral("TextCode"))->GetAttribute(QStringLiteral("X")).isNull());
}

void TstTextWriteBack::typedCharsContinueEmbeddedText()
{
    // The page is loaded as the editor sees it, a scene of graphics items, so the typed characters
    // can refer to a real existing character.
    OfdToImage pages;
    QVERIFY(pages.ParseOfdData(TextPageFixture::Package(FiveChars()), 0));
    const QSharedPointer<OfdPageScene> scene = pages.GetPageScene(0);
    OfdGraphicsText *item = FirstTextItem(scene);
    QVERIFY(item);
    // The last A of the page (at 65 mm), as the editor takes it.
    const QSharedPointer<EditCharInfo> last = EditCharInfoExist::Create(item->GetCharInfos().last());
    QVERIFY(last && last->GetEmbeddedFontRef());
    EditCharList typed;
    // Typed after it, but placed by the editor a little off.
    for (char32_t code : {U'B', U'A', U'B'}) {
        typed << Typed(code, MmPoint(83 + 20 * typed.size(), 12), Qt::black, 10, typed.isEmpty() ? last : typed.last());
        typed.last().staticCast<EditCharInfoNew>()->SetRefChar(last);
    }
    EditFileSave save(pages.GetFileManage());
    save.SetNewChars(pages.GetFileManage()->GetPageIdAt(0), typed);
    const QByteArray zip = save.BuildPackage();
    const XmlNodeList objects = TextObjectsOf(SavedPage(zip));
    QCOMPARE(objects.size(), 2);
    const XmlNodePtr run = objects.at(1);
    // The embedded font of the page's text, not a system font.
    QCOMPARE(run->GetAttribute(QStringLiteral("Font")), objects.at(0)->GetAttribute(QStringLiteral("Font")));
    // The fixture font's glyphs are one em wide: 10 mm at size 10, so the run starts 10 mm
    // after the A at 65 and steps by 10 mm.
    const QVector<PageChar> chars = CharsOf(run);
    QCOMPARE(chars.size(), 3);
    QVERIFY2(qAbs(chars.at(0).position.x() - 75) < PositionTolerance, qPrintable(QString::number(chars.at(0).position.x())));
    QVERIFY(qAbs(chars.at(2).position.x() - 95) < PositionTolerance);
    const QStringList steps = run->GetChild(QStringLiteral("TextCode"))->GetAttribute(QStringLiteral("DeltaX")).split(' ');
    // Three characters need two steps, each equal to the 10 mm glyph width.
    QCOMPARE(steps.size(), 2);
    for (const QString &step : steps)
        QVERIFY2(qAbs(step.toDouble() - 10) < PositionTolerance, qPrintable(step));
}

// The character a typed run continues was moved after typing; the run refers to an earlier
// copy of it (undo snapshots copy characters), which stayed where it was. The run still
// starts one advance after where the save writes the moved character.
void TstTextWriteBack::typedCharsFollowTheirMovedChar()
{
    OfdToImage pages;
    QVERIFY(pages.ParseOfdData(TextPageFixture::Package(FiveChars()), 0));
    const QSharedPointer<OfdPageScene> scene = pages.GetPageScene(0);
    OfdGraphicsText *item = FirstTextItem(scene);
    QVERIFY(item);
    const QSharedPointer<EditCharInfo> copy = EditCharInfoExist::Create(item->GetCharInfos().last());
    // The clone is moved 12 mm and drawn, which registers it with the item. The copy keeps the old
    // place the typed characters refer to.
    const QSharedPointer<EditCharInfo> moved = copy->Clone();
    moved->MoveBy(12 * PixelsPerMm(), 0);
    moved->Draw(nullptr);
    // Exactly one edited character is registered with the item after Draw.
    QCOMPARE(item->GetEditCharInfos()->size(), 1);
    EditCharList typed;
    for (char32_t code : {U'B', U'A'}) {
        typed << Typed(code, MmPoint(87 + 10 * typed.size(), 12), Qt::black, 10, typed.isEmpty() ? copy : typed.last());
        typed.last().staticCast<EditCharInfoNew>()->SetRefChar(copy);
    }
    auto index = QSharedPointer<PageObjectIndex>::create();
    index->AddText(item->GetTextObjectId(), item->GetEditCharInfos());
    EditFileSave save(pages.GetFileManage());
    const int pageId = pages.GetFileManage()->GetPageIdAt(0);
    save.SetObjectIndex(pageId, index);
    save.SetNewChars(pageId, typed);
    const XmlNodeList objects = TextObjectsOf(SavedPage(save.BuildPackage()));
    QVERIFY(!objects.isEmpty());
    // The A at 65 mm moved to 77 mm; its glyph is 10 mm wide.
    const QVector<PageChar> run = CharsOf(objects.last());
    QCOMPARE(run.size(), 2);
    // 65 + 12 = 77 for the moved A, plus its 10 mm advance, gives 87 for the first typed
    // character.
    QVERIFY2(qAbs(run.first().position.x() - 87) < PositionTolerance, qPrintable(QString::number(run.first().position.x())));
}

void TstTextWriteBack::charOutsideTheBmpStaysOneChar()
{
    // 𠮷 (U+20BB7) in an existing text whose neighbour is recoloured, and typed anew.
    const QString rare = QString::fromUcs4(U"\U00020BB7", 1);
    const QString objects = FixtureText(
        QString(), QStringLiteral("<ofd:TextCode X=\"5\" Y=\"20\" DeltaX=\"g 2 15\">A%1B</ofd:TextCode>").arg(rare));
    const QSharedPointer<OfdFileManage> document = TextPageFixture::OpenDocument(TextPageFixture::Package(objects));
    const QVector<PageChar> before = PageCharsOf(PageRoot(document, 0));
    // The reader counts the surrogate pair as one character, so three positions.
    QCOMPARE(before.size(), 3);
    const EditCharList typed{Typed(U'\U00020BB7', MmPoint(20, 100)), Typed('x', MmPoint(28, 100))};
    const QByteArray zip = Rebuild(document, {{7, ListOf({Recoloured(2, Red)})}}, typed);
    const XmlNodePtr page = SavedPage(zip);
    // The unedited "A𠮷" stays one run, the red B is its own, and the typed pair forms one new run.
    QCOMPARE(TextsOf(page), (QStringList{"A" + rare, "B", rare + "x"}));
    QCOMPARE(CharDifference(before, PageCharsOf(page).mid(0, 3)), QString());
    // Two characters, one step between them.
    const XmlNodePtr typedCode = TextObjectsOf(page).last()->GetChild(QStringLiteral("TextCode"));
    // A single step between two characters shows 𠮷 was written as one character, not two halves.
    QCOMPARE(typedCode->GetAttribute(QStringLiteral("DeltaX")).split(QLatin1Char(' ')).size(), 1);
}

void TstTextWriteBack::savedPageLooksAsTheEditorShowedIt_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QPointF>("offsetMm");

    // An empty offset only recolours. The other rows also move the character, under the identity,
    // a 1.5 scale, or a quarter turn.
    QTest::newRow("recoloured") << QString() << QPointF();
    QTest::newRow("moved") << QString() << QPointF(4, 6);
    QTest::newRow("scaled, moved") << QStringLiteral("CTM=\"1.5 0 0 1.5 10 20\"") << QPointF(-3, 5);
    QTest::newRow("turned, moved") << QStringLiteral("CTM=\"0 1 -1 0 80 10\"") << QPointF(5, 2);
}

void TstTextWriteBack::savedPageLooksAsTheEditorShowedIt()
{
    QFETCH(QString, attributes);
    QFETCH(QPointF, offsetMm);

    const QString objects = FixtureText(attributes + QStringLiteral(" Size=\"8\""),
                                        QStringLiteral("<ofd:TextCode X=\"5\" Y=\"20\" DeltaX=\"g 4 12\">AB\u4E2DBA</ofd:TextCode>"));
    const QByteArray source = TextPageFixture::Package(objects);
    OfdToImage pages;
    QVERIFY(pages.ParseOfdData(source, 0));
    const QSharedPointer<OfdPageScene> scene = pages.GetPageScene(0);
    OfdGraphicsText *item = FirstTextItem(scene);
    QVERIFY(item);
    const QVector<QSharedPointer<OfdGraphicsTextInfo>> characters = item->GetCharInfos();
    QCOMPARE(characters.size(), 5);
    // The middle character recoloured (and moved) by the editor, which shows it so.
    const QSharedPointer<EditCharInfo> edited = EditCharInfoExist::Create(characters.at(2));
    edited->SetColor(Red);
    edited->MoveBy(offsetMm.x() * PixelsPerMm(), offsetMm.y() * PixelsPerMm());
    edited->Draw(nullptr);
    QCOMPARE(item->GetEditCharInfos()->size(), 1);
    // Captured before saving, as the reference the saved page must match.
    const QImage shown = SceneImage(scene);

    auto index = QSharedPointer<PageObjectIndex>::create();
    index->AddText(item->GetTextObjectId(), item->GetEditCharInfos());
    EditFileSave save(pages.GetFileManage());
    save.SetObjectIndex(pages.GetFileManage()->GetPageIdAt(0), index);
    const QByteArray zip = save.BuildPackage();
    QVERIFY(!zip.isEmpty());
    const QImage saved = Rendered(zip, 0);
    // More than 20 red pixels anywhere on the page shows the saved colour took effect at all.
    QVERIFY(RedPixels(saved, saved.rect()) > 20);
    // The item paints edited text by another path than unedited text, which shades glyph
    // edges differently: shapes and colours are compared, not edge shades.
    const PagePixelCompare::PageDifference difference = PagePixelCompare::Compare(0, Posterized(shown), Posterized(saved));
    QVERIFY2(difference.Passes(), qPrintable(PagePixelCompare::Describe(QTest::currentDataTag(), difference)));
}

void TstTextWriteBack::corpusTextReadsBackUnchanged_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("everyCharEdited");
    // Two rows per corpus file: a plain rebuild, and one where every character carries a neutral
    // record.
    for (const QString &path : InTreeCorpusFiles()) {
        const QString name = QFileInfo(path).completeBaseName();
        QTest::newRow(qPrintable(name + QStringLiteral(" as stored"))) << path << false;
        QTest::newRow(qPrintable(name + QStringLiteral(" every char edited alike"))) << path << true;
    }
}

void TstTextWriteBack::corpusTextReadsBackUnchanged()
{
    QFETCH(QString, path);
    QFETCH(bool, everyCharEdited);

    const QSharedPointer<OfdFileManage> document = OpenOfdDocument(FileBytes(path));
    EditFileSave save(document);
    save.SetDropSignatures(true);
    const int pageCount = document->GetPageCount();
    // Skipped entirely for the plain row, so that row saves with no object index.
    for (int pageIndex = 0; pageIndex < pageCount && everyCharEdited; ++pageIndex) {
        auto index = QSharedPointer<PageObjectIndex>::create();
        const QHash<int, EditCharShowListPtr> edits = NeutralEdits(PageRoot(document, pageIndex));
        for (auto it = edits.cbegin(); it != edits.cend(); ++it)
            index->AddText(it.key(), it.value());
        save.SetObjectIndex(document->GetPageIdAt(pageIndex), index);
    }
    const QByteArray zip = save.BuildPackage();
    QVERIFY(!zip.isEmpty());
    const QSharedPointer<OfdFileManage> saved = OpenOfdDocument(zip);
    // The rebuild keeps every page, and each page's characters must read back at the same places.
    QCOMPARE(saved->GetPageCount(), pageCount);
    for (int pageIndex = 0; pageIndex < pageCount; ++pageIndex) {
        const QString difference
            = CharDifference(PageCharsOf(PageRoot(document, pageIndex)), PageCharsOf(PageRoot(saved, pageIndex)));
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("page %1: %2").arg(pageIndex).arg(difference)));
    }
}

void TstTextWriteBack::corpusPageChangesOnlyTheEditedChar_data()
{
    QTest::addColumn<QString>("path");
    // Only files whose first page has a text object with a positive ID and a non-space character
    // get a row; the index found here is discarded and found again in the test.
    for (const QString &path : InTreeCorpusFiles()) {
        int charIndex = -1;
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(FileBytes(path));
        if (document->GetPageCount() > 0 && EditableText(PageRoot(document, 0), &charIndex))
            QTest::newRow(qPrintable(QFileInfo(path).completeBaseName())) << path;
    }
}

void TstTextWriteBack::corpusPageChangesOnlyTheEditedChar()
{
    QFETCH(QString, path);

    const QSharedPointer<OfdFileManage> document = OpenOfdDocument(FileBytes(path));
    int charIndex = -1;
    const XmlNodePtr text = EditableText(PageRoot(document, 0), &charIndex);
    QVERIFY(text);
    // The record gets the object's size, at least 1 mm, and its CTM scale, so only the colour
    // differs from the source.
    const double ctmScale = GetTransformScale(CtmOf(text));
    const double size = text->GetAttributeDouble(QStringLiteral("Size"), 0);
    const QSharedPointer<EditCharShowInfo> record = Edit(charIndex, qMax(size, 1.0), ctmScale);
    record->SetColor(Green);
    const QSharedPointer<OfdTypeFont> font = document->GetFont(text->GetAttributeInt(QStringLiteral("Font"), 0));
    record->SetEmbeddedFont(font && !font->FontFile.isEmpty());
    // A font without an embedded file is shown by family name, falling back to the font name, as
    // the editor would show it.
    if (font && !record->IsEmbeddedFont()) {
        QFont shown = record->GetFont();
        shown.setFamily(font->FamilyName.isEmpty() ? font->FontName : font->FamilyName);
        record->SetFont(shown);
    }
    // Against the same document saved without the edit: a rebuild leaves signatures out,
    // and with them their seals.
    const QByteArray unedited = Rebuild(document, {}, {}, document->GetPageIdAt(0));
    const QByteArray edited = Rebuild(document, {{text->GetAttributeInt(QStringLiteral("ID"), 0), ListOf({record})}},
                                      {}, document->GetPageIdAt(0));
    QVERIFY(!unedited.isEmpty() && !edited.isEmpty());

    // Both images come from rebuilds, so differences outside the edit come only from the edit.
    QImage before = Rendered(unedited, 0);
    QImage after = Rendered(edited, 0);
    QVERIFY(!before.isNull());
    QCOMPARE(after.size(), before.size());
    // The character's cell, generously: an em around its origin.
    const QPointF origin = CharsOf(text).at(charIndex).position * PixelsPerMm();
    const double em = qMax(size * ctmScale * PixelsPerMm(), 4.0);
    const QRect cell = QRectF(origin - QPointF(em, 1.5 * em), origin + QPointF(2 * em, em)).toAlignedRect();
    // Green must increase inside the cell, which shows the edited character was drawn green where
    // it stood.
    QVERIFY2(GreenPixels(after, cell) > GreenPixels(before, cell),
             qPrintable(QStringLiteral("no green at %1,%2").arg(cell.x()).arg(cell.y())));
    // With the cell blanked in both images, any remaining difference means the edit disturbed
    // something else on the page.
    Whiten(before, cell);
    Whiten(after, cell);
    const PagePixelCompare::PageDifference difference = PagePixelCompare::Compare(0, before, after);
    QVERIFY2(difference.Passes(), qPrintable(PagePixelCompare::Describe(QFileInfo(path).completeBaseName(), difference)));
}

OFD_TEST_MAIN(TstTextWriteBack)
#include "tst_textwriteback.moc"
