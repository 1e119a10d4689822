/*
 * Tests a resolver that turns a font name into a file and face index within a set of folders, then
 * loads faces with FreeType and renders glyphs and text. The name may carry ':'-separated
 * properties, a bracketed foundry or a subset prefix. The helpers it uses are tested on their own:
 * spec parsing, file-name candidates, alias and stem tables, and the folder list read from the
 * environment. initTestCase fills one shared folder with copied, linked, broken and non-font
 * files, and most tests build a fresh resolver over it. The cache, folder-change, large-walk and
 * scan-limit tests use their own folders under the same temporary root.
 */
#include "fonts/FontFamilyNames.h"
#include "fonts/SystemFontAliases.h"
#include "fonts/SystemFontLCD.h"
#include "fonts/SystemFontSearch.h"

#include "support/FontFixtures.h"
#include "support/TestMain.h"

#include <QtConcurrent>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <ctime>
#include <sys/time.h>

using FontFixtures::CopyInto;
using FontFixtures::LinkInto;

namespace {

// Installed fonts that the fixtures copy or link; the setup fails if these paths are missing.
const QString kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const QString kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
const QString kDejaVuSansMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const QString kNotoSansCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const QString kWqyZenHei = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

// Creates the parent folders first, then writes the bytes. It returns false if the open fails or
// fewer bytes are written.
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestSystemFontLCD : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void ConcurrentFirstUse();
    void ParseFontSpecs_data();
    void ParseFontSpecs();
    void FileCandidates();
    void FontFoldersFromTheEnvironment();
    void AliasTables_data();
    void AliasTables();
    void FindsInjectedFonts_data();
    void FindsInjectedFonts();
    void NotFoundStaysNotFound();
    void FolderChangesAreSeenByTheNextName_data();
    void FolderChangesAreSeenByTheNextName();
    void ScanWalksEveryFolderCompletely();
    void ScanStopsAtFileLimit();
    void LoadFontOpensMatchingFace();
    void LoadFontFailures();
    void RenderGlyphOfSpaceHasAdvanceOnly();
    void RenderTextAdvancesOverSpaces();

private:
    // The temporary tree is removed with the test object. fonts is its shared subfolder, filled
    // once in initTestCase.
    QTemporaryDir root;
    QString fonts;
};

void TestSystemFontLCD::initTestCase()
{
    QVERIFY(root.isValid());
    fonts = root.filePath("fonts");
    QVERIFY(CopyInto(kDejaVuSans, fonts + "/DejaVuSans.ttf"));
    QVERIFY(CopyInto(kDejaVuSansMono, fonts + "/DejaVuSansMono.ttf"));
    // A file named after Courier New must lose against the monospace fallbacks.
    QVERIFY(CopyInto(kDejaVuSerif, fonts + "/Courier New.ttf"));
    // Stands in for the GB standard Song font.
    QVERIFY(CopyInto(kDejaVuSerif, fonts + "/GB_SS_GB18030.ttf"));
    // An upper-case extension two folders down, which only a walk of subfolders can find.
    QVERIFY(CopyInto(kDejaVuSans, fonts + "/sub/deep/X.TTF"));
    // Linked rather than copied, so the resolver must follow links to collection files.
    QVERIFY(LinkInto(kWqyZenHei, fonts + "/wqy-zenhei.ttc"));
    // Only in a subfolder: found through the folder index.
    QVERIFY(LinkInto(kNotoSansCjk, fonts + "/noto/NotoSansCJK-Regular.ttc"));
    // 64 bytes of filler with a font extension: a lookup by name finds it, but FreeType fails to
    // load it.
    QVERIFY(WriteFile(fonts + "/Broken.ttf", QByteArray(64, 'x')));
    // Not a font extension, so the resolver must ignore it.
    QVERIFY(WriteFile(fonts + "/notes.txt", "not a font"));
}

