/*
 * Represents an annotation's appearance and builds the page block that draws it. It reaches the
 * document and the annotation's flags only through its weak link to the annotation. Once the
 * annotation is gone, each falls back to a default: no document, visible and not highlighted.
 */
#include "OfdXmlAnnotAppearance.h"

#include "core/OfdValueReaders.h"
#include "model/OfdFileManageBase.h"
#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlPageBlock.h"

QSharedPointer<OfdFileManageBase> OfdXmlAnnotAppearance::GetFileManage() const
{
    const QSharedPointer<OfdXmlAnnot> owner = GetAnnot();
    return owner ? owner->GetFileManage() : QSharedPointer<OfdFileManageBase>();
}

QString OfdXmlAnnotAppearance::GetBoundary() const
{
    return node ? node->GetBoundary() : QString();
}

QString OfdXmlAnnotAppearance::GetID() const
{
    return node ? node->GetId() : QString();
}

bool OfdXmlAnnotAppearance::IsAnnotVisible() const
{
    const QSharedPointer<OfdXmlAnnot> owner = GetAnnot();
    return owner ? owner->IsVisible() : true;
}

bool OfdXmlAnnotAppearance::IsAnnotHighlight() const
{
    const QSharedPointer<OfdXmlAnnot> owner = GetAnnot();
    return owner && owner->IsHighlight();
}

int OfdXmlAnnotAppearance::ParseXml(const XmlNodePtr &element)
{
    if (!element)
        return -1;
    node = element;
    // The appearance is a page block of its own and carries an object ID.
    if (const QSharedPointer<OfdFileManageBase> document = GetFileManage())
        document->NoteObjectId(TextToInt(GetID()));
    pageBlock = OfdXmlPageBlock::Create();
    // SetSelf must be called before parsing, or the page block gets a null owner.
    pageBlock->SetOwnerAppearance(self.toStrongRef());
    pageBlock->ParseXml(element, {});
    return 0;
}
