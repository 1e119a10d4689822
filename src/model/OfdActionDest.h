#ifndef OFDACTIONDEST_H
#define OFDACTIONDEST_H

#include <QSharedPointer>
#include <QString>

class XmlNode;

// The "Dest" of a Goto action, as written: null strings for absent attributes.
class OfdActionDest
{
public:
    void ParseXml(const QSharedPointer<XmlNode> &node);

    QString Type;
    QString PageID;
    QString Zoom;
    QString Top;
    QString Bottom;
    QString Left;
    QString Right;
};

#endif // OFDACTIONDEST_H
