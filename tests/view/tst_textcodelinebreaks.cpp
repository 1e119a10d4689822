#include "render/TextPageFixture.h"

#include "core/XmlParseWrite.h"
#include "model/OfdTypeTextCode.h"
#include "model/OfdTypeTextCodeList.h"
#include "print/OfdTextExtractor.h"
#include "support/TestMain.h"
#include "view/OfdPageScene.h"

using namespace TextPageFixture;

namespace {

// "ABAB" in the fixture font at X 5, Y 20 mm, characters 15 mm apart: glyph boxes
// A x 6..14, B x 21..24, A x 36..44, B x 51..54 (y 13..20).
QString AbabObject(const QString &text, const QString &font = QStringLiteral("2"), const QString &extra = QString())
{
    return TextObject(1, QStringLiteral("Font=\"%1\"").arg(font),
                      QStringLiteral("<ofd:TextCode X=\"5\" Y=\"20\" DeltaX=\"15 15 15\">%1</ofd:TextCode>").arg(text)
                          + extra);
}

QSharedPointer<OfdPageScene> Scene(const QString &objects)
{
    auto scene = QSharedPointer<OfdPageScene>::create();
    scene->SetOfdFileManage(OpenDocument(Package(objects)));
    scene->SetPageId(1);
    scene->TryCreateScene(true);
    return scene;
}

// The characters of the page's first text object, as the page reader (a stream) read them.
QString StreamText(const QString &objects)
{
    const OfdPageObjectList list = PageObjects(OpenDocument(Package(objects)));
    const auto text = list.value(0).dynamicCast<OfdPageItemText>();
    if (!text || !text->TextCodes)
        return QStringLiteral("<no text object>");
    QString characters;
    for (int index = 0; index < text->TextCodes->GetCharCount(); ++index) {
        uint code = 0;
        double x = 0;
        double y = 0;
        text->TextCodes->GetCharInfo(index, code, x, y);
        characters += QString::fromUcs4(&code, 1);
    }
    return characters;
}

QString TreeText(const QString &text)
{
    OfdTypeTextCode textCode;
    textCode.Parse(ParseXml(QStringLiteral("<ofd:TextCode xmlns:ofd=\"http://www.ofdspec.org/2016\" X=\"0\" "
                                           "Y=\"0\">%1</ofd:TextCode>")
                                .arg(text)
                                .toUtf8()));
    return textCode.Text;
}

bool NearRect(const QRectF &actual, const QRectF &expectedMm)
{
    const QRectF expected(Px(expectedMm.x()), Px(expectedMm.y()), Px(expectedMm.width()), Px(expectedMm.height()));
    return qAbs(actual.left() - expected.left()) <= 1 && qAbs(actual.right() - expected.right()) <= 1
        && qAbs(actual.top() - expected.top()) <= 1 && qAbs(actual.bottom() - expected.bottom()) <= 1;
}

} // namespace

class TestTextCodeLineBreaks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!FontFolder().isEmpty(), "the fixture fonts could not be made");
    }

    // Line breaks, and the indentation after one, are the file's layout; every other
    // space is text. The page reader (stream) and the element reader (tree) agree.
    void BreaksAndIndentationAreDropped_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("text");
        QTest::newRow("leading line feed") << "\nABAB" << "ABAB";
        QTest::newRow("own line, indented") << "\n            ABAB\n        " << "ABAB";
        QTest::newRow("carriage returns and tabs") << "&#13;\n\t\tABAB&#13;\n\t" << "ABAB";
        QTest::newRow("break inside") << "AB\n    AB" << "ABAB";
        QTest::newRow("spaces before a break stay") << "AB  \n  AB" << "AB  AB";
        QTest::newRow("other spaces stay") << "  A B\tA  " << "  A B\tA  ";
        QTest::newRow("only layout") << "\n    " << "";
    }

    void BreaksAndIndentationAreDropped()
    {
        QFETCH(QString, raw);
        QFETCH(QString, text);
        QCOMPARE(TreeText(raw), text);
        QCOMPARE(StreamText(AbabObject(raw)), text);
    }

    // The glyphs stand where they stand without the break: the first DeltaX goes from
    // the first A to the first B.
    void GlyphsKeepTheirPositions()
    {
        const auto plain = Scene(AbabObject(QStringLiteral("ABAB")));
        const auto broken = Scene(AbabObject(QStringLiteral("\n        ABAB\n    ")));
        const QImage expected = RenderScene(*plain);
        const QImage image = RenderScene(*broken);
        QVERIFY2(InkIn(image, QRectF(7, 14, 6, 5)) > 0, Describe(image, 10, 17));
        QCOMPARE(InkIn(image, QRectF(25, 14, 10, 5)), 0);
        QCOMPARE(InkIn(image, QRectF(55, 10, 20, 12)), 0);
        QCOMPARE(image, expected);
    }

    // Search and text extraction see the characters that are drawn.
    void SearchAndExtractionSeeTheDrawnText()
    {
        const QString objects = AbabObject(QStringLiteral("\n        ABAB"));
        const auto scene = Scene(objects);
        RenderScene(*scene);
        scene->GetSearch().SearchText(QStringLiteral("BA"));
        QCOMPARE(scene->GetSearch().GetSearchHitCount(), 1);
        QVERIFY2(NearRect(scene->GetSearch().GetSearchHitRect(0), QRectF(21, 13, 23, 7)), "B x 21..24 to A x 36..44");

        OfdTextExtractor extractor;
        QVERIFY(extractor.ParseOfdData(Package(objects)));
        QCOMPARE(extractor.GetPageText(0), QStringLiteral("ABAB"));
    }

    // CodePosition counts from the first drawn character: in a font without a character
    // map, B (position 1) takes the left-half glyph 3, and the search finds it there.
    void GlyphMappingsCountDrawnCharacters()
    {
        const QString mapping = QStringLiteral("<ofd:CGTransform CodePosition=\"0\" CodeCount=\"4\" GlyphCount=\"4\">"
                                               "<ofd:Glyphs>2 3 2 3</ofd:Glyphs></ofd:CGTransform>");
        const auto scene = Scene(AbabObject(QStringLiteral("\n    ABAB"), QStringLiteral("3"), mapping));
        const QImage image = RenderScene(*scene);
        QVERIFY2(InkIn(image, QRectF(7, 14, 6, 5)) > 0, Describe(image, 10, 17));
        scene->GetSearch().SearchText(QStringLiteral("B"));
        QCOMPARE(scene->GetSearch().GetSearchHitCount(), 2);
        QVERIFY2(NearRect(scene->GetSearch().GetSearchHitRect(0), QRectF(21, 13, 3, 7)), "B x 21..24");
    }
};

OFD_TEST_MAIN(TestTextCodeLineBreaks)
#include "tst_textcodelinebreaks.moc"
