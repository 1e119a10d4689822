/*
 * Reads a GotoA element's attachment ID and window flag and hands both to the callback when the
 * action runs.
 */
#include "OfdActionReact_GotoA.h"

#include "core/XmlNode.h"
#include "model/OfdActionCallback.h"

void OfdActionReact_GotoA::ParseXml(const QSharedPointer<XmlNode> &node)
{
    if (!node)
        return;
    // Absent attributes give a new window and attachment 0, the same as the member defaults.
    NewWindow = node->GetAttributeBool(QStringLiteral("NewWindow"), true);
    AttachID = node->GetAttributeInt(QStringLiteral("AttachID"), 0);
}

void OfdActionReact_GotoA::Execute(const QSharedPointer<OfdActionTrigger> &, OfdActionCallback *callback)
{
    if (callback)
        callback->OpenAttachmentDest(AttachID, NewWindow);
}
