/*
 * Tests AppFontMatcher, which maps a font name from a document to a family to draw with. Each
 * FamilyResolution gives the family, a method number, a CJK class number and whether the name was
 * known. The class also covers IsFamilyAvailable, RegisterFamily, CreateFont and
 * LoadApplicationFonts. A matcher is built with a function that supplies installed family names.
 * With an empty supplier the built-in fallback names show through, and with a given list the
 * installed entries are preferred. AppFontMatcher::Instance is the process-wide matcher, and the
 * first slot creates it from several threads at once.
 */
#include "fonts/AppFontMatcher.h"
#include "fonts/SystemFontLCD.h"

#include "support/TestMain.h"

#include <QFontDatabase>
#include <QRegularExpression>
#include <QtConcurrent>

namespace {

// A supplier that reports no installed families, so results come from the matcher's own tables and
// registrations alone.
QStringList NoInstalledFamilies()
{
    return QStringList();
}

// The families Qt can draw with, without Qt's " [foundry]" suffixes.
QSet<QString> QtFamilies()
{
    QSet<QString> families;
    for (const QString &family : QFontDatabase().families())
        families.insert(family.section(QStringLiteral(" ["), 0, 0));
    return families;
}

// Mixes Chinese and Latin names, an empty name, an unknown name and " Arial " padded with blanks.
const QStringList kMixedNames = {"宋体",      "黑体",           "楷体_GB2312", "仿宋", "SimSun",
                                 "Courier New", "Times New Roman", "Helvetica", "方正小标宋简体", "",
                                 "Foo",         "Arial",           " Arial ",   "微软雅黑"};

} // namespace

class TestAppFontMatcher : public QObject
{
    Q_OBJECT

private slots:
    void ConcurrentFirstUse();
    void ResolveWithoutInstalledFonts_data();
    void ResolveWithoutInstalledFonts();
    void ResolvePrefersInstalledFamilies_data();
    void ResolvePrefersInstalledFamilies();
    void ChainsEndInInstalledFamilies_data();
    void ChainsEndInInstalledFamilies();
    void RegisteredFamilyIsKnown();
    void Availability_data();
    void Availability();
    void CreateFontSettings_data();
    void CreateFontSettings();
    void LoadApplicationFonts();
};

