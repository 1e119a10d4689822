/*
 * Keeps page references valid when a save drops pages. Repair compares the Page IDs of the
 * document part as ReadFile gives it with those of its pending changed version, and maps each
 * removed ID to the next kept page, to the last kept one for pages after all kept ones, or to 0
 * when none remains. RepairTree then repoints or drops Dest elements in the document part, its
 * templates and pages and the annotation parts, while DropObjectRefs removes tag references to
 * removed pages. Every rewritten part is recorded back as a changed part through Record.
 */
#include "package/PageDestinationRepair.h"

#include "core/OfdContentCrypto.h"
#include "core/OfdFileReader.h"
#include "core/OfdPathHelper.h"
#include "core/XmlParseWrite.h"
#include "model/OfdChangedPart.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlDocument.h"
#include "package/PackageLog.h"

#include <QSet>
#include <QVector>

namespace {
const QString PageIdName = QStringLiteral("PageID");
const QString ObjectRefName = QStringLiteral("ObjectRef");

QString Key(const QString &path)
{
    return OfdPathHelper::Normalize(OfdPathHelper::StripLeadingSlash(path));
}

QVector<int> PageIds(const XmlNodePtr &documentRoot)
{
    QVector<int> ids;
    const XmlNodePtr pages = documentRoot ? documentRoot->GetChild(QStringLiteral("Pages")) : XmlNodePtr();
    for (const XmlNodePtr &page : pages ? pages->GetChildrenByName(QStringLiteral("Page")) : XmlNodeList()) {
        const int id = page->GetAttributeInt(QStringLiteral("ID"), 0);
        // IDs that are missing, zero or negative are ignored, so 0 never enters the replacement
        // map and a Dest without PageID is left alone.
        if (id > 0)
            ids.append(id);
    }
    return ids;
}

} // namespace

PageDestinationRepair::PageDestinationRepair(OfdFileManage &document)
    : document(document)
{
}

void PageDestinationRepair::DropDestination(const XmlNodePtr &dest)
{
    // A Bookmark's Dest goes with its whole Bookmark; otherwise the enclosing Action is removed,
    // so OutlineElem > Actions > Action > Goto > Dest loses its Action, and then its Actions if
    // that is left empty; a Dest with no Action above it is removed alone.
    XmlNodePtr holder = dest->GetParent();
    if (holder && holder->GetName() == QLatin1String("Bookmark")) {
        holder->RemoveFromParent();
        return;
    }
    while (holder && holder->GetName() != QLatin1String("Action"))
        holder = holder->GetParent();
    if (!holder) {
        dest->RemoveFromParent();
        return;
    }
    const XmlNodePtr actions = holder->GetParent();
    holder->RemoveFromParent();
    if (actions && actions->GetName() == QLatin1String("Actions") && actions->GetChildren().isEmpty())
        actions->RemoveFromParent();
}

int PageDestinationRepair::Repair()
{
    const QSharedPointer<OfdXmlDocument> part = document.GetXmlDocument();
    if (!part)
        return 0;
    const QString documentKey = Key(part->GetPath());
    const QSharedPointer<OfdChangedPart> changed = document.GetChangedPart(documentKey);
    // Only a pending, non-removed change of the document part is compared; otherwise nothing is
    // repaired.
    if (!changed || changed->Kind == OfdChangedPart::Removed)
        return 0;
    const XmlNodePtr current = ParseXml(changed->GetPlainData());
    if (!current || !FindRemovedPages(ParseXml(document.ReadFile(documentKey)), current))
        return 0;
    // The document part's own tree is fixed first and recorded, keeping the kind of its earlier
    // record; later steps read the page list from this same tree, so removed pages' own parts are
    // not visited.
    int repaired = RepairTree(current);
    if (repaired > 0)
        Record(documentKey, current);
    repaired += RepairPages(documentKey, current);
    repaired += RepairCustomTags(documentKey, current);
    const XmlNodePtr listed = current->GetChild(QStringLiteral("Annotations"));
    // The annotation index path is resolved from the document part, and each page's FileLoc from
    // the index's own path.
    const QString indexKey = listed ? Key(OfdPathHelper::Resolve(documentKey, listed->GetText().trimmed())) : QString();
    const XmlNodePtr index = indexKey.isEmpty() ? XmlNodePtr() : ParseXml(document.ReadCurrentFile(indexKey));
    for (const XmlNodePtr &page : index ? index->GetChildrenByName(QStringLiteral("Page")) : XmlNodeList()) {
        for (const XmlNodePtr &file : page->GetChildrenByName(QStringLiteral("FileLoc")))
            repaired += RepairPart(Key(OfdPathHelper::Resolve(indexKey, file->GetText().trimmed())));
    }
    if (repaired > 0)
        qCInfo(lcPackage) << "[PageDestinationRepair::Repair]" << repaired << "references to removed pages repaired";
    return repaired;
}

