#ifndef SIGNIMAGEDIRS_H
#define SIGNIMAGEDIRS_H

#include <QString>
#include <QStringList>

// Where the user's signature and symbol pictures are kept: folders under the per-user data
// folder, never beside the executable. Stateless apart from the base a test may set.
class SignImageDirs
{
public:
    // The per-user data folder, or the base given here when not empty (tests).
    static void SetUserDataBase(const QString &folder);
    static QString UserDataBase();
    // The user's config folder of that name; creates and tests nothing.
    static QString UserConfigPath(const QString &name);
    // Creates the folder when missing and proves a file can be made in it; on failure false,
    // with the reason in error when it is not null.
    static bool EnsureWritableDir(const QString &path, QString *error);
    // The folders searched for signature pictures: the user's "sign" folder, then "config/sign"
    // beside the executable; a folder named twice (cleaned absolute path) once. Neither created
    // nor tested.
    static QStringList ListSignImageDirs();
    // The user's symbols folder, ready for writing; empty on failure, with the reason in error.
    static QString GetSymbolsDir(QString *error);
    // The user's signature folder, ready for writing; empty on failure, with the reason in error.
    static QString GetSignSaveDir(QString *error);
};

#endif // SIGNIMAGEDIRS_H
