/*
 * Table-driven checks of the free functions that turn family names into lookup keys, sort them
 * into classes and read style words from them. Each _data function lists names with their expected
 * answers. The matching slot runs every helper on one row, so a new case is one more newRow line
 * with every column filled in order.
 */
#include "fonts/FontFamilyNames.h"

#include "support/TestMain.h"

class TestFontFamilyNames : public QObject
{
    Q_OBJECT

private slots:
    void Keys_data();
    void Keys();
    void Classes_data();
    void Classes();
    void StyleWords_data();
    void StyleWords();
};

void TestFontFamilyNames::Keys_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("familyKey");
    QTest::addColumn<QString>("compactKey");

    // NormalizeFamilyKey lowercases, drops separators and cuts charset and weight words that
    // follow a separator. CompactFamilyKey lowercases and removes separators but keeps those
    // words.
    QTest::newRow("kai gb2312") << "楷体_GB2312" << "楷体" << "楷体gb2312";
    QTest::newRow("fangsong gb2312") << "仿宋_GB2312" << "仿宋" << "仿宋gb2312";
    QTest::newRow("sans-serif") << "sans-serif" << "sansserif" << "sansserif";
    QTest::newRow("yahei") << "Microsoft YaHei" << "microsoftyahei" << "microsoftyahei";
    // A weight word joined to the name stays in the family key; only one after a blank is cut.
    QTest::newRow("weight glued stays") << "ArialBold" << "arialbold" << "arialbold";
    QTest::newRow("weight after blank") << "Arial Bold" << "arial" << "arialbold";
    // A charset suffix is cut even when glued on, unlike the weight word above.
    QTest::newRow("charset glued cut") << "simsungbk" << "simsun" << "simsungbk";
    // A name made only of a qualifier keeps it rather than becoming empty.
    QTest::newRow("only charset word") << "gbk" << "gbk" << "gbk";
    QTest::newRow("only weight word") << "bold" << "bold" << "bold";
    QTest::newRow("repeated qualifiers") << "SimSun GB18030 Bold" << "simsun" << "simsungb18030bold";
    // With nothing but a separator before the qualifier, the family key ends up empty while the
    // compact key still keeps gbk.
    QTest::newRow("only separators before") << "-gbk" << "" << "gbk";
    // A tab splits words for the family key, but CompactFamilyKey leaves it in place.
    QTest::newRow("tab separator") << "Song\tBold" << "song" << "song\tbold";
    // For a pattern with a colon, the family key keeps the whole text while the compact key stops
    // at the colon.
    QTest::newRow("pattern") << "DejaVu Sans:style=Bold" << "dejavusans:style=bold" << "dejavusans";
    QTest::newRow("dots and parentheses") << "Arial (Bold).MT" << "arial(bold).mt" << "arialboldmt";
    // Six capital letters and a plus form a subset tag, dropped by both keys; the mixed-case
    // prefix in the next row is kept.
    QTest::newRow("subset tag") << "VBEFUL+SimSun" << "simsun" << "simsun";
    QTest::newRow("not a subset tag") << "Abcdef+SimSun" << "abcdef+simsun" << "abcdef+simsun";
    QTest::newRow("empty") << "" << "" << "";
}

void TestFontFamilyNames::Keys()
{
    QFETCH(QString, name);
    QFETCH(QString, familyKey);
    QFETCH(QString, compactKey);
    QCOMPARE(NormalizeFamilyKey(name), familyKey);
    QCOMPARE(CompactFamilyKey(name), compactKey);
}

