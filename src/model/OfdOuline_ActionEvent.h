#ifndef OFDOULINE_ACTIONEVENT_H
#define OFDOULINE_ACTIONEVENT_H

#include "core/XmlNode.h"

// One event of an outline action.
class OfdOuline_ActionEvent
{
public:
    virtual ~OfdOuline_ActionEvent() = default;
    virtual void ParseXml(const XmlNodePtr &node) = 0;
};

#endif // OFDOULINE_ACTIONEVENT_H
