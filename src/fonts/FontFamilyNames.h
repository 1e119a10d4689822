#ifndef FONTFAMILYNAMES_H
#define FONTFAMILYNAMES_H

#include <QString>

// Pure tests on font family names, shared by the family matcher, the system font
// resolver and the text items. No state, no locks; callable from any thread.

// Style words read from a family name or a fontconfig-style pattern.
struct FontStyleFlags
{
    bool isBold = false;
    bool isItalic = false;
    bool isMonospace = false;
};

// Drops the six-capital-letter subset tag that producers put before embedded
// font names ("ABCDEF+SimSun" gives "SimSun"); other text is returned unchanged.
QString StripSubsetTag(const QString &name);

// Lower case, qualifier words ("GB2312", " Bold" …) stripped, no blanks, hyphens or underscores.
QString NormalizeFamilyKey(const QString &name);
// Trimmed text without its trailing charset and weight qualifier words.
QString StripFamilyQualifiers(const QString &text);
// The part before the first colon, lower case, without blanks, "-", "_", ".", "(" and ")".
QString CompactFamilyKey(const QString &name);

bool IsCjkFamilyName(const QString &name);
bool IsSerifFamilyName(const QString &name);
bool IsSansFamilyName(const QString &name);
bool IsMonospaceFamilyName(const QString &name);
bool IsSymbolFontFamily(const QString &name);
bool IsXiaoBiaoSongName(const QString &name);
FontStyleFlags ParseFontStyleName(const QString &name);

#endif // FONTFAMILYNAMES_H
