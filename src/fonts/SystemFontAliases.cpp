/*
 * Holds three constant lookup tables that lead document font names toward installed fonts: aliases
 * from a compact name to a replacement name, file-name stems per compact family key, and installed
 * substitute families per the same keys. Each table is built by its own builder on the first call
 * of its lookup function and kept in a function-local static, so later calls only read a const
 * hash. Replacement names from the alias table, once compacted, are the keys of the other two:
 * "宋体" yields "GB_SS_GB18030", which compacts to "gbssgb18030".
 */
#include "SystemFontAliases.h"

#include <QHash>

namespace {

// Capacity hints for the two reserve calls. They now equal the row counts (52 alias rows, 41 stem
// inserts); a mismatch only changes how often the hash grows, not what it holds.
const int kAliasCount = 52;
const int kStemRowCount = 41;

// Keys are already in alias-key form; keys in scripts without case pass through that form
// unchanged. Many keys share one value, so the spellings of one font all lead to the same
// replacement.
QHash<QString, QString> BuildAliasTable()
{
    // Rows are {key, replacement} UTF-8 literals read with fromUtf8, so the source must stay UTF-8
    // encoded. A value may carry a ":style=" suffix, so keys naming a bold or italic face pick
    // that face of the replacement. Some rows map a key to the same name in display case, and
    // "monospace" maps to itself, so a non-empty result need not mean a different font.
    static const char *const rows[][2] = {
        {"方正小标宋简体", "GB_XBS_GB18030"},
        {"小标宋", "GB_XBS_GB18030"},
        {"国标小标宋", "GB_XBS_GB18030"},
        {"cesi小标宋gb18030", "CESI_XBS_GB18030"},
        {"cesi小标宋gb2312", "CESI_XBS_GB2312"},
        {"cesi小标宋gb13000", "CESI_XBS_GB13000"},
        {"宋体", "GB_SS_GB18030"},
        {"simsun", "GB_SS_GB18030"},
        {"国标宋体", "GB_SS_GB18030"},
        {"cesi宋体gb18030", "CESI_SS_GB18030"},
        {"cesi宋体gb2312", "CESI_SS_GB2312"},
        {"cesi宋体gb13000", "CESI_SS_GB13000"},
        {"黑体", "GB_HT_GB18030"},
        {"simhei", "GB_HT_GB18030"},
        {"国标黑体", "GB_HT_GB18030"},
        {"仿宋", "GB_FS_GB18030"},
        {"fangsong", "GB_FS_GB18030"},
        {"国标仿宋", "GB_FS_GB18030"},
        {"楷体", "GB_KT_GB18030"},
        {"kaiti", "GB_KT_GB18030"},
        {"国标楷体", "GB_KT_GB18030"},
        {"arial", "Nimbus Sans"},
        {"arialmt", "Nimbus Sans"},
        {"helvetica", "Nimbus Sans"},
        {"arialboldmt", "Nimbus Sans:style=Bold"},
        {"arialitalicmt", "Nimbus Sans:style=Italic"},
        {"arialbolditalicmt", "Nimbus Sans:style=Bold Italic"},
        {"timesnewroman", "Nimbus Roman"},
        {"timesnewromanpsmt", "Nimbus Roman"},
        {"timesnewromanpsboldmt", "Nimbus Roman:style=Bold"},
        {"timesnewromanpsitalicmt", "Nimbus Roman:style=Italic"},
        {"timesnewromanpsbolditalicmt", "Nimbus Roman:style=Bold Italic"},
        {"couriernew", "Noto Mono"},
        {"courier", "Noto Mono"},
        {"couriernewpsmt", "Noto Mono"},
        {"couriernewpsboldmt", "Noto Mono"},
        {"couriernewpsitalicmt", "Noto Mono"},
        {"couriernewpsbolditalicmt", "Noto Mono"},
        {"consolas", "Consolas"},
        {"liberationmono", "Liberation Mono"},
        {"cousine", "Cousine"},
        {"nimbusmonops", "Nimbus Mono PS"},
        {"nimbusmonol", "Nimbus Mono L"},
        {"courier10pitch", "Courier 10 Pitch"},
        {"dejavusansmono", "DejaVu Sans Mono"},
        {"notosansmono", "Noto Sans Mono"},
        {"notosansmonocjksc", "Noto Sans Mono CJK SC"},
        {"droidsansmono", "Droid Sans Mono"},
        {"ubuntumono", "Ubuntu Mono"},
        {"wenquanyizenheimono", "WenQuanYi Zen Hei Mono"},
        {"freemono", "FreeMono"},
        {"monospace", "monospace"}};
    QHash<QString, QString> table;
    table.reserve(kAliasCount);
    // QHash::insert replaces an existing key, so a repeated key in rows would keep only its last
    // value.
    for (const auto &row : rows)
        table.insert(QString::fromUtf8(row[0]), QString::fromUtf8(row[1]));
    return table;
}

// Stems carry no extension and stay in a fixed order. Several lists hold one name in spellings
// that differ only in case or in '_' against '-'.
QHash<QString, QStringList> BuildStemTable()
{
    // Shared by the "sans" and "sansserif" keys, which therefore return equal lists.
    const QStringList sans = {"NotoSansCJKsc-Regular", "NotoSans-Regular", "DejaVuSans", "DroidSansFallbackFull",
                              "wqy-zenhei"};
    QHash<QString, QStringList> table;
    table.reserve(kStemRowCount);
    // Most compacted alias values have a row here; those without one, such as "consolas", get an
    // empty list. In the paired rows, each key's own stem comes first and the stem in the other
    // naming scheme second.
    table.insert("gbxbsgb18030",
                 {"GB_XBS_GB18030", "GB-XBS-Gb18030", "GB-XBS-GB18030", "CESI_XBS_GB18030", "FZXiaoBiaoSong-B05S"});
    table.insert("cesixbsgb18030", {"CESI_XBS_GB18030", "GB_XBS_GB18030"});
    table.insert("cesixbsgb2312", {"CESI_XBS_GB2312", "GB_XBS_GB2312"});
    table.insert("cesixbsgb13000", {"CESI_XBS_GB13000", "GB_XBS_GB13000"});
    table.insert("gbssgb18030", {"GB_SS_GB18030", "GB-SS-Gb18030", "GB-SS-GB18030", "CESI_SS_GB18030"});
    table.insert("cesissgb18030", {"CESI_SS_GB18030", "GB_SS_GB18030"});
    table.insert("cesissgb2312", {"CESI_SS_GB2312", "GB_SS_GB2312"});
    table.insert("cesissgb13000", {"CESI_SS_GB13000", "GB_SS_GB13000"});
    table.insert("gbhtgb18030", {"GB_HT_GB18030", "GB-HT-Gb18030", "GB-HT-GB18030", "CESI_HT_GB18030"});
    table.insert("cesihtgb18030", {"CESI_HT_GB18030", "GB_HT_GB18030"});
    table.insert("gbfsgb18030", {"GB_FS_GB18030", "GB-FS-Gb18030", "GB-FS-GB18030", "CESI_FS_GB18030"});
    table.insert("cesifsgb18030", {"CESI_FS_GB18030", "GB_FS_GB18030"});
    table.insert("gbktgb18030", {"GB_KT_GB18030", "GB-KT-Gb18030", "GB-KT-GB18030", "CESI_KT_GB18030"});
    table.insert("cesiktgb18030", {"CESI_KT_GB18030", "GB_KT_GB18030"});
    table.insert("nimbussans", {"NimbusSans"});
    table.insert("nimbusroman", {"NimbusRoman"});
    table.insert("nimbusmonops", {"NimbusMonoPS"});
    table.insert("nimbusmonol", {"NimbusMonoL"});
    table.insert("liberationsans", {"LiberationSans"});
    table.insert("liberationserif", {"LiberationSerif"});
    table.insert("liberationmono", {"LiberationMono"});
    table.insert("dejavusans", {"DejaVuSans"});
    table.insert("dejavuserif", {"DejaVuSerif"});
    table.insert("dejavusansmono", {"DejaVuSansMono"});
    table.insert("notomono", {"NotoMono"});
    table.insert("notosans", {"NotoSans-Regular", "NotoSans"});
    table.insert("notoserif", {"NotoSerif-Regular", "NotoSerif"});
    table.insert("notosansmono", {"NotoSansMono"});
    table.insert("notosansmonocjksc",
                 {"NotoSansMonoCJKsc-Regular", "NotoSansMonoCJK-Regular", "NotoSansMonoCJKSC-Regular"});
    table.insert("notosanscjksc", {"NotoSansCJKsc-Regular", "NotoSansCJK-Regular", "NotoSansCJKSC-Regular"});
    table.insert("notoserifcjksc", {"NotoSerifCJKsc-Regular", "NotoSerifCJK-Regular", "NotoSerifCJKSC-Regular"});
    table.insert("sourcehansanssc", {"SourceHanSansSC-Regular", "SourceHanSansCN-Regular"});
    table.insert("sourcehanserifsc", {"SourceHanSerifSC-Regular", "SourceHanSerifCN-Regular"});
    table.insert("wenquanyimicrohei", {"wqy-microhei", "WenQuanYiMicroHei"});
    table.insert("wenquanyizenheimono", {"wqy-zenhei", "WenQuanYiZenHeiMono"});
    table.insert("wenquanyizenhei", {"wqy-zenhei", "WenQuanYiZenHei"});
    table.insert("droidsansfallback", {"DroidSansFallbackFull", "DroidSansFallback"});
    // The generic "monospace" key lists stems of several families rather than spellings of one.
    table.insert("monospace",
                 {"NotoMono", "NotoSansMono", "LiberationMono", "DejaVuSansMono", "NimbusMonoPS", "FreeMono"});
    table.insert("sans", sans);
    table.insert("sansserif", sans);
    table.insert("serif", {"NotoSerifCJKsc-Regular", "NotoSerif-Regular", "DejaVuSerif", "NimbusRoman"});
    return table;
}

// Keys missing here, such as "monospace" or "notomono", yield an empty list.
QHash<QString, QStringList> BuildSubstituteTable()
{
    // The standard families' faces as the family matcher's chains name them.
    const QStringList serif = {"Noto Serif CJK SC", "WenQuanYi Zen Hei"};
    const QStringList song = {"AR PL UMing CN", "Noto Serif CJK SC", "WenQuanYi Zen Hei"};
    const QStringList fangSong = {"AR PL SungtiL GB", "AR PL UMing CN", "Noto Serif CJK SC", "WenQuanYi Zen Hei"};
    const QStringList simHei = {"Noto Sans Mono CJK SC", "Noto Sans CJK SC", "WenQuanYi Zen Hei"};
    const QStringList hei = {"Noto Sans CJK SC", "WenQuanYi Zen Hei"};
    const QStringList kai = {"AR PL UKai CN", "Noto Serif CJK SC", "WenQuanYi Zen Hei"};
    const QStringList sans = {"Noto Sans CJK SC", "DejaVu Sans", "Liberation Sans"};
    // The shared lists give every key of one standard family the same chain. All four
    // small-standard keys take serif, the song keys take song, and "sourcehansanssc",
    // "wenquanyimicrohei" and "droidsansfallback" share hei.
    return {{"gbxbsgb18030", serif},
            {"cesixbsgb18030", serif},
            {"cesixbsgb2312", serif},
            {"cesixbsgb13000", serif},
            {"gbssgb18030", song},
            {"cesissgb18030", song},
            {"cesissgb2312", song},
            {"cesissgb13000", song},
            {"gbfsgb18030", fangSong},
            {"cesifsgb18030", fangSong},
            {"sourcehanserifsc", serif},
            {"gbhtgb18030", simHei},
            {"cesihtgb18030", simHei},
            {"sourcehansanssc", hei},
            {"wenquanyimicrohei", hei},
            {"droidsansfallback", hei},
            {"gbktgb18030", kai},
            {"cesiktgb18030", kai},
            {"nimbussans", {"Liberation Sans", "DejaVu Sans"}},
            {"notosans", {"DejaVu Sans", "Liberation Sans"}},
            {"nimbusroman", {"Liberation Serif", "DejaVu Serif"}},
            {"notoserif", {"DejaVu Serif", "Liberation Serif"}},
            {"sans", sans},
            {"sansserif", sans},
            {"serif", {"Noto Serif CJK SC", "DejaVu Serif", "Liberation Serif"}}};
}

} // namespace

// No normalisation happens here, so the key must already be compacted; any other key returns an
// empty QString.
QString LookupFontAlias(const QString &aliasKey)
{
    static const QHash<QString, QString> table = BuildAliasTable();
    return table.value(aliasKey);
}

// A missing key yields an empty list. The result is an implicitly shared copy, so a caller that
// changes it does not change the table.
QStringList LookupFontFileStems(const QString &familyKey)
{
    static const QHash<QString, QStringList> table = BuildStemTable();
    return table.value(familyKey);
}

// An empty list means the key has no substitute chain; it is not an error.
QStringList LookupInstalledSubstitutes(const QString &familyKey)
{
    static const QHash<QString, QStringList> table = BuildSubstituteTable();
    return table.value(familyKey);
}
