/*
 * Checks the built-in substitution data and the CJK class that AppFontMatcher derives from
 * keywords. The data covers five alias tables from Chinese or normalized names to family names,
 * the known and CJK family sets, and one fallback chain per style. Counts are fixed here, so
 * adding or removing a row in any table means updating the rowCount column and the totals in
 * TablesAreDisjoint.
 */
#include "fonts/AppFontMatcher.h"
#include "fonts/FontSubstitutionTables.h"

#include "support/TestMain.h"

namespace {

// Collects the tables under short names so rows can pick one by text; an unknown name yields an
// empty hash.
QHash<QString, QHash<QString, QString>> AliasTables()
{
    return {{"song", SongAliasTable()},
            {"hei", HeiAliasTable()},
            {"fangsong", FangSongAliasTable()},
            {"kai", KaiAliasTable()},
            {"latin", LatinAliasTable()}};
}

} // namespace

class TestFontSubstitutionTables : public QObject
{
    Q_OBJECT

private slots:
    void AliasRows_data();
    void AliasRows();
    void TablesAreDisjoint();
    void KeywordClasses_data();
    void KeywordClasses();
    void Chains_data();
    void Chains();
};

void TestFontSubstitutionTables::AliasRows_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("family");

    // Alias keys are either the Chinese name as written or a lowercase key with separators
    // removed, such as gbss.
    QTest::newRow("song chinese") << "song" << 26 << "宋体" << "SimSun";
    QTest::newRow("song xiaobiaosong") << "song" << 26 << "方正小标宋简体" << "SimSun";
    QTest::newRow("song gb xiaobiaosong") << "song" << 26 << "国标小标宋" << "GB_XBS_GB18030";
    QTest::newRow("song cesi") << "song" << 26 << "CESI小标宋-GB2312" << "CESI_XBS_GB2312";
    QTest::newRow("song key") << "song" << 26 << "gbss" << "GB_SS_GB18030";
    QTest::newRow("hei yahei") << "hei" << 21 << "微软雅黑" << "Microsoft YaHei";
    QTest::newRow("hei source han") << "hei" << 21 << "思源黑体" << "Source Han Sans SC";
    QTest::newRow("hei noto") << "hei" << 21 << "notosanscjksc" << "Noto Sans CJK SC";
    QTest::newRow("fangsong gb2312") << "fangsong" << 11 << "仿宋_GB2312" << "FangSong";
    QTest::newRow("fangsong cesi") << "fangsong" << 11 << "cesifs" << "CESI_FS_GB18030";
    QTest::newRow("kai gb2312") << "kai" << 12 << "楷体_GB2312" << "KaiTi";
    QTest::newRow("kai gb") << "kai" << 12 << "gbkt" << "GB_KT_GB18030";
    QTest::newRow("latin helvetica") << "latin" << 37 << "helvetica" << "Arial";
    QTest::newRow("latin courier") << "latin" << 37 << "courier" << "Courier New";
    QTest::newRow("latin times bold") << "latin" << 37 << "timesnewromanpsboldmt" << "Times New Roman";
    QTest::newRow("latin wqy mono") << "latin" << 37 << "wenquanyizenheimono" << "WenQuanYi Zen Hei Mono";
}

void TestFontSubstitutionTables::AliasRows()
{
    QFETCH(QString, table);
    QFETCH(int, rowCount);
    QFETCH(QString, alias);
    QFETCH(QString, family);
    // Every row checks the table's full size as well as one mapping, so a change in size fails all
    // rows for that table.
    const QHash<QString, QString> rows = AliasTables().value(table);
    QCOMPARE(rows.size(), rowCount);
    QCOMPARE(rows.value(alias), family);
}

void TestFontSubstitutionTables::TablesAreDisjoint()
{
    QSet<QString> keys;
    int total = 0;
    // All keys go into one set; a key shared by two tables would make the set smaller than the sum
    // of sizes, 26 + 21 + 11 + 12 + 37 = 107.
    for (const QHash<QString, QString> &table : AliasTables()) {
        total += table.size();
        for (auto it = table.cbegin(); it != table.cend(); ++it)
            keys.insert(it.key());
    }
    QCOMPARE(keys.size(), total);
    QCOMPARE(KnownFamilyNameSet().size(), 36);
    QCOMPARE(CjkSystemFamilyList().size(), 5);
}

// The keyword sets seen through the class the matcher reports.
void TestFontSubstitutionTables::KeywordClasses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("cjkClass");
    // Class numbers: 0 Song, 1 Hei, 2 FangSong, 3 Kai, 4 none. 仿宋 also holds the Song character,
    // so it must come out as FangSong.
    QTest::newRow("fangsong before song") << "仿宋" << 2;
    QTest::newRow("fangsong latin") << "FZFangSong-Z02" << 2;
    QTest::newRow("song") << "华文宋体" << 0;
    QTest::newRow("song latin") << "STSong" << 0;
    QTest::newRow("hei") << "黑体" << 1;
    QTest::newRow("sans is hei") << "Noto Sans CJK SC" << 1;
    // Sans in a Latin name also maps to the Hei class.
    QTest::newRow("latin sans is hei") << "DejaVu Sans" << 1;
    QTest::newRow("kai") << "楷体" << 3;
    QTest::newRow("kai latin") << "KaiTi" << 3;
    QTest::newRow("none") << "Times New Roman" << 4;
}

void TestFontSubstitutionTables::KeywordClasses()
{
    QFETCH(QString, name);
    QFETCH(int, cjkClass);
    // The matcher gets a callable returning an empty list, so the class rests on the keywords in
    // the name.
    AppFontMatcher matcher([] { return QStringList(); });
    QCOMPARE(matcher.ResolveFamily(name).cjkClass, cjkClass);
}

void TestFontSubstitutionTables::Chains_data()
{
    QTest::addColumn<QStringList>("chain");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("debianFamily");
    // Each chain must start with the family in the first column and contain the one in the
    // debianFamily column.
    QTest::newRow("xiaobiaosong") << XiaoBiaoSongChain() << "GB_XBS_GB18030" << "Noto Serif CJK SC";
    QTest::newRow("song") << SongChain() << "GB_SS_GB18030" << "Noto Serif CJK SC";
    QTest::newRow("hei") << HeiChain() << "GB_HT_GB18030" << "Noto Sans CJK SC";
    QTest::newRow("fangsong") << FangSongChain() << "GB_FS_GB18030" << "Noto Serif CJK SC";
    QTest::newRow("kai") << KaiChain() << "GB_KT_GB18030" << "Noto Serif CJK SC";
    QTest::newRow("serif") << SerifChain() << "Nimbus Roman" << "DejaVu Serif";
    QTest::newRow("sans") << SansChain() << "Nimbus Sans" << "DejaVu Sans";
    QTest::newRow("monospace") << MonospaceChain() << "Noto Mono" << "DejaVu Sans Mono";
    QTest::newRow("cjk default") << CjkDefaultChain() << "Source Han Sans SC" << "Noto Sans CJK SC";
}

void TestFontSubstitutionTables::Chains()
{
    QFETCH(QStringList, chain);
    QFETCH(QString, first);
    QFETCH(QString, debianFamily);
    QCOMPARE(chain.first(), first);
    QVERIFY(chain.contains(debianFamily));
    // QFETCH gives a local copy, so removeDuplicates changes only this list; a return of 0 shows
    // the chain names no family twice.
    QCOMPARE(chain.removeDuplicates(), 0);
}

OFD_TEST_MAIN(TestFontSubstitutionTables)
#include "tst_fontsubstitutiontables.moc"
