/*
 * Turns font family names into comparison keys and sorts them into rough classes (CJK, serif,
 * sans, monospace, symbol) by word lists. There are two keys. NormalizeFamilyKey strips the subset
 * tag and trailing charset and weight qualifiers before dropping separators. CompactFamilyKey
 * keeps qualifiers but ignores everything after a colon and also drops dots and parentheses. The
 * class tests build a key and check it against fixed sets, substrings or prefixes; the serif and
 * sans tests first rule out CJK names. Word lists are function-local statics, built once on first
 * use.
 */
#include "FontFamilyNames.h"

#include <QSet>
#include <QStringList>

namespace {

// A subset tag is this many capitals followed by '+', so the name proper starts at index 7.
const int kSubsetTagLength = 6;

bool IsSeparator(QChar c)
{
    return c.isSpace() || c == QLatin1Char('-') || c == QLatin1Char('_');
}

QString RemoveCharacters(QString text, const QString &characters)
{
    for (const QChar c : characters)
        text.remove(c);
    return text;
}

// Cuts the word at the end of text together with every separator before it.
QString CutTrailingWord(const QString &text, int wordLength)
{
    // Example: "simsun-gb2312" with word length 6 gives n = 7; the '-' at index 6 is a separator,
    // so n drops to 6 and "simsun" is kept. n never goes below 0, so text made only of separators
    // and the word becomes empty.
    int n = text.size() - wordLength;
    while (n > 0 && IsSeparator(text.at(n - 1)))
        --n;
    return text.left(n);
}

// One pass of qualifier stripping; false when no word matched.
bool CutOneQualifier(QString &text)
{
    // Charset words are cut wherever they end the text, even when glued to the family
    // ("cesissgb2312" gives "cesiss"). Weight words need a separator before them, so "arialbold"
    // keeps "bold". The size guard keeps a name that is only the word ("bold" stays). Matching is
    // case-sensitive against these lowercase words, and the first listed word that matches wins.
    static const QStringList charsetWords = {"gb18030", "gb13000", "gb2312", "gbk", "utf-8", "utf8",
                                             "unicode", "b05", "z01", "z02", "z03"};
    static const QStringList weightWords = {"bold", "light", "medium", "regular"};
    for (const QString &word : charsetWords) {
        if (text.size() > word.size() && text.endsWith(word)) {
            text = CutTrailingWord(text, word.size());
            return true;
        }
    }
    for (const QString &word : weightWords) {
        if (text.size() > word.size() && text.endsWith(word) && IsSeparator(text.at(text.size() - word.size() - 1))) {
            text = CutTrailingWord(text, word.size());
            return true;
        }
    }
    return false;
}

bool ContainsAny(const QString &text, const QStringList &words)
{
    for (const QString &word : words) {
        if (text.contains(word))
            return true;
    }
    return false;
}

bool StartsWithAny(const QString &text, const QStringList &words)
{
    for (const QString &word : words) {
        if (text.startsWith(word))
            return true;
    }
    return false;
}

const QSet<QString> &CjkCompactNames()
{
    static const QSet<QString> names = {
        "simsun", "nsimsun", "simhei", "fangsong", "fangsonggb2312", "kaiti", "kaitigb2312", "yahei",
        "microsoftyahei", "dengxian", "stsong", "stheiti", "stfangsong", "stkaiti", "songti", "songtisc", "songtitc",
        "fzsong", "fzshusong", "fzxiaobiaosong", "fzfangsong", "fzkai", "fzhei", "gbss", "gbssgb18030", "gbht",
        "gbhtgb18030", "gbfs", "gbfsgb18030", "gbkt", "gbktgb18030", "gbxbs", "gbxbsgb18030", "cesiss",
        "cesissgb18030", "cesissgb2312", "cesissgb13000", "cesiht", "cesihtgb18030", "cesihtgb2312", "cesihtgb13000",
        "cesifs", "cesifsgb18030", "cesikt", "cesiktgb18030", "cesixbs", "cesixbsgb18030", "cesixbsgb2312",
        "cesixbsgb13000", "notosanscjksc", "notoserifcjksc", "notosansmonocjksc", "sourcehansanssc",
        "sourcehanserifsc", "wenquanyimicrohei", "wenquanyizenhei", "wenquanyizenheimono", "droidsansfallback",
        "fandolsong", "fandolfang", "fandolkai", "pingfang", "pingfangsc", "hiraginosansgb", "msgothic", "msmincho",
        "msuigothic", "mingliu", "pmingliu"};
    return names;
}

const QSet<QString> &MonospaceCompactNames()
{
    static const QSet<QString> names = {
        "courier", "couriernew", "couriernewpsmt", "couriernewpsboldmt", "couriernewpsitalicmt",
        "couriernewpsbolditalicmt", "courierstd", "courierstdregular", "courier10pitch", "consolas", "consola",
        "cousine", "liberationmono", "dejavusansmono", "notomono", "notosansmono", "notosansmonocjksc", "nimbusmonops",
        "nimbusmonol", "ubuntumono", "wenquanyizenheimono", "freemono", "droidsansmono", "cascadiamono",
        "cascadiacode", "jetbrainsmono", "firamono", "firacode", "robotomono", "sourcecodepro", "inconsolata",
        "monaco", "menlo", "hack", "monospace"};
    return names;
}

} // namespace

QString StripSubsetTag(const QString &name)
{
    // Needs at least one character after the '+': "ABCDEF+" and shorter names come back untouched,
    // as do tags with lowercase letters or digits.
    if (name.size() <= kSubsetTagLength + 1 || name.at(kSubsetTagLength) != QLatin1Char('+'))
        return name;
    for (int i = 0; i < kSubsetTagLength; ++i) {
        const ushort c = name.at(i).unicode();
        if (c < 'A' || c > 'Z')
            return name;
    }
    return name.mid(kSubsetTagLength + 1);
}