// Runs first in the process, so the process-wide matcher and resolver are created here.
void TestAppFontMatcher::ConcurrentFirstUse()
{
    QThreadPool pool;
    pool.setMaxThreadCount(8);
    QList<QFuture<QHash<QString, QString>>> futures;
    for (int i = 0; i < 8; ++i) {
        // Each thread walks the list from offset i, so the eight threads start on different names
        // while the shared instance is first built.
        futures.append(QtConcurrent::run(&pool, [i] {
            QHash<QString, QString> results;
            for (int k = 0; k < kMixedNames.size(); ++k) {
                const QString &name = kMixedNames.at((k + i) % kMixedNames.size());
                results.insert(name, AppFontMatcher::Instance()->ResolveFamilyName(name));
            }
            return results;
        }));
    }
    // A private matcher with the same installed-family source, used from one thread, gives the
    // reference answers.
    AppFontMatcher sequential([] { return SystemFontLCD::Instance()->InstalledFamilyNames(); });
    QHash<QString, QString> expected;
    for (const QString &name : kMixedNames)
        expected.insert(name, sequential.ResolveFamilyName(name));
    for (QFuture<QHash<QString, QString>> &future : futures)
        QCOMPARE(future.result(), expected);
}
void TestAppFontMatcher::ResolveWithoutInstalledFonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("method");
    QTest::addColumn<int>("cjkClass");
    QTest::addColumn<bool>("known");

    // Latin names report class 4, and the song, hei, fangsong and kai names 0, 1, 3 and 2 as
    // listed. The empty and unknown names share method 3 and fall to default families.
    QTest::newRow("empty") << "" << "Source Han Sans SC" << 3 << 4 << false;
    QTest::newRow("song") << "宋体" << "GB_SS_GB18030" << 0 << 0 << false;
    QTest::newRow("kai gb2312") << "楷体_GB2312" << "GB_KT_GB18030" << 0 << 3 << false;
    QTest::newRow("fangsong gb2312") << "仿宋_GB2312" << "GB_FS_GB18030" << 0 << 2 << false;
    QTest::newRow("yahei chinese") << "微软雅黑" << "GB_HT_GB18030" << 0 << 1 << false;
    QTest::newRow("yahei latin") << "Microsoft YaHei" << "GB_HT_GB18030" << 0 << 1 << false;
    QTest::newRow("xiaobiaosong") << "方正小标宋简体" << "GB_XBS_GB18030" << 0 << 0 << false;
    QTest::newRow("simsun is a song") << "SimSun" << "GB_SS_GB18030" << 0 << 0 << false;
    // A subset prefix before "+" still leads to the song family, but with method 1 instead of 0.
    QTest::newRow("subset simsun") << "VBEFUL+SimSun" << "GB_SS_GB18030" << 1 << 0 << false;
    QTest::newRow("hei keyword") << "方正公文黑体" << "GB_HT_GB18030" << 2 << 1 << false;
    QTest::newRow("courier new") << "Courier New" << "Noto Mono" << 0 << 4 << false;
    QTest::newRow("consolas") << "Consolas" << "Consolas" << 0 << 4 << false;
    QTest::newRow("times") << "Times New Roman" << "Times New Roman" << 0 << 4 << false;
    QTest::newRow("helvetica by key") << "Helvetica" << "Arial" << 1 << 4 << false;
    QTest::newRow("arial") << "Arial" << "Arial" << 0 << 4 << false;
    QTest::newRow("arial with blanks") << " Arial " << "Arial" << 1 << 4 << false;
    QTest::newRow("unknown latin") << "Foo Bar" << "Nimbus Sans" << 3 << 4 << false;
    // The only row reported known: a generic family name comes back unchanged.
    QTest::newRow("generic") << "sans-serif" << "sans-serif" << 0 << 1 << true;
}

void TestAppFontMatcher::ResolveWithoutInstalledFonts()
{
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(int, method);
    QFETCH(int, cjkClass);
    QFETCH(bool, known);
    // The constructor takes the supplier function itself, not a list.
    AppFontMatcher matcher(NoInstalledFamilies);
    const FamilyResolution resolution = matcher.ResolveFamily(name);
    QCOMPARE(resolution.family, family);
    QCOMPARE(resolution.method, method);
    QCOMPARE(resolution.cjkClass, cjkClass);
    QCOMPARE(resolution.known, known);
}

void TestAppFontMatcher::ResolvePrefersInstalledFamilies_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("known");

    // With Noto CJK installed, song, kai, fangsong and xiaobiaosong all resolve to the serif SC
    // family, while hei and 等线 resolve to the sans one.
    QTest::newRow("song") << "宋体" << "Noto Serif CJK SC" << false;
    QTest::newRow("hei") << "黑体" << "Noto Sans CJK SC" << false;
    QTest::newRow("kai") << "楷体" << "Noto Serif CJK SC" << false;
    QTest::newRow("fangsong") << "仿宋" << "Noto Serif CJK SC" << false;
    QTest::newRow("xiaobiaosong") << "方正小标宋简体" << "Noto Serif CJK SC" << false;
    QTest::newRow("chinese default") << "等线" << "Noto Sans CJK SC" << false;
    QTest::newRow("courier") << "Courier New" << "Liberation Mono" << false;
    QTest::newRow("times") << "Times New Roman" << "Nimbus Roman" << false;
    // Nimbus Sans is not in the installed list, so Calibri goes on to DejaVu Sans.
    QTest::newRow("sans skips missing nimbus") << "Calibri" << "DejaVu Sans" << false;
    QTest::newRow("installed itself") << "DejaVu Sans" << "DejaVu Sans" << true;
    // A name that matches an installed family only by key is returned as written and counts as
    // known.
    QTest::newRow("installed by key") << "dejavu-sans" << "dejavu-sans" << true;
}

