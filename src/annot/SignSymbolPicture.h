#ifndef SIGNSYMBOLPICTURE_H
#define SIGNSYMBOLPICTURE_H

#include <QString>

// The pictures of the mark tools (cross "✕", check "✓", dot "●"), made once as PNG files in
// the "symbols" folder of the user's data folder and reused afterwards. GUI thread only.
class SignSymbolPicture
{
public:
    // The folder, made owner-only when missing; empty, with the reason, when it cannot be
    // made or written.
    static QString GetSymbolsDir(QString *error);
    // Tests put the folder elsewhere; an empty path gives back the user's data folder.
    static void SetSymbolsDir(const QString &folder);
    // The mark drawn black and bold into 48 x 48 transparent pixels, saved as "<name>.png";
    // empty when it cannot be saved.
    static QString SymbolImagePath(const QString &mark, const QString &name);
};

#endif // SIGNSYMBOLPICTURE_H
