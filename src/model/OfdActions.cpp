/*
 * Builds a page object's action list from its Actions element and runs it. ParseActions makes one
 * OfdActionEntry per Action child, and each entry fills itself through ParseActionEvent and
 * CreateActionReact. HasActionForEvent and ExecuteActions then scan the list for entries whose
 * event matches a trigger.
 */
#include "OfdActions.h"

#include "core/OfdXmlVocabulary.h"
#include "core/XmlNode.h"
#include "model/ModelLog.h"
#include "model/OfdActionEntry.h"
#include "model/OfdActionReact_Goto.h"
#include "model/OfdActionReact_GotoA.h"
#include "model/OfdActionReact_URI.h"

#include <QDebug>

void ParseActions(const QSharedPointer<OfdActionList> &list, const QSharedPointer<XmlNode> &actions)
{
    if (!list || !actions)
        return;
    for (const QSharedPointer<XmlNode> &child : actions->GetChildren()) {
        if (child->GetName() != OfdXmlVocabulary::Action)
            continue;
        QSharedPointer<OfdActionEntry> entry(new OfdActionEntry);
        // The entry is appended before it is parsed, so an Action with no supported element stays
        // in the list as an entry without an action, and Matches rejects it.
        list->append(entry);
        entry->ParseXml(child);
    }
}

// Unknown or absent event names fall back to CLICK. For example, "DC" or a missing Event attribute
// both yield ActionEvent_CLICK.
EN_ActionEvent ParseActionEvent(const QString &text)
{
    if (text == QLatin1String("CLICK"))
        return ActionEvent_CLICK;
    if (text == QLatin1String("DO"))
        return ActionEvent_DO;
    if (text == QLatin1String("PO"))
        return ActionEvent_PO;
    return ActionEvent_CLICK;
}

// Element names map to three action kinds: Goto, URI and GotoA. Any other name logs a warning and
// yields null, which OfdActionEntry::ParseXml skips.
QSharedPointer<OfdActionReact> CreateActionReact(const QString &name)
{
    if (name == OfdXmlVocabulary::Goto)
        return QSharedPointer<OfdActionReact>(new OfdActionReact_Goto);
    if (name == QLatin1String("URI"))
        return QSharedPointer<OfdActionReact>(new OfdActionReact_URI);
    if (name == QLatin1String("GotoA"))
        return QSharedPointer<OfdActionReact>(new OfdActionReact_GotoA);
    qCWarning(lcModel) << "OfdActionReact: unsupported action type, ignored:" << name;
    return {};
}

bool HasActionForEvent(const QSharedPointer<OfdActionList> &list, const QSharedPointer<OfdActionTrigger> &trigger)
{
    if (!list)
        return false;
    // Returns at the first matching entry; null entries and entries without an action are passed
    // over.
    for (const QSharedPointer<OfdActionEntry> &entry : qAsConst(*list)) {
        if (entry && entry->Matches(trigger))
            return true;
    }
    return false;
}

void ExecuteActions(const QSharedPointer<OfdActionList> &list, const QSharedPointer<OfdActionTrigger> &trigger,
                    OfdActionCallback *callback)
{
    if (!list)
        return;
    // Every matching entry runs, not only the first, so two CLICK actions on one object both
    // execute in list order.
    for (const QSharedPointer<OfdActionEntry> &entry : qAsConst(*list)) {
        if (entry && entry->Matches(trigger))
            entry->Execute(trigger, callback);
    }
}
