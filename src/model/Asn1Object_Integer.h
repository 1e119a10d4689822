#ifndef ASN1OBJECT_INTEGER_H
#define ASN1OBJECT_INTEGER_H

#include "model/Asn1Object.h"

// INTEGER: big-endian two's complement; longer values keep their low 32 bits.
class Asn1Object_Integer : public Asn1Object
{
public:
    explicit Asn1Object_Integer(const QSharedPointer<Asn1Node> &node);

    QString GetText() const override;
    int GetInt() const override;

private:
    int value = 0;
};

#endif // ASN1OBJECT_INTEGER_H
