/*
 * Works on "/"-separated package paths as plain strings, never touching the file system. Resolve
 * joins a reference to its part's folder and folds "." and ".." through Normalize, giving an entry
 * name without a leading "/". ResolveWithBaseLoc first resolves a base folder the same way.
 */
#include "core/OfdPathHelper.h"

#include <QStringList>

namespace {
const QChar Slash = QLatin1Char('/');
const QString DotDot = QStringLiteral("..");
} // namespace

bool OfdPathHelper::IsAbsolute(const QString &path)
{
    return path.startsWith(Slash);
}

QString OfdPathHelper::StripLeadingSlash(const QString &path)
{
    return IsAbsolute(path) ? path.mid(1) : path;
}

QString OfdPathHelper::EnsureLeadingSlash(const QString &path)
{
    return IsAbsolute(path) ? path : Slash + path;
}

QString OfdPathHelper::StripTrailingSlash(const QString &path)
{
    // Removes only one "/", so "a//" becomes "a/".
    return path.endsWith(Slash) ? path.left(path.size() - 1) : path;
}

QString OfdPathHelper::DirName(const QString &path)
{
    const int last = path.lastIndexOf(Slash);
    return last < 0 ? QString() : path.left(last);
}

QString OfdPathHelper::ParentDir(const QString &path)
{
    const QString relative = StripLeadingSlash(path);
    // A trailing "/" means the path already names a folder.
    return relative.endsWith(Slash) ? StripTrailingSlash(relative) : DirName(relative);
}

QString OfdPathHelper::Join(const QString &folder, const QString &relative)
{
    // An absolute reference ignores the folder and loses only its first "/".
    if (IsAbsolute(relative))
        return relative.mid(1);
    const QString base = StripLeadingSlash(folder);
    return base.endsWith(Slash) ? base + relative : base + Slash + relative;
}

bool OfdPathHelper::IsSafePath(const QString &path)
{
    // Compares whole segments, so "a..b" passes while "a/../b" fails.
    return !path.split(Slash).contains(DotDot);
}

QString OfdPathHelper::Normalize(const QString &path)
{
    // Empty and "." segments vanish, so "/a//./b/../c" becomes "a/c".
    QStringList kept;
    for (const QString &segment : path.split(Slash)) {
        if (segment == DotDot) {
            // Climbing above the package root is dropped, so the result stays inside it.
            if (!kept.isEmpty())
                kept.removeLast();
        } else if (!segment.isEmpty() && segment != QLatin1String(".")) {
            kept.append(segment);
        }
    }
    return kept.join(Slash);
}

QString OfdPathHelper::Resolve(const QString &partPath, const QString &reference)
{
    if (IsAbsolute(reference))
        return Normalize(reference.mid(1));
    if (reference.startsWith(QLatin1String("../")))
        return Normalize(Join(ParentDir(partPath), reference));
    const QString relative = reference.startsWith(QLatin1String("./")) ? reference.mid(2) : reference;
    return Normalize(partPath.isEmpty() ? relative : Join(ParentDir(partPath), relative));
}

QString OfdPathHelper::ResolveWithBaseLoc(const QString &partPath, const QString &baseLoc, const QString &reference)
{
    if (baseLoc.isEmpty())
        return Resolve(partPath, reference);
    QString folder = Resolve(partPath, baseLoc);
    // The trailing "/" makes ParentDir keep the base whole: base "Res" under "Doc_0/Document.xml"
    // gives "Doc_0/Res/", and "a.png" then resolves to "Doc_0/Res/a.png".
    if (!folder.endsWith(Slash))
        folder += Slash;
    return Resolve(folder, reference);
}
