/*
 * Holds each page's unsaved annotation edits under one mutex, apart from the annotation files the
 * document read. A page entry keeps replaced elements keyed by the stored element's address, added
 * elements and watermark elements, each with the text it was last written as, so setting equal
 * content emits no signal; an entry left with nothing is removed. GetRecords merges the stored
 * annotations with these edits into flat records. GetPendingFile builds an in-memory annotation
 * file of deep copies and remembers, for each copied replacement, the stored element it stands
 * for.
 */
#include "model/AnnotationStore.h"

#include "core/OfdXmlVocabulary.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlAnnotation.h"
#include "model/WatermarkTemplate.h"

#include <QMutexLocker>

#include <algorithm>

AnnotationStore::AnnotationStore(OfdFileManage *owner)
    : document(owner)
{
}

AnnotRecord AnnotationStore::MakeRecord(const XmlNodePtr &node, AnnotRecord::State state)
{
    AnnotRecord record;
    record.node = node;
    record.state = state;
    // A null element gives a record holding only the state, with every field at its default.
    if (!node)
        return record;
    // A missing or non-numeric ID reads as 0.
    record.id = node->GetAttribute(OfdXmlVocabulary::ID).toInt();
    record.type = node->GetAttribute(OfdXmlVocabulary::Type);
    record.subtype = node->GetAttribute(OfdXmlVocabulary::Subtype);
    record.boundary = node->GetAttribute(QStringLiteral("Boundary"));
    record.creator = node->GetAttribute(OfdXmlVocabulary::Creator);
    record.lastModDate = node->GetAttribute(OfdXmlVocabulary::LastModDate);
    record.visible = node->GetAttributeBool(QStringLiteral("Visible"), true);
    record.readOnly = node->GetAttributeBool(QStringLiteral("ReadOnly"), false);
    return record;
}

QList<AnnotRecord> AnnotationStore::GetRecords(int pageId)
{
    // Read outside the lock: the document reads each file once, safely from any thread.
    const QSharedPointer<OfdAnnotationList> files = document ? document->GetPageAnnotations(pageId) : nullptr;
    const PageAnnotations changes = GetChanges(pageId);
    QList<AnnotRecord> records;
    for (int index = 0; files && index < files->size(); ++index) {
        for (const QSharedPointer<OfdXmlAnnot> &annot : files->at(index)->GetAnnots()) {
            const XmlNodePtr stored = annot->GetNode();
            // Stored elements without a replacement look up a null node and keep their Stored
            // state.
            const XmlNodePtr replacement = changes.replaced.value(stored.data());
            records.append(replacement ? MakeRecord(replacement, AnnotRecord::State::Changed)
                                       : MakeRecord(stored, AnnotRecord::State::Stored));
        }
    }
    // Added elements, watermarks included, follow every stored annotation.
    for (const XmlNodePtr &node : changes.added)
        records.append(MakeRecord(node, AnnotRecord::State::Added));
    return records;
}

PageAnnotations AnnotationStore::GetChanges(int pageId) const
{
    QMutexLocker lock(&mutex);
    const auto found = pages.constFind(pageId);
    if (found == pages.constEnd())
        return PageAnnotations();
    // The entry is copied while the lock is held, and watermarks are appended to the copy's added
    // list, so callers see them as added elements.
    PageAnnotations changes = found->changes;
    changes.added += found->watermarks;
    return changes;
}

QString AnnotationStore::TextOf(const QList<XmlNodePtr> &nodes)
{
    QString text;
    for (const XmlNodePtr &node : nodes)
        text += node ? node->ToXmlRaw() : QString();
    return text;
}

// The replaced elements in the order of their stored ones, which a hash does not keep.
QString AnnotationStore::TextOf(const PageAnnotations &changes)
{
    QList<const XmlNode *> stored = changes.replaced.keys();
    std::sort(stored.begin(), stored.end());
    QList<XmlNodePtr> nodes;
    for (const XmlNode *key : qAsConst(stored))
        nodes.append(changes.replaced.value(key));
    // The separator keeps the two parts distinct: a replaced element "a" gives "a|", while the
    // same element added gives "|a".
    return TextOf(nodes) + QLatin1Char('|') + TextOf(changes.added);
}

bool AnnotationStore::UpdateEntry(int pageId, const std::function<bool(PageEntry &)> &update)
{
    QMutexLocker lock(&mutex);
    // The subscript creates an empty entry for a new page; the check below drops it again, so an
    // update that leaves nothing on the page leaves no entry.
    PageEntry &entry = pages[pageId];
    const bool changed = update(entry);
    if (entry.changes.IsEmpty() && entry.watermarks.isEmpty())
        pages.remove(pageId);
    return changed;
}