void TestSystemFontLCD::ConcurrentFirstUse()
{
    // One resolver shared by eight tasks, so its first scan and its caches are filled
    // concurrently.
    SystemFontLCD resolver({fonts});
    const QStringList names = {"宋体", "Noto Sans CJK SC", "Courier New", "X",
                               "Foo",  "黑体",             "WenQuanYi Zen Hei Mono"};
    QThreadPool pool;
    pool.setMaxThreadCount(8);
    QList<QFuture<QStringList>> futures;
    QList<QFuture<SystemFontLCD *>> instances;
    for (int i = 0; i < 8; ++i) {
        // Instance() is also called from these tasks, and each result must be the same pointer.
        instances.append(QtConcurrent::run(&pool, [] { return SystemFontLCD::Instance(); }));
        futures.append(QtConcurrent::run(&pool, [&resolver, &names, i] {
            QStringList found;
            for (int k = 0; k < names.size(); ++k)
                resolver.FindFontFile(names.at((k + i) % names.size()));
            for (const QString &name : names)
                found.append(resolver.FindFontFile(name) + "#"
                             + QString::number(resolver.FindFontFace(name).faceIndex));
            found.append(QString::number(quintptr(resolver.LoadFont("Noto Sans CJK SC"))));
            return found;
        }));
    }
    const QStringList first = futures.first().result();
    // A null FT_Face would print as "0", so this checks that the load worked.
    QVERIFY(!first.last().isEmpty() && first.last() != "0");
    for (QFuture<QStringList> &future : futures)
        QCOMPARE(future.result(), first);
    for (QFuture<SystemFontLCD *> &instance : instances)
        QCOMPARE(instance.result(), SystemFontLCD::Instance());
}

void TestSystemFontLCD::ParseFontSpecs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("monospace");

    // The rows show these parsing rules. With a leading ':', the text after it becomes the family.
    // A later style overrides an earlier one. Property keys and values ignore case. Semibold and
    // black count as bold. spacing=100 or a known monospace family sets monospace. A bracketed
    // foundry and a "PREFIX+" subset tag are stripped.
    QTest::newRow("only a property") << ":style=Bold" << "style=Bold" << false << false << false;
    QTest::newRow("semibold") << "Foo:style=semibold" << "Foo" << true << false << false;
    QTest::newRow("black") << "Foo:style=Black" << "Foo" << true << false << false;
    QTest::newRow("later style wins") << "Foo:style=Bold:style=Regular" << "Foo" << false << false << false;
    QTest::newRow("upper case") << "Foo: Style=BOLD " << "Foo" << true << false << false;
    QTest::newRow("bold italic") << "Nimbus Sans:style=Bold Italic" << "Nimbus Sans" << true << true << false;
    QTest::newRow("spacing") << "Foo:spacing=100" << "Foo" << false << false << true;
    QTest::newRow("monospace family") << " Courier New " << "Courier New" << false << false << true;
    QTest::newRow("qt foundry") << "Nimbus Sans [urw]" << "Nimbus Sans" << false << false << false;
    QTest::newRow("subset tag") << "ABCDEF+SimSun" << "SimSun" << false << false << false;
    QTest::newRow("empty") << "" << "" << false << false << false;
}

void TestSystemFontLCD::ParseFontSpecs()
{
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, monospace);
    const FontSpec spec = ParseFontSpec(name);
    QCOMPARE(spec.family, family);
    QCOMPARE(spec.bold, bold);
    QCOMPARE(spec.italic, italic);
    QCOMPARE(spec.monospace, monospace);
}

void TestSystemFontLCD::FileCandidates()
{
    // The candidates start with the family plus -Regular, Regular, _Regular and bare, first as
    // written and then with spaces removed, then hyphen-joined. removeDuplicates returning 0
    // proves the list has no repeats.
    QStringList notoSans = BuildFontFileCandidates("Noto Sans");
    const QStringList notoSansStart = {"Noto Sans-Regular", "Noto SansRegular", "Noto Sans_Regular", "Noto Sans",
                                       "NotoSans-Regular",  "NotoSansRegular",  "NotoSans_Regular",  "NotoSans",
                                       "Noto-Sans-Regular"};
    QCOMPARE(notoSans.mid(0, notoSansStart.size()), notoSansStart);
    QCOMPARE(notoSans.removeDuplicates(), 0);

    // An alias carrying ":style=Bold" puts the bold suffixes first, with " Bold" replacing the
    // bare name, then falls back to -Regular. The compact bold form comes later in the list.
    const QStringList bold = BuildFontFileCandidates(LookupFontAlias(FontAliasKey("Times New Roman PS Bold MT")));
    const QStringList boldStart = {"Nimbus Roman-Bold", "Nimbus RomanBold", "Nimbus Roman_Bold", "Nimbus Roman Bold",
                                   "Nimbus Roman-Regular"};
    QCOMPARE(bold.mid(0, boldStart.size()), boldStart);
    QVERIFY(bold.contains("NimbusRoman-Bold"));

    // This alias yields more than one file stem spelling, and both must be present.
    const QStringList xiaoBiaoSong = BuildFontFileCandidates(LookupFontAlias(FontAliasKey("小标宋")));
    QVERIFY(xiaoBiaoSong.contains("GB-XBS-GB18030"));
    QVERIFY(xiaoBiaoSong.contains("FZXiaoBiaoSong-B05S"));
    // A blank family gives no candidates.
    QVERIFY(BuildFontFileCandidates("   ").isEmpty());
}