QString StripFamilyQualifiers(const QString &text)
{
    QString result = text.trimmed();
    // Each pass cuts one trailing word, so stacked qualifiers go from the end inwards:
    // "simsun-gb2312 bold" loses " bold", then "-gb2312", leaving "simsun"; the loop ends when a
    // pass cuts nothing.
    while (CutOneQualifier(result)) {
    }
    return result;
}

QString NormalizeFamilyKey(const QString &name)
{
    // The tag is removed before lowering because StripSubsetTag only accepts capitals; qualifiers
    // are stripped while separators still mark word boundaries, and only then are blanks, '-' and
    // '_' dropped. Example: "ABCDEF+SimSun-GB2312 Bold" gives "simsun".
    const QString lower = StripSubsetTag(name.trimmed()).toLower();
    return RemoveCharacters(StripFamilyQualifiers(lower), QStringLiteral(" -_"));
}

QString CompactFamilyKey(const QString &name)
{
    // A fontconfig-style suffix such as ":style=Bold" is ignored, and a name starting with a colon
    // gives an empty key. Qualifiers stay, so "SimSun GB2312" gives "simsungb2312".
    const QString family = name.section(QLatin1Char(':'), 0, 0);
    return RemoveCharacters(StripSubsetTag(family.trimmed()).toLower(), QStringLiteral(" -_.()"));
}

bool IsCjkFamilyName(const QString &name)
{
    static const QStringList chineseWords = {"宋", "黑", "仿", "楷", "雅黑", "思源", "国标", "华文", "小标宋"};
    static const QStringList prefixes = {"sourcehan", "wenquanyi", "fandol", "pingfang", "hiragino"};
    // The Han words are searched as substrings of the untouched name; the Latin tests use the
    // compact key, as an exact set member, a "cjk" substring anywhere, or a listed prefix.
    if (ContainsAny(name, chineseWords))
        return true;
    const QString key = CompactFamilyKey(name);
    return CjkCompactNames().contains(key) || key.contains(QLatin1String("cjk")) || StartsWithAny(key, prefixes);
}

bool IsSerifFamilyName(const QString &name)
{
    static const QStringList words = {"times", "cambria", "georgia"};
    static const QSet<QString> names = {"serif",       "notoserif",       "freeserif",
                                        "dejavuserif", "liberationserif", "nimbusroman"};
    // CJK names are ruled out first, so "Noto Serif CJK SC" (key "notoserifcjksc") is not serif;
    // the words are substrings, so "Times New Roman" matches through "times".
    if (IsCjkFamilyName(name))
        return false;
    const QString key = CompactFamilyKey(name);
    return ContainsAny(key, words) || names.contains(key);
}

bool IsSansFamilyName(const QString &name)
{
    static const QStringList words = {"arial", "helvetica", "calibri", "verdana", "tahoma", "segoeui"};
    static const QSet<QString> names = {"sans",       "sansserif",      "notosans", "freesans",
                                        "dejavusans", "liberationsans", "nimbussans"};
    // As for serif: CJK first, then substrings such as "arial" inside "arialnarrow", or exact
    // generic names.
    if (IsCjkFamilyName(name))
        return false;
    const QString key = CompactFamilyKey(name);
    return ContainsAny(key, words) || names.contains(key);
}

bool IsMonospaceFamilyName(const QString &name)
{
    // Exact membership only and no CJK exclusion, so "Noto Sans Mono CJK SC" counts as monospace.
    return MonospaceCompactNames().contains(CompactFamilyKey(name));
}

bool IsSymbolFontFamily(const QString &name)
{
    static const QSet<QString> names = {"wingdings", "wingdings2", "wingdings3", "webdings", "symbol", "mtextra"};
    // Unlike CompactFamilyKey, the colon part, dots and parentheses are kept, so
    // "Symbol:style=Regular" is not recognised; the key must equal a listed name after removing
    // only blanks, '-' and '_'.
    const QString key = RemoveCharacters(StripSubsetTag(name.trimmed()).toLower(), QStringLiteral(" -_"));
    return names.contains(key);
}

bool IsXiaoBiaoSongName(const QString &name)
{
    static const QStringList words = {"xiaobiaosong", "xbsgb", "gbxbs", "cesixbs"};
    // The qualifier-stripped key matters here: "GBXBS-GB18030" normalizes to "gbxbs", which
    // contains a listed word.
    return name.contains(QStringLiteral("小标宋")) || ContainsAny(NormalizeFamilyKey(name), words);
}

FontStyleFlags ParseFontStyleName(const QString &name)
{
    static const QStringList boldPatterns = {"style=bold", "style=demi", "style=black", "style=heavy"};
    static const QStringList boldWords = {"bold", "demi", "black", "heavy"};
    static const QStringList italicPatterns = {"style=italic", "style=oblique"};
    static const QStringList italicWords = {"italic", "oblique"};
    const QString lower = name.toLower();
    const QString key = CompactFamilyKey(name);
    FontStyleFlags flags;
    // The "style=" patterns are searched in the whole lowercased text, covering the part after a
    // colon that the compact key drops. The bare words are searched as substrings of the family
    // part only, so "Arial Black" is bold. Example: "DejaVu Sans Mono:style=Bold:spacing=100"
    // gives bold and monospace but not italic.
    flags.isBold = ContainsAny(lower, boldPatterns) || ContainsAny(key, boldWords);
    flags.isItalic = ContainsAny(lower, italicPatterns) || ContainsAny(key, italicWords);
    flags.isMonospace = lower.contains(QLatin1String("spacing=100"));
    return flags;
}
