/*
 * Holds the element tree and package path that every part writer shares, along with the path
 * arithmetic they use. Paths always start with "/", references are joined to the part's folder and
 * folded, and a reference that climbs above the root is refused with a null string. GetFiles
 * serialises the tree as UTF-8 under the part's path.
 */
#include "creator/OfdCreatorFile.h"

#include "core/OfdPackageNames.h"
#include "creator/CreatorLog.h"
#include "creator/OfdCreator.h"

#include <QStringList>

namespace {

const QChar Slash = QLatin1Char('/');

// Folds "." and ".." of an absolute path; a null string when ".." climbs above the root.
QString FoldSegments(const QString &absolute)
{
    QStringList kept;
    const QStringList segments = absolute.split(Slash);
    // Example: /Doc_0/../Res/./a.png keeps Res and a.png and gives /Res/a.png, while /.. finds
    // nothing to remove and gives a null string.
    for (int index = 0; index < segments.size(); ++index) {
        const QString &segment = segments.at(index);
        if (segment == QLatin1String("..")) {
            if (kept.isEmpty())
                return QString();
            kept.removeLast();
        } else if (segment == QLatin1String(".") || (segment.isEmpty() && index + 1 < segments.size())) {
            continue;
        } else {
            kept.append(segment);
        }
    }
    return Slash + kept.join(Slash);
}

} // namespace

OfdCreatorFile::OfdCreatorFile()
    : root(XmlNode::Create())
{
}

OfdCreatorFile::~OfdCreatorFile() = default;

int OfdCreatorFile::IsCreateNew() const
{
    // Without an owner, the part counts as not creating new.
    return owner ? owner->IsCreateNew() : 0;
}

void OfdCreatorFile::SetOfdNamespace(const XmlNodePtr &node)
{
    node->SetPrefix(OfdPackageNames::Prefix);
    node->SetNamespaceUri(OfdPackageNames::Namespace);
}

void OfdCreatorFile::SetPath(const QString &value)
{
    // A value of Doc_0/Document.xml is stored as /Doc_0/Document.xml.
    path = value.startsWith(Slash) ? value : Slash + value;
}

QString OfdCreatorFile::GetDir() const
{
    const int last = path.lastIndexOf(Slash);
    return last < 0 ? QString() : path.left(last);
}

QString OfdCreatorFile::StripLeadingSlash(const QString &text)
{
    return text.startsWith(Slash) ? text.mid(1) : text;
}

QString OfdCreatorFile::JoinPath(const QString &folder, const QString &relative)
{
    // Exactly one slash joins the two: /Doc_0/ with /x, /Doc_0 with /x and /Doc_0 with x all give
    // /Doc_0/x.
    if (folder.endsWith(Slash))
        return folder + StripLeadingSlash(relative);
    if (relative.startsWith(Slash))
        return folder + relative;
    return folder + Slash + relative;
}

QString OfdCreatorFile::ResolvePath(const QString &reference) const
{
    QString joined;
    if (reference.startsWith(Slash))
        joined = reference;
    else
        joined = JoinPath(GetDir(), reference.startsWith(QLatin1String("./")) ? reference.mid(2) : reference);
    const QString folded = FoldSegments(joined.startsWith(Slash) ? joined : Slash + joined);
    if (folded.isNull())
        qCWarning(lcCreator) << "[OfdCreatorFile::ResolvePath] refused, leaves the package:" << reference;
    return folded;
}

QString OfdCreatorFile::GetTopFolder() const
{
    // The search starts after the leading slash: /Doc_0/Annotations.xml gives /Doc_0, and a path
    // with no second slash gives an empty string.
    const int slash = path.indexOf(Slash, 1);
    return slash < 0 ? QString() : path.left(slash);
}

PackageEntryList OfdCreatorFile::GetFiles()
{
    return {MakeEntry(path, XmlBytes(root))};
}

PackageEntryPtr OfdCreatorFile::MakeEntry(const QString &entryPath, const QByteArray &data)
{
    auto entry = PackageEntryPtr::create();
    entry->Path = entryPath;
    entry->Data = data;
    return entry;
}

QByteArray OfdCreatorFile::XmlBytes(const XmlNodePtr &node)
{
    return node->ToXml().toUtf8();
}