// PELMORA_FONT_DIRS replaces the system font folders (the tests' fixed font set); unset, the
// installed ones are searched.
void TestSystemFontLCD::FontFoldersFromTheEnvironment()
{
    // The variable is saved so it can be restored for the tests that follow, since both branches
    // are exercised here.
    const QByteArray testFolders = qgetenv("PELMORA_FONT_DIRS");
    // The empty segment between "::" is dropped.
    qputenv("PELMORA_FONT_DIRS", "/fixed/one::/fixed/two");
    const QStringList fixed = GetFontSearchDirectories();
    qunsetenv("PELMORA_FONT_DIRS");
    // With the variable unset, the built-in list applies, and it names subfolders explicitly as
    // well as their parent.
    const QStringList installed = GetFontSearchDirectories();
    // Restored only if it was set; an empty value is left unset.
    if (!testFolders.isEmpty())
        qputenv("PELMORA_FONT_DIRS", testFolders);
    QCOMPARE(fixed, QStringList({"/fixed/one", "/fixed/two"}));
    QVERIFY(installed.contains("/usr/share/fonts"));
    QVERIFY(installed.contains("/usr/share/fonts/truetype/arphic"));
}

void TestSystemFontLCD::AliasTables_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("firstStem");

    // The alias table maps a name to a family, sometimes with ":style=". The stem table maps a
    // compact family key to file stems. Names containing '.' or ':' get no alias. A generic family
    // has stems but no alias. A name can alias to itself yet have no stems.
    QTest::newRow("song") << "宋体" << "GB_SS_GB18030" << "GB_SS_GB18030";
    QTest::newRow("simsun") << "SimSun" << "GB_SS_GB18030" << "GB_SS_GB18030";
    QTest::newRow("gb song") << "国标宋体" << "GB_SS_GB18030" << "GB_SS_GB18030";
    QTest::newRow("xiaobiaosong") << "方正小标宋简体" << "GB_XBS_GB18030" << "GB_XBS_GB18030";
    QTest::newRow("cesi xbs") << "CESI小标宋-GB2312" << "CESI_XBS_GB2312" << "CESI_XBS_GB2312";
    QTest::newRow("times bold") << "Times New Roman PS Bold MT" << "Nimbus Roman:style=Bold" << "NimbusRoman";
    QTest::newRow("arial italic") << "Arial-ItalicMT" << "Nimbus Sans:style=Italic" << "NimbusSans";
    QTest::newRow("courier bold ps") << "CourierNewPS-BoldMT" << "Noto Mono" << "NotoMono";
    QTest::newRow("consolas to itself") << "Consolas" << "Consolas" << "";
    QTest::newRow("dots keep no alias") << "Arial (Bold).MT" << "" << "";
    QTest::newRow("colon keeps no alias") << "Arial:style=Bold" << "" << "";
    QTest::newRow("courier new bold") << "Courier New Bold" << "" << "";
    QTest::newRow("generic") << "sans-serif" << "" << "NotoSansCJKsc-Regular";
}

void TestSystemFontLCD::AliasTables()
{
    QFETCH(QString, name);
    QFETCH(QString, alias);
    QFETCH(QString, firstStem);
    QCOMPARE(LookupFontAlias(FontAliasKey(name)), alias);
    // Without an alias, the original name goes to the stem table, which is how the generic family
    // finds its stems.
    const QString searched = alias.isEmpty() ? name : alias;
    // value(0) gives an empty string when there are no stems.
    QCOMPARE(LookupFontFileStems(CompactFamilyKey(searched)).value(0), firstStem);
}

