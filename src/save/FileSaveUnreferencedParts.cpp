/*
 * Finds the stored entries a rebuilt package would otherwise lose and returns them as entries to
 * write unchanged. Collect walks from the root part through each XML part, following any attribute
 * value or element text that looks like a file name, and keeps whatever the walk never reached.
 * CollectMisplacedResourceFiles reads the document's resource parts and keeps stored files that a
 * MediaFile or FontFile names when the declared path, resolved against its part and BaseLoc, holds
 * no stored entry. Both match entries by their last path segment in lower case and skip paths the
 * rebuilt entries already take.
 */
#include "save/FileSaveUnreferencedParts.h"

#include "core/OfdFileReader.h"
#include "core/OfdPackageNames.h"
#include "core/OfdPathHelper.h"
#include "core/XmlParseWrite.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlDocument.h"
#include "save/SaveLog.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

// Pairs a path with its bytes as a package entry.
PackageEntryPtr Entry(const QString &path, const QByteArray &bytes)
{
    auto entry = PackageEntryPtr::create();
    entry->Path = path;
    entry->Data = bytes;
    return entry;
}

// The last path segment in lower case, so "Doc_0/Res/Image_1.PNG" gives "image_1.png"; references
// are matched by this key alone, whatever folder they name.
QString FileNameKey(const QString &path)
{
    return path.section(QLatin1Char('/'), -1).toLower();
}

bool IsXml(const QString &name)
{
    return name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive);
}

// The file names an XML part refers to: attribute values and element texts that look like a
// file name. A signature's list of the files it covers (FileRef) is no use of them.
QSet<QString> ReferencedNames(const QByteArray &xml)
{
    // Three alternatives: a double-quoted attribute (groups 1 and 2), a single-quoted one (groups
    // 3 and 4), or text between two tags (group 5); only one matches at a time, so joining the
    // groups yields the one that matched, e.g. Path="Res/a.png" gives attribute "Path" and value
    // "Res/a.png".
    static const QRegularExpression values(
        QStringLiteral("([\\w:.-]+)\\s*=\\s*\"([^\"]*)\"|([\\w:.-]+)\\s*=\\s*'([^']*)'|>([^<>]+)<"));
    QSet<QString> names;
    QRegularExpressionMatchIterator it = values.globalMatch(QString::fromUtf8(xml));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Empty for element text, since neither attribute alternative matched.
        const QString attribute = match.captured(1) + match.captured(3);
        if (attribute.endsWith(QLatin1String("FileRef")))
            continue;
        const QString value = (match.captured(2) + match.captured(4) + match.captured(5)).trimmed();
        // A dot is the only test for a file name, so a value like 12.5 also becomes a key; a key
        // no entry carries adds nothing in ReachedEntries. Values of 1024 characters or more are
        // skipped.
        if (value.contains(QLatin1Char('.')) && value.size() < 1024)
            names.insert(FileNameKey(value));
    }
    return names;
}

// Every entry reached from the root part through the file names XML parts refer to.
QSet<QString> ReachedEntries(OfdFileReader &reader, const QStringList &entries)
{
    // Entries in different folders can share a file name, so each key lists all of them and one
    // reference reaches every one.
    QHash<QString, QStringList> byName;
    QString root;
    for (const QString &entry : entries) {
        byName[FileNameKey(entry)] << entry;
        if (entry.compare(OfdPackageNames::RootPart, Qt::CaseInsensitive) == 0)
            root = entry;
    }
    QSet<QString> reached;
    QStringList pending;
    // Without a root part nothing is reached, so Collect carries every entry it does not skip for
    // other reasons.
    if (!root.isEmpty())
        pending << root;
    while (!pending.isEmpty()) {
        const QString entry = pending.takeLast();
        // The reached set stops cycles, such as two parts naming each other.
        if (reached.contains(entry))
            continue;
        reached.insert(entry);
        // Non-XML entries count as reached but are not read for further names.
        if (!IsXml(entry))
            continue;
        for (const QString &name : ReferencedNames(reader.GetFileContent(entry)))
            pending += byName.value(name);
    }
    return reached;
}

QString Key(const QString &path)
{
    // Stored, declared and rebuilt paths are compared in this one form: leading slash stripped,
    // then normalized by OfdPathHelper.
    return OfdPathHelper::Normalize(OfdPathHelper::StripLeadingSlash(path));
}

