#ifndef ASN1OBJECT_TIME_H
#define ASN1OBJECT_TIME_H

#include "model/Asn1Object.h"

// UTCTime and GeneralizedTime, told apart by the text's length (YYMMDDhhmmss or
// YYYYMMDDhhmmss, two-digit years 50-99 in the 1900s). A final "Z" marks UTC, shown at
// China's fixed UTC+8; without it the time is read at UTC+8 too, never in the machine's
// zone. Other forms are invalid.
class Asn1Object_Time : public Asn1Object
{
public:
    static constexpr int ShownOffsetSeconds = 8 * 3600;

    explicit Asn1Object_Time(const QSharedPointer<Asn1Node> &node);

    // "yyyy-MM-dd hh:mm:ss", empty when invalid.
    QString GetText() const override;
    QDateTime GetDateTime() const override;

    static QDateTime ParseTimeText(const QString &text);

private:
    int offsetSeconds = ShownOffsetSeconds;
    QDateTime dateTime;
};

#endif // ASN1OBJECT_TIME_H
