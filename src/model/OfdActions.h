#ifndef OFDACTIONS_H
#define OFDACTIONS_H

#include "model/OfdActionTrigger.h"

#include <QSharedPointer>
#include <QString>
#include <QVector>

class OfdActionCallback;
class OfdActionEntry;
class OfdActionReact;
class XmlNode;

// The actions of one page object, in document order.
using OfdActionList = QVector<QSharedPointer<OfdActionEntry>>;

// Appends one entry per "Action" child of the "Actions" element.
void ParseActions(const QSharedPointer<OfdActionList> &list, const QSharedPointer<XmlNode> &actions);
EN_ActionEvent ParseActionEvent(const QString &text);
// A new action for the element name, null (with a warning) for an unsupported one.
QSharedPointer<OfdActionReact> CreateActionReact(const QString &name);
bool HasActionForEvent(const QSharedPointer<OfdActionList> &list, const QSharedPointer<OfdActionTrigger> &trigger);
// Runs, in list order, the actions whose event is the trigger's.
void ExecuteActions(const QSharedPointer<OfdActionList> &list, const QSharedPointer<OfdActionTrigger> &trigger,
                    OfdActionCallback *callback);

#endif // OFDACTIONS_H