void TestSystemFontLCD::FindsInjectedFonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("faceIndex");

    // These rows cover aliases, subset prefixes, monospace fallbacks, the subfolder index,
    // collection faces, substitutes and foundry names. A file named after a monospace family loses
    // to the fallback. Unknown, empty and blank names give an empty path with face index 0.
    QTest::newRow("song") << "宋体" << "GB_SS_GB18030.ttf" << 0;
    QTest::newRow("simsun") << "SimSun" << "GB_SS_GB18030.ttf" << 0;
    QTest::newRow("gb song") << "国标宋体" << "GB_SS_GB18030.ttf" << 0;
    QTest::newRow("subset simsun") << "VBEFUL+SimSun" << "GB_SS_GB18030.ttf" << 0;
    QTest::newRow("probe") << "DejaVu Sans" << "DejaVuSans.ttf" << 0;
    QTest::newRow("courier to mono fallback") << "Courier New" << "DejaVuSansMono.ttf" << 0;
    QTest::newRow("spacing to mono fallback") << "Foo:spacing=100" << "DejaVuSansMono.ttf" << 0;
    QTest::newRow("unknown") << "Foo" << "" << 0;
    QTest::newRow("empty") << "" << "" << 0;
    QTest::newRow("blank") << "  " << "" << 0;
    QTest::newRow("subfolder by index") << "X" << "sub/deep/X.TTF" << 0;
    QTest::newRow("collection simplified face") << "Noto Sans CJK SC" << "noto/NotoSansCJK-Regular.ttc" << 2;
    QTest::newRow("collection by family") << "Noto Sans Mono CJK SC" << "noto/NotoSansCJK-Regular.ttc" << 7;
    QTest::newRow("collection second face") << "WenQuanYi Zen Hei Mono" << "wqy-zenhei.ttc" << 1;
    QTest::newRow("collection first face") << "WenQuanYi Zen Hei" << "wqy-zenhei.ttc" << 0;
    QTest::newRow("hei to installed substitute") << "黑体" << "noto/NotoSansCJK-Regular.ttc" << 7;
    QTest::newRow("kai to last substitute") << "楷体" << "wqy-zenhei.ttc" << 0;
    QTest::newRow("qt foundry name") << "Nimbus Sans [urw]" << "DejaVuSans.ttf" << 0;
}

void TestSystemFontLCD::FindsInjectedFonts()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    QFETCH(int, faceIndex);
    SystemFontLCD resolver({fonts});
    const SystemFontLocation location = resolver.FindFontFace(name);
    // The resolver returns absolute paths; an empty file column means not found.
    const QString expected = file.isEmpty() ? QString() : QFileInfo(fonts + "/" + file).absoluteFilePath();
    QCOMPARE(location.filePath, expected);
    QCOMPARE(location.faceIndex, faceIndex);
    // FindFontFile and HasFont must agree with FindFontFace for the same name.
    QCOMPARE(resolver.FindFontFile(name), expected);
    QCOMPARE(resolver.HasFont(name), !file.isEmpty());
}

void TestSystemFontLCD::NotFoundStaysNotFound()
{
    const QString folder = root.filePath("late");
    QVERIFY(QDir().mkpath(folder));
    // A fresh resolver over an empty folder.
    SystemFontLCD resolver({folder});
    QVERIFY(resolver.FindFontFile("Late Font").isEmpty());
    QVERIFY(CopyInto(kDejaVuSans, folder + "/Late Font.ttf"));
    // The miss is remembered per name, so the file added afterwards is not seen under that same
    // name.
    QVERIFY(resolver.FindFontFile("Late Font").isEmpty());
    // A leading space makes a different name, which is resolved anew. Trimming then finds the new
    // file.
    QVERIFY(!resolver.FindFontFile(" Late Font").isEmpty());
}

void TestSystemFontLCD::FolderChangesAreSeenByTheNextName_data()
{
    QTest::addColumn<bool>("added");
    QTest::addColumn<bool>("folderOld");
    // Adding and removing are each tried with the folder's time set an hour back or left fresh.
    QTest::newRow("added to a folder long unchanged") << true << true;
    QTest::newRow("removed from a folder long unchanged") << false << true;
    QTest::newRow("added to a folder just changed") << true << false;
    QTest::newRow("removed from a folder just changed") << false << false;
}

