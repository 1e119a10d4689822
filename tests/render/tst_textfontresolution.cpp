#include "core/DpiScope.h"
#include "render/TextFontResolution.h"
#include "support/TestMain.h"

#include <QFont>

class TestTextFontResolution : public QObject
{
    Q_OBJECT

private slots:
    void XiaoBiaoSongNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("xbs");
        QTest::newRow("Chinese") << "方正小标宋简体" << true;
        QTest::newRow("pinyin with blanks") << "FZ Xiao Biao Song-B05S" << true;
        QTest::newRow("GBXBS") << "GB_XBS" << true;
        QTest::newRow("CESI") << "CESI-XBS" << true;
        QTest::newRow("FZXBSGB compact") << "FZXBSGB" << true;
        QTest::newRow("other song") << "SimSun" << false;
        QTest::newRow("traditional characters do not count") << "小標宋" << false;
    }

    void XiaoBiaoSongNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, xbs);
        QCOMPARE(IsXiaoBiaoSongFamily(name), xbs);
    }

    void LatinRendering_data()
    {
        QTest::addColumn<QString>("nameA");
        QTest::addColumn<QString>("nameB");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("latin");
        QTest::newRow("Arial, Latin text") << "Arial" << "" << "abc" << true;
        QTest::newRow("Arial, ideograph") << "Arial" << "" << "中" << false;
        QTest::newRow("Arial, full-width form") << "Arial" << "" << "Ａ" << false;
        QTest::newRow("Arial, ideographic full stop") << "Arial" << "" << "。" << false;
        QTest::newRow("CJK family name") << "宋体" << "Arial" << "abc" << false;
        QTest::newRow("no Latin family") << "Pelmora Unknown" << "" << "abc" << false;
        QTest::newRow("extension B ideograph") << "Arial" << "" << QString::fromUcs4(U"a\U00020000") << false;
        QTest::newRow("emoji is skipped whole") << "Arial" << "" << QString::fromUcs4(U"\U0001F600b") << true;
        QTest::newRow("monospace Latin") << "Courier New" << "" << "x" << true;
    }

    void LatinRendering()
    {
        QFETCH(QString, nameA);
        QFETCH(QString, nameB);
        QFETCH(QString, text);
        QFETCH(bool, latin);
        QCOMPARE(IsLatinRendering(nameA, nameB, text), latin);
    }

    void PixelSizes_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("points");
        QTest::addColumn<int>("pixels");
        QTest::newRow("12 pt at 96 dpi") << 96.0 << 12.0 << 16;
        QTest::newRow("10.5 pt at 96 dpi rounds") << 96.0 << 10.5 << 14;
        QTest::newRow("12 pt at 300 dpi") << 300.0 << 12.0 << 50;
        QTest::newRow("below one pixel keeps points") << 96.0 << 0.5 << -1;
    }

    void PixelSizes()
    {
        QFETCH(double, dpi);
        QFETCH(double, points);
        QFETCH(int, pixels);
        DpiScope scope(dpi);
        QFont font;
        font.setPointSizeF(points);
        QCOMPARE(PixelSizedFont(font).pixelSize(), pixels);
        QFont set;
        SetFontPointSize(set, points);
        QCOMPARE(set.pixelSize(), pixels);
        if (pixels < 0)
            QCOMPARE(set.pointSizeF(), points);
    }

    void PixelSizedFontKeepsAPixelSize()
    {
        QFont font;
        font.setPixelSize(7);
        QCOMPARE(PixelSizedFont(font).pixelSize(), 7);
    }

    void AntialiasedFont()
    {
        QFont font;
        font.setHintingPreference(QFont::PreferNoHinting);
        const QFont made = MakeAntialiasedFont(font);
        QCOMPARE(made.styleStrategy(), QFont::PreferAntialias);
        QCOMPARE(made.hintingPreference(), QFont::PreferDefaultHinting);
    }
};

OFD_TEST_MAIN(TestTextFontResolution)
#include "tst_textfontresolution.moc"
