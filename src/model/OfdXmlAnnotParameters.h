#ifndef OFDXMLANNOTPARAMETERS_H
#define OFDXMLANNOTPARAMETERS_H

#include "core/XmlNode.h"

#include <QSharedPointer>
#include <QString>
#include <QWeakPointer>

class OfdXmlAnnot;

// The named "Parameter" values of an annotation, read from the element on each call.
class OfdXmlAnnotParameters
{
public:
    void SetAnnot(const QWeakPointer<OfdXmlAnnot> &owner) { annot = owner; }
    // Empty once the annotation is gone.
    QSharedPointer<OfdXmlAnnot> GetAnnot() const { return annot.toStrongRef(); }
    // The text of the first Parameter with this Name; a null string when there is none.
    QString GetParameter(const QString &name) const;

    // 0, or -1 for a null element.
    int ParseXml(const XmlNodePtr &element);

private:
    QWeakPointer<OfdXmlAnnot> annot;
    XmlNodePtr node;
};

#endif // OFDXMLANNOTPARAMETERS_H