// Folder listings are kept from one name to the next while the folder is unchanged.
void TestSystemFontLCD::FolderChangesAreSeenByTheNextName()
{
    QFETCH(bool, added);
    QFETCH(bool, folderOld);
    const QString folder = root.filePath(QStringLiteral("changing-%1").arg(QTest::currentDataTag()));
    const QString file = folder + "/Changing Font.ttf";
    QVERIFY(QDir().mkpath(folder));
    if (!added)
        QVERIFY(CopyInto(kDejaVuSans, file));
    if (folderOld) {
        // Sets both access and modification time an hour back. Adding or removing the file
        // afterwards updates the folder's modification time again.
        const timeval hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        QCOMPARE(utimes(QFile::encodeName(folder).constData(), hourAgo), 0);
    }
    SystemFontLCD resolver({folder});
    // The first lookup happens before the change, so its answer follows the starting state.
    QCOMPARE(resolver.FindFontFile("Changing Font").isEmpty(), added);
    if (added)
        QVERIFY(CopyInto(kDejaVuSans, file));
    else
        QVERIFY(QFile::remove(file));
    // Another spelling is another name, resolved anew.
    QCOMPARE(resolver.FindFontFile(" Changing Font"), added ? QFileInfo(file).absoluteFilePath() : QString());
}

// Thousands of files before the font: the index still covers the whole tree,
// however long the walk takes, and the first caller waits for it.
void TestSystemFontLCD::ScanWalksEveryFolderCompletely()
{
    const QString filler = root.filePath("filler");
    // 100 folders of 200 empty .ttf files each, 20,000 in all, in the first search folder before
    // the target's.
    for (int folder = 0; folder < 100; ++folder) {
        const QString path = filler + "/d" + QString::number(folder);
        QVERIFY(QDir().mkpath(path));
        for (int i = 0; i < 200; ++i)
            QVERIFY(WriteFile(path + "/Filler" + QString::number(i) + ".ttf", QByteArray()));
    }
    const QString target = root.filePath("target");
    QVERIFY(CopyInto(kDejaVuSans, target + "/nested/Target Sans.ttf"));
    SystemFontLCD resolver({filler, target});
    // The first lookup waits for the whole walk, so the nested target is found.
    QCOMPARE(resolver.FindFontFile("Target Sans"), target + "/nested/Target Sans.ttf");
    // Family names come from the opened faces, not from file names.
    QVERIFY(resolver.InstalledFamilyNames().contains("DejaVu Sans"));
}

void TestSystemFontLCD::ScanStopsAtFileLimit()
{
    const QString folder = root.filePath("limited");
    QVERIFY(CopyInto(kDejaVuSans, folder + "/a/One.ttf"));
    QVERIFY(CopyInto(kDejaVuSans, folder + "/b/Two.ttf"));
    // With a limit of 1 file, the warning is expected, and only one of the two fonts gets indexed.
    // Which one depends on walk order, so the test only checks that exactly one is found.
    QTest::ignoreMessage(QtWarningMsg, "[SystemFontLCD] Font scan stopped after 1 files");
    SystemFontLCD resolver({folder}, 1);
    const bool one = !resolver.FindFontFile("One").isEmpty();
    const bool two = !resolver.FindFontFile("Two").isEmpty();
    QVERIFY(one != two);
}

void TestSystemFontLCD::LoadFontOpensMatchingFace()
{
    SystemFontLCD resolver({fonts});
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^\\[SystemFontLCD\\] Loaded font: Noto Sans CJK SC from "));
    // The face index from the lookup must reach FreeType, so the loaded face reports the requested
    // family.
    FT_Face face = resolver.LoadFont("Noto Sans CJK SC");
    QVERIFY(face);
    QCOMPARE(QString::fromUtf8(face->family_name), QStringLiteral("Noto Sans CJK SC"));
    QCOMPARE(face->face_index, FT_Long(2));
    // Loading the same name again returns the same FT_Face pointer.
    QCOMPARE(resolver.LoadFont("Noto Sans CJK SC"), face);

    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Loaded font: WenQuanYi Zen Hei Mono from"));
    FT_Face mono = resolver.LoadFont("WenQuanYi Zen Hei Mono");
    QVERIFY(mono);
    QCOMPARE(QString::fromUtf8(mono->family_name), QStringLiteral("WenQuanYi Zen Hei Mono"));
}

