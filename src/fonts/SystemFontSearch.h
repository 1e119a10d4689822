#ifndef SYSTEMFONTSEARCH_H
#define SYSTEMFONTSEARCH_H

#include <QString>
#include <QStringList>

// Helpers of the system font resolver: parsing font names such as
// "Nimbus Sans:style=Bold Italic" and the file names and folders to look in.

struct FontSpec
{
    QString family;
    bool bold = false;
    bool italic = false;
    bool monospace = false;
};

// Family from the first non-empty colon part (without a subset tag or a Qt foundry
// suffix such as " [urw]"), style and spacing from the others.
FontSpec ParseFontSpec(const QString &name);
// Trimmed, lower case, without blanks, "-" and "_": the key of the direct alias table.
QString FontAliasKey(const QString &name);
// Appends text trimmed unless it is empty or already in the list (case-sensitive).
void AppendUniqueTrimmed(QStringList &list, const QString &text);
// File-name stems (no extension) a font of that name may be installed under, best first.
QStringList BuildFontFileCandidates(const QString &name);
// The folders fonts are installed in, Qt's font locations first; computed anew on each call.
// PELMORA_FONT_DIRS (folders separated by ':') replaces them: the tests' fixed font set.
QStringList GetFontSearchDirectories();
// The extensions probed and indexed, in probe order.
const QStringList &FontFileExtensions();
// Files the resolver opens: TrueType and OpenType fonts and collections.
bool IsFontFileName(const QString &fileName);
// Files the installed-font index lists: those and Type 1 fonts (.pfb, .pfa).
bool IsListedFontFileName(const QString &fileName);
bool IsFontCollectionFileName(const QString &fileName);

#endif // SYSTEMFONTSEARCH_H
