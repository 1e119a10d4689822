/*
 * Parses document font names into a family with bold, italic and monospace flags, and turns that
 * family into the file-name stems the resolver probes. Lists the folders and extensions that the
 * resolver and the folder index look in. ParseFontSpec feeds both the candidate builder and the
 * resolver. The alias key folds spelling differences so that variously written names meet in one
 * table entry.
 */
#include "SystemFontSearch.h"

#include "fonts/FontFamilyNames.h"
#include "fonts/SystemFontAliases.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// Each listed character is replaced wherever it occurs: "Foo Bar-X" with " -" and an empty
// replacement gives "FooBarX".
QString ReplaceCharacters(QString text, const QString &characters, const QString &replacement)
{
    for (const QChar c : characters)
        text.replace(c, replacement);
    return text;
}

// The order is the probing order, so "BoldItalic" comes before "BoldOblique". No style gives no
// suffix, and only the regular and bare forms are built.
QStringList StyleSuffixes(const FontSpec &spec)
{
    if (spec.bold && spec.italic)
        return {"BoldItalic", "BoldOblique"};
    if (spec.bold)
        return {"Bold"};
    if (spec.italic)
        return {"Italic", "Oblique"};
    return {};
}

// Qt names a family installed by several foundries "Nimbus Sans [urw]".
QString StripFoundry(const QString &family)
{
    // "Foo Sans [abc]" gives "Foo Sans". A name that does not end in "]", or whose " [" is at
    // position 0, is kept as it is.
    const int open = family.lastIndexOf(QLatin1String(" ["));
    if (open <= 0 || !family.endsWith(QLatin1Char(']')))
        return family;
    return family.left(open).trimmed();
}