void TestSystemFontLCD::LoadFontFailures()
{
    SystemFontLCD resolver({fonts});
    // An unknown name logs a warning and returns null.
    QTest::ignoreMessage(QtWarningMsg, "[SystemFontLCD] Font file not found for: Foo");
    QVERIFY(!resolver.LoadFont("Foo"));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^\\[SystemFontLCD\\] Failed to load font: .*/Broken\\.ttf error: \\d+$"));
    QVERIFY(!resolver.LoadFont("Broken"));
    // Failures are not remembered: a second call tries again.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to load font: .*/Broken\\.ttf"));
    QVERIFY(!resolver.LoadFont("Broken"));
    QTest::ignoreMessage(QtWarningMsg, "[SystemFontLCD] Font file not found for: Foo");
    // RenderText fails the same way through LoadFont and gives a null image.
    QVERIFY(resolver.RenderText("Foo", "abc", Qt::black, 12).isNull());
}

void TestSystemFontLCD::RenderGlyphOfSpaceHasAdvanceOnly()
{
    SystemFontLCD resolver({fonts});
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Loaded font: DejaVu Sans from"));
    // A space has no bitmap, so the result is invalid and has no image, yet it still carries an
    // advance for layout.
    const SystemGlyphBitmap space = resolver.RenderGlyph("DejaVu Sans", ' ', Qt::black, 20);
    QVERIFY(!space.valid);
    QVERIFY(space.image.isNull());
    QVERIFY(space.advance > 0);

    const SystemGlyphBitmap a = resolver.RenderGlyph("DejaVu Sans", 'a', QColor(10, 20, 30), 20);
    QVERIFY(a.valid);
    QVERIFY(a.top > 0 && a.advance > 0);
    bool inked = false;
    for (int y = 0; y < a.image.height(); ++y) {
        for (int x = 0; x < a.image.width(); ++x) {
            // Coverage lives in alpha alone; every inked pixel keeps the requested colour.
            const QRgb pixel = a.image.pixel(x, y);
            if (qAlpha(pixel) != 0) {
                inked = true;
                QCOMPARE(qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)), qRgb(10, 20, 30));
            }
        }
    }
    QVERIFY(inked);
    // A character missing from the font, or a size of 0, gives an invalid result.
    QVERIFY(!resolver.RenderGlyph("DejaVu Sans", QChar(0x4E2D), Qt::black, 20).valid);
    QVERIFY(!resolver.RenderGlyph("DejaVu Sans", 'a', Qt::black, 0).valid);
}

void TestSystemFontLCD::RenderTextAdvancesOverSpaces()
{
    SystemFontLCD resolver({fonts});
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Loaded font: DejaVu Sans from"));
    const float size = 20;
    // Single glyphs are rendered first so their advances and left bearing can predict the layout
    // of the text.
    const SystemGlyphBitmap a = resolver.RenderGlyph("DejaVu Sans", 'a', Qt::black, size);
    const SystemGlyphBitmap space = resolver.RenderGlyph("DejaVu Sans", ' ', Qt::black, size);
    const SystemGlyphBitmap b = resolver.RenderGlyph("DejaVu Sans", 'b', Qt::black, size);

    const QImage spaced = resolver.RenderText("DejaVu Sans", "a b", Qt::black, size);
    QVERIFY(!spaced.isNull());
    // The width is the ceiling of the summed advances. The space adds its advance even though it
    // draws nothing.
    QCOMPARE(spaced.width(), int(std::ceil(double(a.advance) + space.advance + b.advance)));
    // The b starts one space further right than in "ab".
    const int bStart = int(std::lround(double(a.advance) + space.advance)) + b.left;
    auto columnHasInk = [&spaced](int x) {
        for (int y = 0; y < spaced.height(); ++y) {
            if (qAlpha(spaced.pixel(x, y)) != 0)
                return true;
        }
        return false;
    };
    // Ink just right of b's start, and none two columns to its left, shows the gap left by the
    // space.
    QVERIFY(columnHasInk(bStart + 1));
    QVERIFY(!columnHasInk(bStart - 2));

    const QImage joined = resolver.RenderText("DejaVu Sans", "ab", Qt::black, size);
    QCOMPARE(joined.width(), int(std::ceil(double(a.advance) + b.advance)));
    // Text of only spaces gives a null image rather than a blank one, the same as empty text.
    QVERIFY(resolver.RenderText("DejaVu Sans", "   ", Qt::black, size).isNull());
    QVERIFY(resolver.RenderText("DejaVu Sans", "", Qt::black, size).isNull());
}

// Q_OBJECT is declared in this source file, so its generated .moc must be included here.
OFD_TEST_MAIN(TestSystemFontLCD)
#include "tst_systemfontlcd.moc"
