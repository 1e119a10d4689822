#ifndef OFDOUTLINEACTION_H
#define OFDOUTLINEACTION_H

#include "core/XmlNode.h"

#include <QSharedPointer>
#include <QString>
#include <QVector>

class OfdOuline_ActionEvent;

// One Action of an outline element: its Event attribute and one event per Goto child.
class OfdOutlineAction
{
public:
    void ParseXml(const XmlNodePtr &node);

    QString Event;
    QVector<QSharedPointer<OfdOuline_ActionEvent>> Events;
};

using OfdOutlineActionList = QVector<QSharedPointer<OfdOutlineAction>>;

// Appends one action per Action child of the Actions element.
void ParseOutlineActions(const QSharedPointer<OfdOutlineActionList> &actions, const XmlNodePtr &node);

#endif // OFDOUTLINEACTION_H