bool EndsWithAny(const QString &fileName, const QStringList &extensions)
{
    for (const QString &extension : extensions) {
        if (fileName.endsWith(extension, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

FontSpec ParseFontSpec(const QString &name)
{
    // Empty parts are dropped: "::Foo:style=Bold" gives the family "Foo".
    const QStringList parts = name.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    FontSpec spec;
    if (!parts.isEmpty())
        spec.family = StripFoundry(StripSubsetTag(parts.first().trimmed()));
    for (int i = 1; i < parts.size(); ++i) {
        // Style words match as lower-case substrings, so "SemiBold", "Demi" and "Black" all set
        // bold. A later style= part overrides an earlier one.
        const QString part = parts.at(i).trimmed().toLower();
        if (part.startsWith(QLatin1String("style="))) {
            const QString style = part.mid(6);
            spec.bold = style.contains(QLatin1String("bold")) || style.contains(QLatin1String("demi"))
                || style.contains(QLatin1String("black"));
            spec.italic = style.contains(QLatin1String("italic")) || style.contains(QLatin1String("oblique"));
        }
        if (part.contains(QLatin1String("spacing=100")))
            spec.monospace = true;
    }
    // An explicit spacing wins; otherwise the family name decides.
    if (!spec.monospace)
        spec.monospace = IsMonospaceFamilyName(spec.family);
    return spec;
}

QString FontAliasKey(const QString &name)
{
    // "  Foo-Bar_Baz " gives "foobarbaz" once the subset tag has been removed.
    return ReplaceCharacters(StripSubsetTag(name.trimmed()).toLower(), QStringLiteral(" -_"), QString());
}

void AppendUniqueTrimmed(QStringList &list, const QString &text)
{
    const QString trimmed = text.trimmed();
    // The comparison is case-sensitive, so "Foo" and "foo" are both kept; ProbeFontFile relies on
    // this for its spellings.
    if (!trimmed.isEmpty() && !list.contains(trimmed))
        list.append(trimmed);
}

QStringList BuildFontFileCandidates(const QString &name)
{
    const FontSpec spec = ParseFontSpec(name);
    // For "Foo Bar Baz" the bases are the name as written, "FooBarBaz", "Foo-Bar-Baz" and
    // "Foo_Bar_Baz", followed by any stems from the table.
    QStringList bases;
    AppendUniqueTrimmed(bases, spec.family);
    AppendUniqueTrimmed(bases, ReplaceCharacters(spec.family, QStringLiteral(" -_"), QString()));
    AppendUniqueTrimmed(bases, ReplaceCharacters(spec.family, QStringLiteral(" _"), QStringLiteral("-")));
    AppendUniqueTrimmed(bases, ReplaceCharacters(spec.family, QStringLiteral(" -"), QStringLiteral("_")));
    for (const QString &stem : LookupFontFileStems(CompactFamilyKey(spec.family)))
        AppendUniqueTrimmed(bases, stem);

    const QStringList suffixes = StyleSuffixes(spec);
    QStringList candidates;
    // Each base yields its styled forms, then its Regular forms, then itself before the next base
    // starts. So a bold "Foo" tries "Foo-Bold", "FooBold", "Foo_Bold" and "Foo Bold", then
    // "Foo-Regular", "FooRegular", "Foo_Regular" and "Foo".
    for (const QString &base : bases) {
        for (const QString &suffix : suffixes) {
            AppendUniqueTrimmed(candidates, base + QLatin1Char('-') + suffix);
            AppendUniqueTrimmed(candidates, base + suffix);
            AppendUniqueTrimmed(candidates, base + QLatin1Char('_') + suffix);
            AppendUniqueTrimmed(candidates, base + QLatin1Char(' ') + suffix);
        }
        AppendUniqueTrimmed(candidates, base + QLatin1String("-Regular"));
        AppendUniqueTrimmed(candidates, base + QLatin1String("Regular"));
        AppendUniqueTrimmed(candidates, base + QLatin1String("_Regular"));
        AppendUniqueTrimmed(candidates, base);
    }
    return candidates;
}

QStringList GetFontSearchDirectories()
{
    // When set, the variable replaces the whole list; empty segments between colons are dropped.
    const QString fixed = qEnvironmentVariable("PELMORA_FONT_DIRS");
    if (!fixed.isEmpty())
        return fixed.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // Subfolders are listed too, because the probe looks only directly inside each folder.
    // removeDuplicates keeps the first occurrence of each path, so Qt's order comes first.
    QStringList directories = QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
    directories << "/usr/share/fonts"
                << "/usr/local/share/fonts"
                << "/usr/share/fonts/truetype"
                << "/usr/share/fonts/opentype"
                << "/usr/share/fonts/truetype/noto"
                << "/usr/share/fonts/opentype/noto"
                << "/usr/share/fonts/truetype/noto-cjk"
                << "/usr/share/fonts/opentype/noto-cjk"
                << "/usr/share/fonts/truetype/dejavu"
                << "/usr/share/fonts/truetype/liberation"
                << "/usr/share/fonts/truetype/liberation2"
                << "/usr/share/fonts/truetype/wqy"
                << "/usr/share/fonts/truetype/arphic"
                << "/usr/share/fonts/truetype/windows"
                << "/usr/share/fonts/winfonts"
                << "/usr/share/fonts/chinese"
                // Debian's URW base35 (Nimbus) fonts, the substitutes of Arial, Times and Courier.
                << "/usr/share/fonts/opentype/urw-base35" << QDir::homePath() + "/.local/share/fonts"
                << QDir::homePath() + "/.fonts";
    directories.removeDuplicates();
    return directories;
}

const QStringList &FontFileExtensions()
{
    // An extension's position here is its bit in the folder stems, and the eight entries fill a
    // quint8. Lower case comes before upper case, so the lower-case file wins when both exist.
    static const QStringList extensions = {".ttf", ".ttc", ".otf", ".otc", ".TTF", ".TTC", ".OTF", ".OTC"};
    return extensions;
}

bool IsFontFileName(const QString &fileName)
{
    // The match ignores case, unlike the probe's exact extension list.
    return EndsWithAny(fileName, {".ttf", ".ttc", ".otf", ".otc"});
}

bool IsListedFontFileName(const QString &fileName)
{
    return EndsWithAny(fileName, {".ttf", ".ttc", ".otf", ".otc", ".pfb", ".pfa"});
}

bool IsFontCollectionFileName(const QString &fileName)
{
    // Only the extension decides, with case ignored; the file's contents are not read.
    return EndsWithAny(fileName, {".ttc", ".otc"});
}