// The file names the document's resource parts declare at a path the package lacks.
QSet<QString> MisplacedNames(OfdFileManage &document, const QSet<QString> &stored)
{
    QSet<QString> names;
    const QSharedPointer<OfdXmlDocument> part = document.GetXmlDocument();
    // A missing document part gives an empty list, so nothing counts as misplaced.
    for (const QString &path : part ? part->GetPublicResPaths() + part->GetDocumentResPaths() : QStringList()) {
        const XmlNodePtr root = ParseXml(document.ReadCurrentFile(path));
        if (!root)
            continue;
        // BaseLoc prefixes each relative file name; a trailing slash is added so "Res" and "Res/"
        // join alike.
        QString base = root->GetAttribute(QStringLiteral("BaseLoc")).trimmed();
        if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
            base += QLatin1Char('/');
        // Two levels below the root: a group element, then each resource in it, whose MediaFile
        // and FontFile children are read.
        for (const XmlNodePtr &group : root->GetChildren()) {
            for (const XmlNodePtr &resource : group->GetChildren()) {
                for (const QString &element : {QStringLiteral("MediaFile"), QStringLiteral("FontFile")}) {
                    const XmlNodePtr file = resource->GetChild(element);
                    const QString name = file ? file->GetText().trimmed() : QString();
                    if (name.isEmpty())
                        continue;
                    // A name starting with a slash is taken as is; otherwise it is joined to
                    // BaseLoc, and Resolve sets the result against the resource part's own path.
                    const QString reference = name.startsWith(QLatin1Char('/')) ? name : base + name;
                    // When no stored entry sits at the resolved path, only the file name is
                    // recorded, so a stored entry of that name in any folder can be carried.
                    if (!stored.contains(Key(OfdPathHelper::Resolve(Key(path), reference)).toLower()))
                        names.insert(FileNameKey(name));
                }
            }
        }
    }
    return names;
}

} // namespace

namespace FileSaveUnreferencedParts {

PackageEntryList CollectMisplacedResourceFiles(OfdFileManage &document, const PackageEntryList &rebuilt)
{
    // Without a reader there are no stored entries to carry.
    const QSharedPointer<OfdFileReader> reader = document.GetFileReader();
    if (!reader)
        return {};
    QSet<QString> stored;
    for (const QString &entry : reader->GetEntryNames())
        stored.insert(Key(entry).toLower());
    const QSet<QString> names = MisplacedNames(document, stored);
    if (names.isEmpty())
        return {};
    // Bytes of every rebuilt entry: a stored file whose exact content is already written under
    // another path is not carried a second time.
    QSet<QByteArray> rebuiltBytes;
    QSet<QString> taken;
    for (const PackageEntryPtr &entry : rebuilt) {
        rebuiltBytes.insert(entry->Data);
        taken.insert(Key(entry->Path).toLower());
    }
    PackageEntryList carried;
    for (const QString &entry : reader->GetEntryNames()) {
        // Only entries whose file name a misplaced declaration uses and whose path no rebuilt
        // entry holds.
        if (!names.contains(FileNameKey(entry)) || taken.contains(Key(entry).toLower()))
            continue;
        const QByteArray bytes = reader->GetFileContent(entry);
        if (bytes.isEmpty() || rebuiltBytes.contains(bytes))
            continue;
        qCInfo(lcSave) << "[FileSaveUnreferencedParts::CollectMisplacedResourceFiles] carried as stored:" << entry;
        carried << Entry(Key(entry), bytes);
    }
    return carried;
}


PackageEntryList Collect(OfdFileReader &original, const PackageEntryList &rebuilt)
{
    // Rebuilt paths are lowered, so a stored entry differing only in letter case counts as taken.
    QSet<QString> taken;
    for (const PackageEntryPtr &entry : rebuilt)
        taken.insert(entry->Path.toLower());
    const QStringList entries = original.GetEntryNames();
    const QSet<QString> reached = ReachedEntries(original, entries);
    PackageEntryList carried;
    for (const QString &entry : entries) {
        // Folder entries (ending in a slash), reached parts, which the rebuild writes itself, and
        // the encryption marker are never carried.
        if (entry.endsWith(QLatin1Char('/')) || reached.contains(entry)
            || entry.compare(OfdPackageNames::EncryptMarker, Qt::CaseInsensitive) == 0)
            continue;
        // The rebuilt part keeps the path; the stored one is dropped with a warning.
        if (taken.contains(entry.toLower())) {
            qCWarning(lcSave) << "[FileSaveUnreferencedParts::Collect] a rebuilt part takes the path of" << entry;
            continue;
        }
        const QByteArray bytes = original.GetFileContent(entry);
        // An empty read counts as a failure only when the reader refused that entry; an empty file
        // that was read is still carried.
        if (bytes.isEmpty() && original.IsRefusedEntry(entry)) {
            qCWarning(lcSave) << "[FileSaveUnreferencedParts::Collect] cannot read" << entry;
            continue;
        }
        carried << Entry(entry, bytes);
    }
    return carried;
}

} // namespace FileSaveUnreferencedParts
