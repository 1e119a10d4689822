#ifndef OFDACTIONREACT_H
#define OFDACTIONREACT_H

#include <QSharedPointer>

class OfdActionCallback;
class XmlNode;
struct OfdActionTrigger;

// One action element of an "Action": what happens when its event occurs.
class OfdActionReact
{
public:
    virtual ~OfdActionReact();
    virtual void ParseXml(const QSharedPointer<XmlNode> &node) = 0;
    virtual void Execute(const QSharedPointer<OfdActionTrigger> &trigger, OfdActionCallback *callback);
};

#endif // OFDACTIONREACT_H
