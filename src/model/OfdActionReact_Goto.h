#ifndef OFDACTIONREACT_GOTO_H
#define OFDACTIONREACT_GOTO_H

#include "model/OfdActionReact.h"

class OfdActionDest;

// Jumps to a place in the document; only "XYZ" destinations are followed.
class OfdActionReact_Goto : public OfdActionReact
{
public:
    void ParseXml(const QSharedPointer<XmlNode> &node) override;
    void Execute(const QSharedPointer<OfdActionTrigger> &trigger, OfdActionCallback *callback) override;

    QSharedPointer<OfdActionDest> Dest;
};

#endif // OFDACTIONREACT_GOTO_H
