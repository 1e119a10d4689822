/*
 * Builds the family matcher's constant vocabulary afresh on every call: alias hashes that map
 * written names or family keys to a standard family name, keyword sets, the known family names,
 * and ordered fallback chains. Alias rows go through MakeTable, which decodes UTF-8 pairs into a
 * QHash, while the sets and lists come straight from initializer lists. SimHeiChain is derived
 * from HeiChain by one insertion, so any change to HeiChain carries into it. The Debian face names
 * are defined once at the top, so each chain that ends on them names them the same way.
 */
#include "FontSubstitutionTables.h"

#include <initializer_list>
#include <utility>

namespace {

using AliasRow = std::pair<const char *, const char *>;

// Reserving the row count up front lets the hash be filled without rehashing. On a duplicate key,
// QHash::insert replaces the value, so the later row wins.
QHash<QString, QString> MakeTable(std::initializer_list<AliasRow> rows)
{
    QHash<QString, QString> table;
    table.reserve(int(rows.size()));
    for (const AliasRow &row : rows)
        table.insert(QString::fromUtf8(row.first), QString::fromUtf8(row.second));
    return table;
}

// Debian's fonts-wqy-zenhei family: the last Chinese family every chain can reach.
const char *const kWqyZenHei = "WenQuanYi Zen Hei";
// The Debian faces that stand for the standard families. SimSun and SimHei set Latin
// characters half an em wide, as these faces do; documents place them at that step.
const char *const kMingFace = "AR PL UMing CN";
// Used only by FangSongChain, where it stands in for a FangSong face.
const char *const kLightSongFace = "AR PL SungtiL GB";
// Used only by KaiChain, just after FandolKai.
const char *const kKaiFace = "AR PL UKai CN";
// Used only by SimHeiChain, which places it ahead of the proportional Hei faces.
const char *const kHalfWidthHeiFace = "Noto Sans Mono CJK SC";

} // namespace

// Keys come in two spellings: names as written, such as "宋体", and family keys, such as "simsun"
// for "SimSun" or "Sim Sun". A lookup with an unnormalised key such as "SimSun" finds nothing.
// Most rows fold into SimSun or NSimSun; the national-standard families keep their own names, so
// both "gbxbs" and "gbxbsgb18030" give GB_XBS_GB18030.
QHash<QString, QString> SongAliasTable()
{
    return MakeTable({{"宋体", "SimSun"},
                      {"新宋体", "NSimSun"},
                      {"华文宋体", "SimSun"},
                      {"方正宋体", "SimSun"},
                      {"方正小标宋简体", "SimSun"},
                      {"国标小标宋", "GB_XBS_GB18030"},
                      {"CESI小标宋-GB18030", "CESI_XBS_GB18030"},
                      {"CESI小标宋-GB2312", "CESI_XBS_GB2312"},
                      {"方正书宋简体", "SimSun"},
                      {"中易宋体", "SimSun"},
                      {"simsun", "SimSun"},
                      {"nsimsun", "NSimSun"},
                      {"stsong", "SimSun"},
                      {"songti", "SimSun"},
                      {"fzsong", "SimSun"},
                      {"fzxiaobiaosong", "SimSun"},
                      {"gbxbsgb18030", "GB_XBS_GB18030"},
                      {"gbxbs", "GB_XBS_GB18030"},
                      {"cesixbsgb18030", "CESI_XBS_GB18030"},
                      {"cesixbs", "CESI_XBS_GB18030"},
                      {"cesixbsgb2312", "CESI_XBS_GB2312"},
                      {"fzshusong", "SimSun"},
                      {"gbss", "GB_SS_GB18030"},
                      {"cesiss", "CESI_SS_GB18030"},
                      {"songtisc", "SimSun"},
                      {"songtitc", "SimSun"}});
}

