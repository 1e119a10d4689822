#include "model/Asn1Object_Time.h"

#include "model/Asn1Node.h"
#include "model/Asn1Object_IA5String.h"

namespace {

// A field that is not a number counts as 0, which makes a month or day invalid.
int Field(const QString &text, int from, int length)
{
    return text.mid(from, length).toInt();
}

} // namespace

Asn1Object_Time::Asn1Object_Time(const QSharedPointer<Asn1Node> &timeNode)
{
    const QDateTime parsed = ParseTimeText(Asn1Object_IA5String::DecodeAsn1Text(timeNode->GetContent(), TagIa5String));
    dateTime = parsed.timeSpec() == Qt::UTC ? parsed.toOffsetFromUtc(offsetSeconds) : parsed;
}

QString Asn1Object_Time::GetText() const
{
    return dateTime.isValid() ? dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
}

QDateTime Asn1Object_Time::GetDateTime() const
{
    return dateTime;
}

QDateTime Asn1Object_Time::ParseTimeText(const QString &timeText)
{
    QString text = timeText;
    const bool utc = text.endsWith(QLatin1Char('Z'));
    if (utc)
        text.chop(1);
    int year = 0;
    int rest = 0;
    if (text.size() == 12) {
        const int shortYear = Field(text, 0, 2);
        // UTCTime's window: 50-99 are the 1900s.
        year = shortYear >= 50 ? 1900 + shortYear : 2000 + shortYear;
        rest = 2;
    } else if (text.size() == 14) {
        year = Field(text, 0, 4);
        rest = 4;
    } else {
        return {};
    }
    const QDate date(year, Field(text, rest, 2), Field(text, rest + 2, 2));
    const QTime time(Field(text, rest + 4, 2), Field(text, rest + 6, 2), Field(text, rest + 8, 2));
    if (!date.isValid() || !time.isValid())
        return {};
    // Without a zone the time is China's, whatever the machine's zone.
    return utc ? QDateTime(date, time, Qt::UTC) : QDateTime(date, time, Qt::OffsetFromUTC, ShownOffsetSeconds);
}