namespace {
// A part of a page's entry and the text it was written as: true when the text differs.
template <typename T>
bool ReplacePart(T &part, QString &partText, const T &value, const QString &text)
{
    // The value is stored even when the text is equal; only the text decides whether a change is
    // reported.
    part = value;
    const bool differs = partText != text;
    partText = text;
    return differs;
}
} // namespace

void AnnotationStore::SetChanges(int pageId, const PageAnnotations &changes)
{
    // Written outside the lock: the elements are the caller's.
    const QString text = changes.IsEmpty() ? QString() : TextOf(changes);
    // The signal is emitted after UpdateEntry has returned and released the lock.
    if (UpdateEntry(pageId, [&](PageEntry &entry) { return ReplacePart(entry.changes, entry.changesText, changes, text); }))
        emit SignalPageChanged(pageId);
}

void AnnotationStore::SetWatermarks(int pageId, const QList<XmlNodePtr> &nodes)
{
    const QString text = TextOf(nodes);
    if (UpdateEntry(pageId, [&](PageEntry &entry) { return ReplacePart(entry.watermarks, entry.watermarksText, nodes, text); }))
        emit SignalPageChanged(pageId);
}

void AnnotationStore::SetWatermarkTemplates(int pageId, const QList<QSharedPointer<WatermarkTemplate>> &watermarks)
{
    QMutexLocker lock(&mutex);
    // An empty list removes the page, so a later lookup returns an empty list.
    if (watermarks.isEmpty())
        watermarkTemplates.remove(pageId);
    else
        watermarkTemplates.insert(pageId, watermarks);
}

QList<QSharedPointer<WatermarkTemplate>> AnnotationStore::GetWatermarkTemplates(int pageId) const
{
    QMutexLocker lock(&mutex);
    return watermarkTemplates.value(pageId);
}

QList<int> AnnotationStore::GetChangedPages() const
{
    QMutexLocker lock(&mutex);
    QList<int> ids = pages.keys();
    // Hash keys come in no fixed order, so the ids are sorted ascending.
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool AnnotationStore::IsEmpty() const
{
    QMutexLocker lock(&mutex);
    return pages.isEmpty();
}

void AnnotationStore::Clear()
{
    QMutexLocker lock(&mutex);
    pages.clear();
    watermarkTemplates.clear();
    // Dropping the original mapping makes OriginalOf return null for copies in files built before
    // the clear.
    originals.clear();
    pendingNodes.clear();
}

QSharedPointer<OfdXmlAnnotation> AnnotationStore::GetPendingFile(int pageId, bool withWatermarks)
{
    QMutexLocker lock(&mutex);
    const auto found = pages.constFind(pageId);
    // BuildPendingFile is called with the lock held because it writes to the original mapping and
    // the pending list.
    return found == pages.constEnd() ? nullptr : BuildPendingFile(*found, withWatermarks);
}

// A file of copies for each scene: a scene built from it never shares an element with the
// changes it reports, nor the file with a scene on another thread.
QSharedPointer<OfdXmlAnnotation> AnnotationStore::BuildPendingFile(const PageEntry &entry, bool withWatermarks)
{
    QList<XmlNodePtr> added = entry.changes.added;
    if (withWatermarks)
        added += entry.watermarks;
    // A page with only watermarks, when they are not wanted, gets no file.
    if (entry.changes.replaced.isEmpty() && added.isEmpty())
        return nullptr;
    const XmlNodePtr root = XmlNode::Create(QStringLiteral("PageAnnot"));
    for (auto it = entry.changes.replaced.constBegin(); it != entry.changes.replaced.constEnd(); ++it) {
        const XmlNodePtr copy = root->AppendChild(it.value()->DeepClone());
        // The copy's address maps to its stored element, and the list holds the copy so that this
        // address stays valid while it is mapped. Entries build up with every file and are dropped
        // only by Clear.
        originals.insert(copy.data(), it.key());
        pendingNodes.append(copy);
    }
    for (const XmlNodePtr &node : qAsConst(added))
        root->AppendChild(node->DeepClone());
    auto file = QSharedPointer<OfdXmlAnnotation>::create();
    file->LoadInMemory(root, document ? document->GetSelf() : nullptr);
    return file;
}

const XmlNode *AnnotationStore::OriginalOf(const XmlNode *pending) const
{
    QMutexLocker lock(&mutex);
    // Null for any element that is not a copy of a replacement, such as an added copy or a stored
    // element.
    return originals.value(pending);
}

bool AnnotationStore::IsReplaced(int pageId, const XmlNode *stored) const
{
    QMutexLocker lock(&mutex);
    const auto found = pages.constFind(pageId);
    // False when the page has no entry.
    return found != pages.constEnd() && found->changes.replaced.contains(stored);
}