void TestFontFamilyNames::Classes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cjk");
    QTest::addColumn<bool>("serif");
    QTest::addColumn<bool>("sans");
    QTest::addColumn<bool>("mono");
    QTest::addColumn<bool>("symbol");
    QTest::addColumn<bool>("xiaoBiaoSong");

    // One answer from each of six classifiers per name; a name may fall in several classes, as the
    // CJK monospace rows do.
    QTest::newRow("empty") << "" << false << false << false << false << false << false;
    QTest::newRow("song chinese") << "宋体" << true << false << false << false << false << false;
    QTest::newRow("simsun") << "SimSun" << true << false << false << false << false << false;
    QTest::newRow("noto serif cjk") << "Noto Serif CJK SC" << true << false << false << false << false << false;
    QTest::newRow("noto sans cjk") << "Noto Sans CJK SC" << true << false << false << false << false << false;
    QTest::newRow("source han prefix") << "Source Han Serif CN" << true << false << false << false << false << false;
    // CJK names saying Mono count as monospace, but in these rows they are not reported as sans,
    // even with Sans in the name.
    QTest::newRow("cjk mono") << "Noto Sans Mono CJK SC" << true << false << false << true << false << false;
    QTest::newRow("wqy mono") << "WenQuanYi Zen Hei Mono" << true << false << false << true << false << false;
    QTest::newRow("times") << "Times New Roman" << false << true << false << false << false << false;
    QTest::newRow("nimbus roman") << "Nimbus Roman" << false << true << false << false << false << false;
    QTest::newRow("arial unicode") << "Arial Unicode MS" << false << false << true << false << false << false;
    QTest::newRow("sans pattern") << "DejaVu Sans:style=Bold" << false << false << true << false << false << false;
    QTest::newRow("courier new") << "Courier New" << false << false << false << true << false << false;
    // The classifiers do not accept the extra word: Courier New Bold is not monospace and
    // Wingdings regular is not a symbol font.
    QTest::newRow("courier new bold") << "Courier New Bold" << false << false << false << false << false << false;
    QTest::newRow("wingdings 2") << "Wingdings 2" << false << false << false << false << true << false;
    QTest::newRow("wingdings regular") << "Wingdings regular" << false << false << false << false << false << false;
    // A subset tag in front does not stop the Symbol match.
    QTest::newRow("subset symbol") << "ABCDEF+Symbol" << false << false << false << false << true << false;
    QTest::newRow("xbs chinese") << "方正小标宋简体" << true << false << false << false << false << true;
    // The Latin short form is xiaobiaosong but not CJK, while the GB file name is both.
    QTest::newRow("xbs latin") << "FZXBSGB" << false << false << false << false << false << true;
    QTest::newRow("xbs file") << "GB_XBS_GB18030" << true << false << false << false << false << true;
    QTest::newRow("plain latin") << "MinionPro-Regular" << false << false << false << false << false << false;
}

void TestFontFamilyNames::Classes()
{
    QFETCH(QString, name);
    QFETCH(bool, cjk);
    QFETCH(bool, serif);
    QFETCH(bool, sans);
    QFETCH(bool, mono);
    QFETCH(bool, symbol);
    QFETCH(bool, xiaoBiaoSong);
    QCOMPARE(IsCjkFamilyName(name), cjk);
    QCOMPARE(IsSerifFamilyName(name), serif);
    QCOMPARE(IsSansFamilyName(name), sans);
    QCOMPARE(IsMonospaceFamilyName(name), mono);
    QCOMPARE(IsSymbolFontFamily(name), symbol);
    QCOMPARE(IsXiaoBiaoSongName(name), xiaoBiaoSong);
}

void TestFontFamilyNames::StyleWords_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("monospace");

    QTest::newRow("empty") << "" << false << false << false;
    // Style comes from a style= field in a pattern or from words in the name itself; Heavy counts
    // as bold and Oblique as italic.
    QTest::newRow("pattern bold") << "DejaVu Sans:style=Bold" << true << false << false;
    QTest::newRow("pattern oblique") << "Foo:style=Oblique" << false << true << false;
    QTest::newRow("pattern heavy") << "Foo:style=Heavy" << true << false << false;
    // Only the spacing field marks monospace in these rows.
    QTest::newRow("spacing") << "Foo:spacing=100" << false << false << true;
    // Words run together in a PostScript-style name are still found.
    QTest::newRow("name words") << "Arial-BoldItalicMT" << true << true << false;
    QTest::newRow("demi in name") << "Helvetica Demi" << true << false << false;
    QTest::newRow("plain") << "Times New Roman" << false << false << false;
}

void TestFontFamilyNames::StyleWords()
{
    QFETCH(QString, name);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, monospace);
    const FontStyleFlags flags = ParseFontStyleName(name);
    QCOMPARE(flags.isBold, bold);
    QCOMPARE(flags.isItalic, italic);
    QCOMPARE(flags.isMonospace, monospace);
}

OFD_TEST_MAIN(TestFontFamilyNames)
#include "tst_fontfamilynames.moc"