void TestAppFontMatcher::ResolvePrefersInstalledFamilies()
{
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(bool, known);
    AppFontMatcher matcher([] {
        return QStringList{"Noto Serif CJK SC", "Noto Sans CJK SC", "Nimbus Roman", "Liberation Mono", "DejaVu Sans"};
    });
    const FamilyResolution resolution = matcher.ResolveFamily(name);
    QCOMPARE(resolution.family, family);
    QCOMPARE(resolution.known, known);
}

// On this machine every class ends in a family Qt can draw with.
void TestAppFontMatcher::ChainsEndInInstalledFamilies_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("song") << "宋体";
    QTest::newRow("simsun") << "SimSun";
    QTest::newRow("hei") << "黑体";
    QTest::newRow("kai") << "楷体";
    QTest::newRow("fangsong") << "仿宋_GB2312";
    QTest::newRow("xiaobiaosong") << "方正小标宋简体";
    QTest::newRow("chinese default") << "";
    QTest::newRow("serif") << "Times New Roman";
    QTest::newRow("sans") << "Arial";
    QTest::newRow("unknown latin") << "MinionPro-Regular";
    QTest::newRow("mono") << "Courier New";
    QTest::newRow("pattern") << "Foo:spacing=100";
}

void TestAppFontMatcher::ChainsEndInInstalledFamilies()
{
    QFETCH(QString, name);
    // Static, so the font database is read once for all rows.
    static const QSet<QString> qtFamilies = QtFamilies();
    const QString family = AppFontMatcher::Instance()->ResolveFamilyName(name);
    QVERIFY2(qtFamilies.contains(family), qPrintable(name + " -> " + family));
    // The resolved family must also lead to a font file through SystemFontLCD.
    QVERIFY(!SystemFontLCD::Instance()->FindFontFile(family).isEmpty());
}

void TestAppFontMatcher::RegisteredFamilyIsKnown()
{
    AppFontMatcher matcher(NoInstalledFamilies);
    // Before any registration, the song alias falls to the built-in GB family.
    QCOMPARE(matcher.ResolveFamilyName("宋体"), QStringLiteral("GB_SS_GB18030"));
    QVERIFY(!matcher.IsFamilyAvailable("Foo Sans"));
    matcher.RegisterFamily("SimSun");
    matcher.RegisterFamily("Foo Sans");
    matcher.RegisterFamily("  ");
    const FamilyResolution simSun = matcher.ResolveFamily("SimSun");
    QCOMPARE(simSun.family, QStringLiteral("SimSun"));
    QVERIFY(simSun.known);
    // After SimSun is registered, the song alias resolves to it.
    QCOMPARE(matcher.ResolveFamilyName("宋体"), QStringLiteral("SimSun"));
    QVERIFY(matcher.IsFamilyAvailable("Foo Sans"));
    // Registering "Foo Sans" also makes "foo_sans" available, so availability compares normalised
    // keys.
    QVERIFY(matcher.IsFamilyAvailable("foo_sans"));
    // A blank-only name is neither registered nor available.
    QVERIFY(!matcher.IsFamilyAvailable("  "));
}

void TestAppFontMatcher::Availability_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("available");
    QTest::newRow("generic") << "sans-serif" << false;
    QTest::newRow("song alias") << "宋体" << true;
    QTest::newRow("known name") << "Courier New" << true;
    QTest::newRow("latin key") << "Times-New-Roman" << true;
    QTest::newRow("unknown") << "Foo" << false;
    // A family present only in the installed list is reported unavailable, unlike the known names
    // above.
    QTest::newRow("installed only") << "DejaVu Sans" << false;
}

void TestAppFontMatcher::Availability()
{
    QFETCH(QString, name);
    QFETCH(bool, available);
    AppFontMatcher matcher([] { return QStringList{"DejaVu Sans"}; });
    QCOMPARE(matcher.IsFamilyAvailable(name), available);
    // The repeat call must give the same answer as the first.
    QCOMPARE(matcher.IsFamilyAvailable(name), available);
}