// The actions of the pages' own objects and of the templates they draw: only parts that name a
// destination are read as trees. Templates are never stored encrypted.
int PageDestinationRepair::RepairPages(const QString &documentKey, const XmlNodePtr &current)
{
    int repaired = 0;
    const XmlNodePtr common = current->GetChild(QStringLiteral("CommonData"));
    for (const XmlNodePtr &tpl : common ? common->GetChildrenByName(QStringLiteral("TemplatePage")) : XmlNodeList())
        repaired += RepairPart(Key(OfdPathHelper::Resolve(documentKey, tpl->GetAttribute(QStringLiteral("BaseLoc")).trimmed())));
    const XmlNodePtr pages = current->GetChild(QStringLiteral("Pages"));
    for (const XmlNodePtr &page : pages ? pages->GetChildrenByName(QStringLiteral("Page")) : XmlNodeList())
        repaired += RepairPart(Key(OfdPathHelper::Resolve(documentKey, page->GetAttribute(QStringLiteral("BaseLoc")).trimmed())),
                               true);
    return repaired;
}

int PageDestinationRepair::RepairPart(const QString &key, bool pageContent)
{
    bool encrypted = false;
    const QByteArray bytes = PlainPart(key, pageContent, &encrypted);
    // A cheap byte test: a part that nowhere holds "Dest" is not parsed.
    if (!bytes.contains("Dest"))
        return 0;
    const XmlNodePtr root = ParseXml(bytes);
    const int repaired = root ? RepairTree(root) : 0;
    // A part whose repaired form cannot be recorded counts 0, so the total reflects only recorded
    // changes.
    return repaired > 0 && Record(key, root, encrypted) ? repaired : 0;
}

// A protected package stores its pages' content encrypted; a pending change holds it plain
// beside the encrypted form it is written in.
QByteArray PageDestinationRepair::PlainPart(const QString &key, bool pageContent, bool *encrypted)
{
    const QSharedPointer<OfdChangedPart> changed = document.GetChangedPart(key);
    // A changed part brings its own Encrypted flag; a removed part yields no bytes, so RepairPart
    // leaves it.
    if (changed) {
        *encrypted = changed->Encrypted;
        return changed->Kind == OfdChangedPart::Removed ? QByteArray() : changed->GetPlainData();
    }
    const QSharedPointer<OfdFileReader> reader = document.GetFileReader();
    *encrypted = pageContent && reader && reader->hasEncryptIni();
    const QByteArray stored = document.ReadFile(key);
    return *encrypted ? DecryptContent(stored) : stored;
}

// The tag parts the custom-tags index lists; a part with no reference to a removed page stays as stored.
int PageDestinationRepair::RepairCustomTags(const QString &documentKey, const XmlNodePtr &current)
{
    const XmlNodePtr listed = current->GetChild(QStringLiteral("CustomTags"));
    const QString indexKey = listed ? Key(OfdPathHelper::Resolve(documentKey, listed->GetText().trimmed())) : QString();
    const XmlNodePtr index = indexKey.isEmpty() ? XmlNodePtr() : ParseXml(document.ReadCurrentFile(indexKey));
    int dropped = 0;
    QSet<QString> done;
    for (const XmlNodePtr &tag : index ? index->GetChildrenByName(QStringLiteral("CustomTag")) : XmlNodeList()) {
        const XmlNodePtr fileLoc = tag->GetChild(QStringLiteral("FileLoc"));
        const QString key = fileLoc ? Key(OfdPathHelper::Resolve(indexKey, fileLoc->GetText().trimmed())) : QString();
        // An index listing one file twice has it repaired once.
        if (key.isEmpty() || done.contains(key))
            continue;
        done.insert(key);
        const QByteArray bytes = document.ReadCurrentFile(key);
        const XmlNodePtr root = bytes.contains(ObjectRefName.toLatin1()) ? ParseXml(bytes) : XmlNodePtr();
        const int count = root ? DropObjectRefs(root) : 0;
        if (count > 0 && Record(key, root))
            dropped += count;
    }
    return dropped;
}

