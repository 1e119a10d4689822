#ifndef OFDOULINE_ACTIONEVENTGOTO_H
#define OFDOULINE_ACTIONEVENTGOTO_H

#include "model/OfdOuline_ActionEvent.h"

#include <QString>

// A Goto event: the attributes of its first Dest, as written (null when absent).
class OfdOuline_ActionEventGoto : public OfdOuline_ActionEvent
{
public:
    void ParseXml(const XmlNodePtr &node) override;

    QString PageID;
    QString Zoom;
    QString Top;
    QString Left;
    QString Type;

private:
    void ReadDest(const XmlNode &dest);
};

#endif // OFDOULINE_ACTIONEVENTGOTO_H