void TestAppFontMatcher::CreateFontSettings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("qtWeight");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("fixedPitch");

    // The default QFont weight, used for rows that must stay at normal weight.
    const int normal = QFont().weight();
    QTest::newRow("regular") << "Arial" << 400 << normal << false << false;
    // On the Qt 5 weight scale, 300 maps to Light (25), 500 to Medium (57), 650 to DemiBold (63)
    // and 700 to Bold (75). 350 and 400 stay at the default.
    QTest::newRow("light") << "Arial" << 300 << 25 << false << false;
    QTest::newRow("between") << "Arial" << 350 << normal << false << false;
    QTest::newRow("medium") << "Arial" << 500 << 57 << false << false;
    QTest::newRow("demibold") << "Arial" << 650 << 63 << false << false;
    QTest::newRow("bold") << "Arial" << 700 << 75 << false << false;
    // The xiaobiaosong family stays at weight 50 even when 650 is asked for.
    QTest::newRow("xiaobiaosong stays normal") << "方正小标宋简体" << 650 << 50 << false << false;
    // A bold word in the name sets Bold even against a requested 300, and 粗 does the same for a
    // Chinese name.
    QTest::newRow("bold word wins") << "Arial Bold" << 300 << 75 << false << false;
    QTest::newRow("chinese bold word") << "黑体粗" << 400 << 75 << false << false;
    // A ":style=oblique" suffix and the word 斜 both make the font italic. A ":spacing=100" suffix
    // and a monospace family both set fixed pitch.
    QTest::newRow("oblique pattern") << "Foo:style=oblique" << 400 << normal << true << false;
    QTest::newRow("italic word") << "楷体斜" << 400 << normal << true << false;
    QTest::newRow("spacing pattern") << "Foo:spacing=100" << 400 << normal << false << true;
    QTest::newRow("monospace name") << "Courier New" << 400 << normal << false << true;
}

void TestAppFontMatcher::CreateFontSettings()
{
    QFETCH(QString, name);
    QFETCH(int, weight);
    QFETCH(int, qtWeight);
    QFETCH(bool, italic);
    QFETCH(bool, fixedPitch);
    AppFontMatcher matcher(NoInstalledFamilies);
    // The arguments are name, numeric weight and point size, here 10.5.
    const QFont font = matcher.CreateFont(name, weight, 10.5);
    QCOMPARE(font.family(), matcher.ResolveFamilyName(name));
    QCOMPARE(font.pointSizeF(), 10.5);
    QCOMPARE(font.weight(), qtWeight);
    QCOMPARE(font.italic(), italic);
    QCOMPARE(font.fixedPitch(), fixedPitch);
    // Fixed pitch also sets the TypeWriter style hint, and every row expects hinting switched off.
    QCOMPARE(font.styleHint() == QFont::TypeWriter, fixedPitch);
    QCOMPARE(font.hintingPreference(), QFont::PreferNoHinting);
}

void TestAppFontMatcher::LoadApplicationFonts()
{
    AppFontMatcher matcher(NoInstalledFamilies);
    QTemporaryDir folder;
    // The same font is copied under an upper-case .TTF name and a .pfb name, next to a file
    // holding plain text.
    QVERIFY(QFile::copy("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", folder.filePath("mono.TTF")));
    QVERIFY(QFile::copy("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", folder.filePath("mono.pfb")));
    QFile broken(folder.filePath("broken.ttf"));
    QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("not a font") > 0);
    broken.close();

    // A folder that does not exist loads nothing.
    QCOMPARE(matcher.LoadApplicationFonts(folder.filePath("missing")), 0);
    // Of the two copies and the broken file, the load counts exactly one.
    QCOMPARE(matcher.LoadApplicationFonts(folder.path()), 1);
    QVERIFY(matcher.IsFamilyAvailable("DejaVu Sans Mono"));
    // The loaded family becomes available and resolves as known.
    QVERIFY(matcher.ResolveFamily("DejaVu Sans Mono").known);
}

OFD_TEST_MAIN(TestAppFontMatcher)
#include "tst_appfontmatcher.moc"
