/*
 * Stateless static helpers for package paths that take and return QString values.
 */
#ifndef OFDPATHHELPER_H
#define OFDPATHHELPER_H

#include <QString>

// Paths inside an OFD package: "/" separated, entry names without a leading "/".
class OfdPathHelper
{
public:
    static bool IsAbsolute(const QString &path);
    static QString StripLeadingSlash(const QString &path);
    static QString EnsureLeadingSlash(const QString &path);
    static QString StripTrailingSlash(const QString &path);
    static QString DirName(const QString &path);
    // Without a leading "/"; a path ending in "/" is taken as its own folder.
    static QString ParentDir(const QString &path);
    static QString Join(const QString &folder, const QString &relative);
    // Tests the raw path, whereas Normalize silently drops ".." segments.
    static bool IsSafePath(const QString &path);
    static QString Normalize(const QString &path);
    static QString Resolve(const QString &partPath, const QString &reference);
    // An empty baseLoc behaves exactly as Resolve.
    static QString ResolveWithBaseLoc(const QString &partPath, const QString &baseLoc, const QString &reference);
};

#endif // OFDPATHHELPER_H
