/*
 * Parses one Action element into an event code and a single action, then serves the list
 * functions. Matches filters entries by the trigger's event, and Execute forwards the trigger and
 * callback to the stored action.
 */
#include "OfdActionEntry.h"

#include "core/XmlNode.h"
#include "model/OfdActionReact.h"
#include "model/OfdActions.h"

void OfdActionEntry::ParseXml(const QSharedPointer<XmlNode> &node)
{
    if (!node)
        return;
    Event = ParseActionEvent(node->GetAttribute(QStringLiteral("Event")));
    // Region children are skipped and unsupported elements, for which CreateActionReact returns
    // null, are passed over. Parsing stops at the first supported element, so any later action
    // elements are ignored.
    for (const QSharedPointer<XmlNode> &child : node->GetChildren()) {
        if (child->GetName() == QLatin1String("Region"))
            continue;
        QSharedPointer<OfdActionReact> action = CreateActionReact(child->GetName());
        if (!action)
            continue;
        Action = action;
        Action->ParseXml(child);
        return;
    }
}

bool OfdActionEntry::Matches(const QSharedPointer<OfdActionTrigger> &trigger) const
{
    return Action && trigger && Event == trigger->Event;
}

void OfdActionEntry::Execute(const QSharedPointer<OfdActionTrigger> &trigger, OfdActionCallback *callback)
{
    if (Action)
        Action->Execute(trigger, callback);
}
