/*
 * Builds the action list of an outline entry. ParseOutlineActions makes one OfdOutlineAction per
 * Action child, and each action turns its Goto children into Goto events, in document order.
 */
#include "OfdOutlineAction.h"

#include "core/OfdXmlVocabulary.h"
#include "model/OfdOuline_ActionEventGoto.h"

void OfdOutlineAction::ParseXml(const XmlNodePtr &node)
{
    if (!node)
        return;
    Event = node->GetAttribute(QStringLiteral("Event"));
    // Only Goto leads somewhere inside the document; other action kinds are not followed.
    for (const XmlNodePtr &child : node->GetChildrenByName(OfdXmlVocabulary::Goto)) {
        const auto event = QSharedPointer<OfdOuline_ActionEventGoto>::create();
        Events.append(event);
        event->ParseXml(child);
    }
}

void ParseOutlineActions(const QSharedPointer<OfdOutlineActionList> &actions, const XmlNodePtr &node)
{
    if (!actions || !node)
        return;
    for (const XmlNodePtr &child : node->GetChildrenByName(OfdXmlVocabulary::Action)) {
        const auto action = QSharedPointer<OfdOutlineAction>::create();
        // Every Action child yields an entry, even one with no Event attribute and no Goto child.
        actions->append(action);
        action->ParseXml(child);
    }
}
