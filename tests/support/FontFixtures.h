#ifndef FONTFIXTURES_H
#define FONTFIXTURES_H

#include <QByteArray>
#include <QString>

// Fonts for the tests: the Debian fonts they rely on, the small fonts the fixture scripts
// make (python3-fonttools) once per test process, and folders of font files laid out for
// the installed-font index and resolver tests.
namespace FontFixtures {

QString NotoSansCjkPath();
QString DejaVuSansPath();

// Face 2 of Debian's Noto Sans CJK collection is the Simplified Chinese one.
const int kNotoSansCjkScFace = 2;

// The folder the fixture script (a path below tests/) wrote its fonts into; empty when it failed.
QString ScriptFolder(const QString &script);
// The fonts of fonts/make_fixture_fonts.py.
QString GeneratedFolder();
QString GeneratedPath(const QString &fileName);
QByteArray GeneratedFont(const QString &fileName);

// Copies the font to target, making target's folders.
bool CopyInto(const QString &source, const QString &target);
// Links target to the font (the large collections are linked, not copied), making its folders.
bool LinkInto(const QString &source, const QString &target);
// Sets the time of the folder and of every folder below it an hour back, as folders look
// long after fonts were installed: a walk of folders changed moments ago is never kept.
bool SettleFolders(const QString &folder);
// Overwrites the start of the file in place, as an edit of the font does: its folder keeps
// its time and FreeType no longer opens it.
bool Scramble(const QString &path);

} // namespace FontFixtures

#endif // FONTFIXTURES_H
