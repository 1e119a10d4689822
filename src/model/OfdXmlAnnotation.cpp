/*
 * Loads a page annotation file, keeps its annotations in file order and records the file again
 * when they change. Each Annot element becomes an OfdXmlAnnot that remembers its position in the
 * file. RemoveAnnot can take it out of both the list and the tree, and RestoreAnnot can put it
 * back where it was. RecordChanged writes the current tree out as a replaced part for the document
 * to save, except for files built in memory.
 */
#include "OfdXmlAnnotation.h"

#include "core/OfdXmlVocabulary.h"
#include "model/OfdChangedPart.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlAnnotationsPage.h"

OfdXmlAnnotation::OfdXmlAnnotation() = default;

OfdXmlAnnotation::~OfdXmlAnnotation() = default;

bool OfdXmlAnnotation::PasrseXml(const QByteArray &bytes)
{
    // Cleared first, so a failed parse leaves no annotations from the old tree.
    annots.clear();
    if (!OfdXml::PasrseXml(bytes))
        return false;
    for (const XmlNodePtr &annotNode : ParsedRoot()->GetChildrenByName(OfdXmlVocabulary::Annot))
        AddAnnot(annotNode);
    return true;
}

void OfdXmlAnnotation::AddAnnot(const XmlNodePtr &annotNode)
{
    const auto annot = QSharedPointer<OfdXmlAnnot>::create();
    annot->SetSelf(annot);
    // sharedFromThis needs this file to be held by a QSharedPointer already.
    annot->SetOwner(sharedFromThis());
    // The index is the count so far, so annotations are numbered 0, 1, 2 in element order.
    annot->SetFileOrder(annots.size());
    annot->ParseXml(annotNode);
    annots.append(annot);
}

void OfdXmlAnnotation::SetPage(const QSharedPointer<OfdXmlAnnotationsPage> &entry)
{
    page = entry;
}

int OfdXmlAnnotation::GetPageId() const
{
    return page ? page->PageID : 0;
}

bool OfdXmlAnnotation::RemoveAnnot(const QSharedPointer<OfdXmlAnnot> &annot)
{
    // Held here: the caller's pointer may be the list's own element, which the removal destroys.
    const QSharedPointer<OfdXmlAnnot> removed = annot;
    if (!removed || !annots.removeOne(removed))
        return false;
    if (const XmlNodePtr node = removed->GetNode())
        node->RemoveFromParent();
    return true;
}

bool OfdXmlAnnotation::RestoreAnnot(const QSharedPointer<OfdXmlAnnot> &annot)
{
    const XmlNodePtr root = ParsedRoot();
    // Only an annotation of this file that is not already in the list is restored.
    if (!annot || !root || annots.contains(annot) || annot->GetOwner().data() != this)
        return false;
    int index = 0;
    // Stops at the first remaining annotation later in file order. With orders 0, 2, 3 left,
    // restoring 1 gives index 1, before the one with order 2.
    while (index < annots.size() && annots.at(index)->GetFileOrder() < annot->GetFileOrder())
        ++index;
    const XmlNodePtr next = index < annots.size() ? annots.at(index)->GetNode() : XmlNodePtr();
    // The element goes before the next annotation's element. With none after it, or when the
    // insertion fails, it is appended to the root.
    if (annot->GetNode() && !(next && root->InsertChild(next, annot->GetNode())))
        root->AppendChild(annot->GetNode());
    annots.insert(index, annot);
    return true;
}

void OfdXmlAnnotation::LoadInMemory(const XmlNodePtr &root, const QSharedPointer<OfdFileManageBase> &document)
{
    // Marks the file so RecordChanged never records it.
    inMemory = true;
    annots.clear();
    SetFileManage(document);
    SetParsedRoot(root);
    for (const XmlNodePtr &annotNode : root->GetChildrenByName(OfdXmlVocabulary::Annot))
        AddAnnot(annotNode);
}

void OfdXmlAnnotation::RecordChanged()
{
    if (inMemory)
        return;
    // Only an OfdFileManage document records changed parts; with any other document, or without a
    // tree, nothing is recorded.
    const QSharedPointer<OfdFileManage> document = GetFileManage().dynamicCast<OfdFileManage>();
    const XmlNodePtr root = ParsedRoot();
    if (!document || !root)
        return;
    auto part = QSharedPointer<OfdChangedPart>::create();
    part->Path = GetPath();
    part->Data = root->ToXml().toUtf8();
    part->Kind = OfdChangedPart::Replaced;
    document->AddChangedPart(part);
}
