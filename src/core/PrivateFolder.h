#ifndef PRIVATEFOLDER_H
#define PRIVATEFOLDER_H

#include <QString>

// Folders that hold the user's files where no other user may reach them: made owner-only
// (0700) where this creates them, and taken only when the user owns them and no one else
// may write in them, so another user cannot plant, swap or read what is put there.
class PrivateFolder
{
public:
    // Creates the missing part of the path, owner-only, but only inside a folder no other
    // user may change (the user's or root's, open to others only when sticky, as the shared
    // temporary folder is); true when the folder then is a safe one.
    static bool Ensure(const QString &path);
    // True for an existing folder the user owns and others may not write in.
    static bool IsSafe(const QString &path);
};

#endif // PRIVATEFOLDER_H
