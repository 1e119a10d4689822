/*
 * Finds the link target under a scene point, from link items drawn on the page and from stored
 * link annotations shown through appearance items. For a stored annotation, the target comes from
 * the first click action of its appearance objects that is a page jump, an attachment jump or a
 * URI. That action is read into an AnnotLinkParam.
 */
#include "annot/AnnotPageLayer.h"

#include "annot/OfdGraphicsAnnotLink.h"
#include "annot/OfdGraphicsItemParentAnnot.h"
#include "core/OfdValueReaders.h"
#include "core/XmlNode.h"
#include "model/OfdActionDest.h"
#include "model/OfdActionEntry.h"
#include "model/OfdActionReact_Goto.h"
#include "model/OfdActionReact_GotoA.h"
#include "model/OfdActionReact_URI.h"
#include "model/OfdActions.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlAttachment.h"
#include "view/GraphicsItemLayerManage.h"

namespace {

// The click actions of the appearance's page objects, in document order.
OfdActionList ClickActions(const QSharedPointer<OfdXmlAnnot> &annot)
{
    // ParseActions appends to the one shared list, so the actions of every appearance object
    // gather there before filtering.
    auto list = QSharedPointer<OfdActionList>::create();
    const XmlNodePtr appearance = annot->GetNode() ? annot->GetNode()->GetChild(QStringLiteral("Appearance")) : XmlNodePtr();
    for (const XmlNodePtr &object : appearance ? appearance->GetChildren() : XmlNodeList())
        ParseActions(list, object->GetChild(QStringLiteral("Actions")));
    OfdActionList clicks;
    for (const QSharedPointer<OfdActionEntry> &entry : qAsConst(*list)) {
        // Only entries that have an action and the click event are kept.
        if (entry->Action && entry->Event == ActionEvent_CLICK)
            clicks.append(entry);
    }
    return clicks;
}

} // namespace

QSharedPointer<AnnotLinkParam> AnnotPageLayer::FindLinkAt(const QPointF &scenePos) const
{
    // Drawn link items are checked before stored ones, so a drawn link wins where both cover the
    // point. The result is a copy of its parameters.
    for (OfdGraphicsAnnot *item : _annotItems) {
        const auto *link = dynamic_cast<const OfdGraphicsAnnotLink *>(item);
        if (link && link->IsLinkAt(scenePos))
            return QSharedPointer<AnnotLinkParam>::create(*link->GetLinkParam());
    }
    for (const QSharedPointer<OfdGraphicsItemParentAnnot> &context : _annotParents) {
        const QSharedPointer<OfdXmlAnnot> annot = context->GetAnnot();
        // In page pixels.
        QRectF rect;
        // Annotations that are not links, hidden contexts and contexts without an appearance
        // rectangle are skipped.
        if (!annot || !IsLinkAnnot(annot->GetType(), annot->GetSubtype()) || !context->IsVisible()
            || !context->GetAppearanceRect(rect))
            continue;
        if (rect.contains(scenePos)) {
            // A stored link whose actions give no target lets the search go on to the next
            // context.
            if (QSharedPointer<AnnotLinkParam> target = StoredLinkTarget(annot))
                return target;
        }
    }
    return nullptr;
}

// A page that is not in the document gives index -1 and an unknown attachment no name:
// the page view refuses both with a word why.
QSharedPointer<AnnotLinkParam> AnnotPageLayer::StoredLinkTarget(const QSharedPointer<OfdXmlAnnot> &annot) const
{
    const QSharedPointer<OfdFileManage> document = _layers->GetOfdFileManage();
    for (const QSharedPointer<OfdActionEntry> &entry : ClickActions(annot)) {
        auto target = QSharedPointer<AnnotLinkParam>::create();
        if (const auto go = entry->Action.dynamicCast<OfdActionReact_Goto>()) {
            // A page jump without a destination is skipped and the next click action is tried.
            if (!go->Dest)
                continue;
            target->type = AnnotLink_Page;
            target->pageIndex = document ? document->GetPageIndexById(TextToInt(go->Dest->PageID)) : -1;
        } else if (const auto attach = entry->Action.dynamicCast<OfdActionReact_GotoA>()) {
            const QSharedPointer<OfdXmlAttachment> attachment =
                document ? document->GetAttachment(QString::number(attach->AttachID)) : nullptr;
            target->type = AnnotLink_Attachment;
            target->attachId = attach->AttachID;
            target->attachName = attachment ? attachment->GetFileLoc() : QString();
        } else if (const auto uri = entry->Action.dynamicCast<OfdActionReact_URI>()) {
            target->type = AnnotLink_Uri;
            target->text = uri->URI;
        } else {
            // Actions of any other type are passed over.
            continue;
        }
        // The first usable click action decides the target.
        return target;
    }
    return nullptr;
}
