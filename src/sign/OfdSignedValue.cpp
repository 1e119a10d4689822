/*
 * Holds a signed value's raw bytes and its expected data hash. The certificate parser is created
 * with the object.
 */
#include "sign/OfdSignedValue.h"

OfdSignedValue::OfdSignedValue()
    : certificate(QSharedPointer<Asn1Parser>::create())
{
}

void OfdSignedValue::SetExpectedDataHash(const QString &hash)
{
    expectedDataHash = hash;
}

void OfdSignedValue::ParseData(const QByteArray &signedValue)
{
    rawData = signedValue;
}

QString OfdSignedValue::GetFailureText() const
{
    return {};
}

QString OfdSignedValue::GetSignTimeText() const
{
    // An invalid sign time yields an empty string rather than a formatted date.
    return signTime.isValid() ? signTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
}
