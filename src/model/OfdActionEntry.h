#ifndef OFDACTIONENTRY_H
#define OFDACTIONENTRY_H

#include "model/OfdActionTrigger.h"

#include <QSharedPointer>

class OfdActionCallback;
class OfdActionReact;
class XmlNode;

// One "Action" of a page object: its event and its first supported action element.
class OfdActionEntry
{
public:
    void ParseXml(const QSharedPointer<XmlNode> &node);
    // True when an action is set and its event is the trigger's.
    bool Matches(const QSharedPointer<OfdActionTrigger> &trigger) const;
    void Execute(const QSharedPointer<OfdActionTrigger> &trigger, OfdActionCallback *callback);

    int Event = ActionEvent_CLICK;
    QSharedPointer<OfdActionReact> Action;
};

#endif // OFDACTIONENTRY_H
