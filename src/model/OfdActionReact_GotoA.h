/*
 * Declares the GotoA action, whose two fields hold the attachment ID and the window choice that
 * Execute passes to the callback.
 */
#ifndef OFDACTIONREACT_GOTOA_H
#define OFDACTIONREACT_GOTOA_H

#include "model/OfdActionReact.h"

// Opens an attachment of the document.
class OfdActionReact_GotoA : public OfdActionReact
{
public:
    void ParseXml(const QSharedPointer<XmlNode> &node) override;
    void Execute(const QSharedPointer<OfdActionTrigger> &trigger, OfdActionCallback *callback) override;

    bool NewWindow = true;
    int AttachID = 0;
};

#endif // OFDACTIONREACT_GOTOA_H
