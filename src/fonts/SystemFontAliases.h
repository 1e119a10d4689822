#ifndef SYSTEMFONTALIASES_H
#define SYSTEMFONTALIASES_H

#include <QString>
#include <QStringList>

// Constant tables that lead the system font resolver from the font names of
// documents to the files Linux font packages install. Built once, thread-safe.

// Alias key (trimmed, lower case, no blanks, "-" or "_") → replacement font name; empty when none.
QString LookupFontAlias(const QString &aliasKey);
// Compact family key → file-name stems (no extension) its files are commonly installed under.
QStringList LookupFontFileStems(const QString &familyKey);
// Compact family key → installed font names to use when no file of the family
// itself exists: the Noto CJK, WenQuanYi, DejaVu and Liberation families Debian ships.
QStringList LookupInstalledSubstitutes(const QString &familyKey);

#endif // SYSTEMFONTALIASES_H
