#ifndef CREATORSIGNATURERECORD_H
#define CREATORSIGNATURERECORD_H

#include "core/XmlNode.h"

#include <QByteArray>
#include <QString>

// One signature for the package: its Signature.xml tree, signed value and seal bytes, and
// the package paths the signatures writer gives them.
struct CreatorSignatureRecord
{
    XmlNodePtr root;
    QByteArray signedValue;
    QByteArray seal;
    QString signaturePath;
    QString sealPath;
    QString signedValuePath;
};

#endif // CREATORSIGNATURERECORD_H
