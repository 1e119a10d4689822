/*
 * Style tests of one scanned face: a case-insensitive match of the style name, or, when the
 * request is empty, one of the regular names.
 */
#include "SystemFontFile.h"

bool SystemFontFile::HasStyle(const QString &style) const
{
    for (const QString &name : styleNames) {
        // An empty request accepts an unnamed style or one of the two regular names; these are
        // compared case-sensitively.
        if (style.isEmpty()) {
            if (name.isEmpty() || name == QLatin1String("Regular") || name == QLatin1String("Normal"))
                return true;
        } else if (name.compare(style, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

bool SystemFontFile::MatchesStyle(const QString &style) const
{
    // A face with no style names at all answers an empty request.
    if (style.isEmpty() && styleNames.isEmpty())
        return true;
    if (HasStyle(style))
        return true;
    if (style == QLatin1String("Regular"))
        return HasStyle(QStringLiteral("Normal"));
    if (style == QLatin1String("Normal"))
        return HasStyle(QStringLiteral("Regular"));
    return false;
}