// Besides SimHei, the Hei class keeps several distinct families as targets, such as DengXian and
// PingFang SC. Both "pingfang" and "pingfangsc" give PingFang SC, and "思源黑体" and "sourcehansanssc"
// both give Source Han Sans SC.
QHash<QString, QString> HeiAliasTable()
{
    return MakeTable({{"黑体", "SimHei"},
                      {"华文黑体", "SimHei"},
                      {"方正黑体简体", "SimHei"},
                      {"微软雅黑", "Microsoft YaHei"},
                      {"等线", "DengXian"},
                      {"苹方", "PingFang SC"},
                      {"冬青黑体", "Hiragino Sans GB"},
                      {"simhei", "SimHei"},
                      {"stheiti", "SimHei"},
                      {"heiti", "SimHei"},
                      {"microsoftyahei", "Microsoft YaHei"},
                      {"dengxian", "DengXian"},
                      {"pingfang", "PingFang SC"},
                      {"pingfangsc", "PingFang SC"},
                      {"hiraginosansgb", "Hiragino Sans GB"},
                      {"fzhei", "SimHei"},
                      {"gbht", "GB_HT_GB18030"},
                      {"cesiht", "CESI_HT_GB18030"},
                      {"sourcehansanssc", "Source Han Sans SC"},
                      {"notosanscjksc", "Noto Sans CJK SC"},
                      {"思源黑体", "Source Han Sans SC"}});
}

// "fangsonggb2312" is the family key of "FangSong_GB2312", once the underscore is dropped. It and
// the written "仿宋_GB2312" both fold into plain FangSong.
QHash<QString, QString> FangSongAliasTable()
{
    return MakeTable({{"仿宋", "FangSong"},
                      {"仿宋_GB2312", "FangSong"},
                      {"华文仿宋", "FangSong"},
                      {"方正仿宋简体", "FangSong"},
                      {"方正仿宋", "FangSong"},
                      {"fangsong", "FangSong"},
                      {"fangsonggb2312", "FangSong"},
                      {"stfangsong", "FangSong"},
                      {"fzfangsong", "FangSong"},
                      {"gbfs", "GB_FS_GB18030"},
                      {"cesifs", "CESI_FS_GB18030"}});
}

// Same layout as the FangSong table. "kaitigb2312" and "楷体_GB2312" fold into KaiTi, and the "gbkt"
// and "cesikt" keys keep their standard families.
QHash<QString, QString> KaiAliasTable()
{
    return MakeTable({{"楷体", "KaiTi"},
                      {"楷体_GB2312", "KaiTi"},
                      {"华文楷体", "KaiTi"},
                      {"方正楷体简体", "KaiTi"},
                      {"方正楷体", "KaiTi"},
                      {"中易楷体", "KaiTi"},
                      {"kaiti", "KaiTi"},
                      {"kaitigb2312", "KaiTi"},
                      {"stkaiti", "KaiTi"},
                      {"fzkai", "KaiTi"},
                      {"gbkt", "GB_KT_GB18030"},
                      {"cesikt", "CESI_KT_GB18030"}});
}

