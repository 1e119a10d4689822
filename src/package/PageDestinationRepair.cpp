#include "package/PageDestinationRepair.h"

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
        if (id > 0)
            ids.append(id);
    }
    return ids;
}

// The Action holding a Goto's Dest goes; an Actions left empty goes too, and a Bookmark, which
// is nothing without its Dest.
void DropDestination(const XmlNodePtr &dest)
{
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
} // namespace

PageDestinationRepair::PageDestinationRepair(OfdFileManage &document)
    : document(document)
{
}

int PageDestinationRepair::Repair()
{
    const QSharedPointer<OfdXmlDocument> part = document.GetXmlDocument();
    if (!part)
        return 0;
    const QString documentKey = Key(part->GetPath());
    const QSharedPointer<OfdChangedPart> changed = document.GetChangedPart(documentKey);
    if (!changed || changed->Kind == OfdChangedPart::Removed)
        return 0;
    const XmlNodePtr current = ParseXml(changed->GetPlainData());
    if (!current || !FindRemovedPages(ParseXml(document.ReadFile(documentKey)), current))
        return 0;
    int repaired = RepairTree(current);
    if (repaired > 0)
        Record(documentKey, current);
    repaired += RepairPages(documentKey, current);
    const XmlNodePtr listed = current->GetChild(QStringLiteral("Annotations"));
    const QString indexKey = listed ? Key(OfdPathHelper::Resolve(documentKey, listed->GetText().trimmed())) : QString();
    const XmlNodePtr index = indexKey.isEmpty() ? XmlNodePtr() : ParseXml(document.ReadCurrentFile(indexKey));
    for (const XmlNodePtr &page : index ? index->GetChildrenByName(QStringLiteral("Page")) : XmlNodeList()) {
        for (const XmlNodePtr &file : page->GetChildrenByName(QStringLiteral("FileLoc")))
            repaired += RepairPart(Key(OfdPathHelper::Resolve(indexKey, file->GetText().trimmed())));
    }
    if (repaired > 0)
        qCInfo(lcPackage) << "[PageDestinationRepair::Repair]" << repaired << "destinations of removed pages moved";
    return repaired;
}

// The actions of the pages' own objects: only parts that name a destination are read as trees.
// The content of an encrypted package is left as it is: it is encrypted before this runs.
int PageDestinationRepair::RepairPages(const QString &documentKey, const XmlNodePtr &current)
{
    const QSharedPointer<OfdFileReader> reader = document.GetFileReader();
    if (!reader || reader->hasEncryptIni())
        return 0;
    int repaired = 0;
    const XmlNodePtr pages = current->GetChild(QStringLiteral("Pages"));
    for (const XmlNodePtr &page : pages ? pages->GetChildrenByName(QStringLiteral("Page")) : XmlNodeList())
        repaired += RepairPart(Key(OfdPathHelper::Resolve(documentKey, page->GetAttribute(QStringLiteral("BaseLoc")).trimmed())));
    return repaired;
}

int PageDestinationRepair::RepairPart(const QString &key)
{
    const QByteArray bytes = document.ReadCurrentFile(key);
    if (!bytes.contains("Dest"))
        return 0;
    const XmlNodePtr root = ParseXml(bytes);
    const int repaired = root ? RepairTree(root) : 0;
    if (repaired > 0)
        Record(key, root);
    return repaired;
}

bool PageDestinationRepair::FindRemovedPages(const XmlNodePtr &stored, const XmlNodePtr &current)
{
    const QVector<int> before = PageIds(stored);
    const QVector<int> after = PageIds(current);
    const QSet<int> kept(after.cbegin(), after.cend());
    // One pass each way: the next kept page, then the last kept one for the tail.
    int next = 0;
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

void PageDestinationRepair::Record(const QString &key, const XmlNodePtr &root)
{
    const QSharedPointer<OfdChangedPart> before = document.GetChangedPart(key);
    auto part = QSharedPointer<OfdChangedPart>::create();
    part->Path = key;
    part->Data = root->ToXml().toUtf8();
    part->Kind = before ? before->Kind : OfdChangedPart::Replaced;
    document.AddChangedPart(part);
}
