#ifndef OFDTYPEDRAWPARAM_H
#define OFDTYPEDRAWPARAM_H

#include "core/XmlNode.h"

#include <QSharedPointer>
#include <QString>
#include <QVector>

class OfdTypeColor;

// A "DrawParam" resource. Its drawing attributes are kept as written; page objects
// look them up by name.
class OfdTypeDrawParam
{
public:
    void Parse(const QSharedPointer<XmlNode> &element);
    // The first attribute of that exact name; the default with found = false otherwise.
    QString GetAttribute(const QString &name, bool &found, const QString &defaultValue = QString()) const;

    int ID = 0;
    QSharedPointer<OfdTypeColor> FillColor;
    QSharedPointer<OfdTypeColor> StrokeColor;
    // Every attribute in document order, "ID" included.
    QVector<XmlAttribute> Attributes;
};

#endif // OFDTYPEDRAWPARAM_H
