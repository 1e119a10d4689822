#ifndef OFDACTIONREACT_URI_H
#define OFDACTIONREACT_URI_H

#include "model/OfdActionReact.h"

#include <QString>

// Opens a link with the desktop's URL handler. Links come from the document, so
// only web and mail links are opened, and only after the user agrees.
class OfdActionReact_URI : public OfdActionReact
{
public:
    void ParseXml(const QSharedPointer<XmlNode> &node) override;
    void Execute(const QSharedPointer<OfdActionTrigger> &trigger, OfdActionCallback *callback) override;

    QString URI;
};

#endif // OFDACTIONREACT_URI_H