// PostScript names carry weight and slant, as in "timesnewromanpsbolditalicmt"; each such name
// maps to its bare family. "helvetica" maps to Arial, and "courier" and "courierstd" map to
// Courier New.
QHash<QString, QString> LatinAliasTable()
{
    return MakeTable({{"arial", "Arial"},
                      {"timesnewroman", "Times New Roman"},
                      {"timesnewromanpsmt", "Times New Roman"},
                      {"timesnewromanpsboldmt", "Times New Roman"},
                      {"timesnewromanpsitalicmt", "Times New Roman"},
                      {"timesnewromanpsbolditalicmt", "Times New Roman"},
                      {"arialmt", "Arial"},
                      {"arialboldmt", "Arial"},
                      {"arialitalicmt", "Arial"},
                      {"arialbolditalicmt", "Arial"},
                      {"helvetica", "Arial"},
                      {"verdana", "Verdana"},
                      {"tahoma", "Tahoma"},
                      {"calibri", "Calibri"},
                      {"cambria", "Cambria"},
                      {"georgia", "Georgia"},
                      {"couriernew", "Courier New"},
                      {"courier", "Courier New"},
                      {"couriernewpsmt", "Courier New"},
                      {"couriernewpsboldmt", "Courier New"},
                      {"couriernewpsitalicmt", "Courier New"},
                      {"couriernewpsbolditalicmt", "Courier New"},
                      {"courierstd", "Courier New"},
                      {"courierstdregular", "Courier New"},
                      {"consolas", "Consolas"},
                      {"consola", "Consolas"},
                      {"liberationmono", "Liberation Mono"},
                      {"dejavusansmono", "DejaVu Sans Mono"},
                      {"notomono", "Noto Mono"},
                      {"notosansmono", "Noto Sans Mono"},
                      {"nimbusmonops", "Nimbus Mono PS"},
                      {"nimbusmonol", "Nimbus Mono L"},
                      {"courier10pitch", "Courier 10 Pitch"},
                      {"ubuntumono", "Ubuntu Mono"},
                      {"notosansmonocjksc", "Noto Sans Mono CJK SC"},
                      {"wenquanyizenheimono", "WenQuanYi Zen Hei Mono"},
                      {"freemono", "FreeMono"}});
}

// Each class has its Chinese character and its lower-case pinyin, so either spelling of a name can
// carry the class.
QSet<QString> SongKeywordSet()
{
    return {"宋", "song"};
}

QSet<QString> HeiKeywordSet()
{
    // Hei also takes "yahei" and "雅黑", and the Latin word "sans".
    return {"黑", "hei", "yahei", "雅黑", "sans"};
}

QSet<QString> FangSongKeywordSet()
{
    // Both "仿宋" and the single "仿" are listed.
    return {"仿宋", "仿", "fangsong"};
}

QSet<QString> KaiKeywordSet()
{
    return {"楷", "kai"};
}

// Holds canonical names as written, not as family keys. Every value of LatinAliasTable is in it,
// but standard-family values of the Chinese tables, such as GB_XBS_GB18030 or Source Han Sans SC,
// are not.
QSet<QString> KnownFamilyNameSet()
{
    return {"SimSun", "NSimSun", "SimHei", "FangSong", "KaiTi", "Microsoft YaHei", "DengXian", "PingFang SC",
            "Hiragino Sans GB", "Arial", "Times New Roman", "Verdana", "Tahoma", "Calibri", "Cambria", "Georgia",
            "Courier New", "Consolas", "Liberation Mono", "DejaVu Sans Mono", "Noto Mono", "Noto Sans Mono",
            "Nimbus Mono PS", "Nimbus Mono PS [urw]", "Nimbus Mono L", "Courier 10 Pitch", "Ubuntu Mono",
            "Noto Sans Mono CJK SC", "WenQuanYi Zen Hei Mono", "FreeMono", "宋体", "黑体", "仿宋", "楷体",
            "微软雅黑", "等线"};
}

QStringList CjkSystemFamilyList()
{
    return {"Noto Sans CJK SC", "Source Han Sans SC", "WenQuanYi Micro Hei", "FandolSong", "Droid Sans Fallback"};
}

// Each standard family appears twice in a row, under its ASCII name and then its Chinese name. The
// generic "serif" comes just before the final Zen Hei face.
QStringList XiaoBiaoSongChain()
{
    return {"GB_XBS_GB18030", "国标小标宋", "CESI_XBS_GB18030", "CESI小标宋-GB18030", "CESI_XBS_GB2312",
            "CESI小标宋-GB2312", "CESI_XBS_GB13000", "CESI小标宋-GB13000", "Source Han Serif SC",
            "Noto Serif CJK SC", "FandolSong", "serif", kWqyZenHei};
}