// The references whose PageRef names a removed page; a node made in the tag panel may carry its
// prefix in its name.
int PageDestinationRepair::DropObjectRefs(const XmlNodePtr &root)
{
    XmlNodeList refs;
    // Iterative walk that does not descend into a matched ObjectRef; removals wait until the walk
    // ends so the tree is not changed while being read.
    XmlNodeList pending{root};
    while (!pending.isEmpty()) {
        const XmlNodePtr element = pending.takeLast();
        const QString &name = element->GetName();
        if (name == ObjectRefName || name.endsWith(QLatin1Char(':') + ObjectRefName))
            refs.append(element);
        else
            pending.append(element->GetChildren());
    }
    int dropped = 0;
    for (const XmlNodePtr &ref : qAsConst(refs)) {
        bool isNumber = false;
        const int pageId = ref->GetAttribute(QStringLiteral("PageRef")).trimmed().toInt(&isNumber);
        // Unlike a Dest, a reference is dropped whenever its page was removed, even if a
        // replacement page exists; a non-numeric PageRef is kept.
        if (isNumber && replacement.contains(pageId)) {
            ref->RemoveFromParent();
            ++dropped;
        }
    }
    return dropped;
}

bool PageDestinationRepair::FindRemovedPages(const XmlNodePtr &stored, const XmlNodePtr &current)
{
    const QVector<int> before = PageIds(stored);
    const QVector<int> after = PageIds(current);
    const QSet<int> kept(after.cbegin(), after.cend());
    // One pass each way: the next kept page, then the last kept one for the tail.
    int next = 0;
    // Example: pages 1 to 5 before and 1, 3 after: the backward pass sets 2→3, 4→0, 5→0; the
    // forward pass fills the zeros with the last kept page, 4→3 and 5→3. If every page is gone
    // both passes leave 0.
    for (int i = before.size() - 1; i >= 0; --i) {
        if (kept.contains(before.at(i)))
            next = before.at(i);
        else
            replacement.insert(before.at(i), next);
    }
    int previous = 0;
    for (int id : before) {
        if (kept.contains(id))
            previous = id;
        else if (replacement.value(id) == 0)
            replacement.insert(id, previous);
    }
    return !replacement.isEmpty();
}

int PageDestinationRepair::RepairTree(const XmlNodePtr &root)
{
    XmlNodeList dests;
    XmlNodeList pending{root};
    while (!pending.isEmpty()) {
        const XmlNodePtr element = pending.takeLast();
        if (element->GetName() == QLatin1String("Dest"))
            dests.append(element);
        else
            pending.append(element->GetChildren());
    }
    int repaired = 0;
    for (const XmlNodePtr &dest : qAsConst(dests)) {
        const int pageId = dest->GetAttributeInt(PageIdName, 0);
        if (!replacement.contains(pageId))
            continue;
        const int target = replacement.value(pageId);
        if (target > 0)
            dest->SetAttributeInt(PageIdName, target);
        else
            DropDestination(dest);
        ++repaired;
    }
    return repaired;
}

bool PageDestinationRepair::Record(const QString &key, const XmlNodePtr &root, bool encrypted)
{
    const QSharedPointer<OfdChangedPart> before = document.GetChangedPart(key);
    auto part = QSharedPointer<OfdChangedPart>::create();
    part->Path = key;
    part->Data = root->ToXml().toUtf8();
    // Keeps an existing record's kind; a part with no record becomes Replaced.
    part->Kind = before ? before->Kind : OfdChangedPart::Replaced;
    if (encrypted) {
        // The plain XML is kept in PlainData and the encrypted form goes to Data, the bytes the
        // package writer packs.
        part->PlainData = part->Data;
        part->Data = EncryptContent(part->PlainData);
        part->Encrypted = true;
        // An empty encryption result leaves the part unrecorded and makes the caller count
        // nothing.
        if (part->Data.isEmpty()) {
            qCWarning(lcPackage) << "[PageDestinationRepair::Record] cannot encrypt" << key << ", left as it was";
            return false;
        }
    }
    document.AddChangedPart(part);
    return true;
}