// Ordered the same way as the XiaoBiaoSong chain, with the Ming face inserted after the eight GB
// and CESI names.
QStringList SongChain()
{
    return {"GB_SS_GB18030", "国标宋体", "CESI_SS_GB18030", "CESI宋体-GB18030", "CESI_SS_GB2312", "CESI宋体-GB2312",
            "CESI_SS_GB13000", "CESI宋体-GB13000", kMingFace, "Source Han Serif SC", "Noto Serif CJK SC", "FandolSong",
            "serif", kWqyZenHei};
}

// Unlike the Song chains, this one places "WenQuanYi Micro Hei" and the generic "sans-serif"
// before the final Zen Hei face.
QStringList HeiChain()
{
    return {"GB_HT_GB18030", "国标黑体", "CESI_HT_GB18030", "CESI黑体-GB18030", "CESI_HT_GB2312", "CESI黑体-GB2312",
            "CESI_HT_GB13000", "CESI黑体-GB13000", "Source Han Sans SC", "Noto Sans CJK SC", "WenQuanYi Micro Hei",
            "sans-serif", kWqyZenHei};
}

// HeiChain must keep "Source Han Sans SC": indexOf gives -1 otherwise, which QStringList::insert
// does not accept. Here the index is 8, so the half-width face becomes the ninth entry, right
// after the eight GB and CESI names.
QStringList SimHeiChain()
{
    QStringList chain = HeiChain();
    chain.insert(chain.indexOf(QStringLiteral("Source Han Sans SC")), QString::fromUtf8(kHalfWidthHeiFace));
    return chain;
}

// Debian has no FangSong face with the simplified characters (cwTeX's lacks a third of
// GB 2312): a light Song face, thin-stroked like FangSong, stands in.
QStringList FangSongChain()
{
    // After FandolFang, the light Song face comes first, then the Ming face, ahead of the serif
    // CJK families.
    return {"GB_FS_GB18030", "国标仿宋", "CESI_FS_GB18030", "FandolFang", kLightSongFace, kMingFace,
            "Source Han Serif SC", "Noto Serif CJK SC", "serif", kWqyZenHei};
}

QStringList KaiChain()
{
    // Unlike the other serif chains, the generic "serif" comes before "Noto Serif CJK SC" here.
    return {"GB_KT_GB18030", "国标楷体", "CESI_KT_GB18030", "CESI楷体-GB18030", "CESI_KT_GB2312", "CESI楷体-GB2312",
            "CESI_KT_GB13000", "CESI楷体-GB13000", "FandolKai", kKaiFace, "serif", "Noto Serif CJK SC", kWqyZenHei};
}

// The Latin chains end with a generic name instead of the Zen Hei face.
QStringList SerifChain()
{
    return {"Nimbus Roman", "Liberation Serif", "DejaVu Serif", "Noto Serif", "FreeSerif", "serif"};
}

QStringList SansChain()
{
    return {"Nimbus Sans", "Liberation Sans", "DejaVu Sans", "Noto Sans", "FreeSans", "sans-serif"};
}

// "WenQuanYi Zen Hei Mono" sits among the Latin monospace faces, ahead of FreeMono.
QStringList MonospaceChain()
{
    return {"Noto Mono", "Noto Sans Mono", "Liberation Mono", "Cousine", "Nimbus Mono PS", "Nimbus Mono PS [urw]",
            "Nimbus Mono L", "Courier 10 Pitch", "DejaVu Sans Mono", "WenQuanYi Zen Hei Mono", "FreeMono",
            "monospace"};
}

// The generic "sans-serif" comes before the final Zen Hei face, as in HeiChain.
QStringList CjkDefaultChain()
{
    return {"Source Han Sans SC", "Noto Sans CJK SC", "WenQuanYi Micro Hei", "Droid Sans Fallback", "sans-serif",
            kWqyZenHei};
}
