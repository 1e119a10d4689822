/*
 * Reads typed fields out of a watermark JSON object. Each overload follows the same pattern: test
 * that the key is present, write the field, and report whether the value had the right kind. The
 * integer and integer-list readers share WatermarkIntOf's whole-number check. The float reader
 * goes through the double reader and then narrows the result.
 */
#include "model/WatermarkJsonValue.h"

#include "core/OfdCommon.h"

#include <QJsonArray>

#include <cmath>
#include <limits>

bool WatermarkIntOf(const QJsonValue &value, int &result)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // Rejects fractions and values out of range: 2.5 differs from its truncation and 3e9 lies
    // above 2147483647, so both return false and leave result untouched.
    if (number != std::trunc(number) || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return false;
    result = static_cast<int>(number);
    return true;
}

bool ReadWatermarkValue(const QJsonObject &object, const QString &key, QString &field)
{
    if (!object.contains(key))
        return false;
    const QJsonValue value = object.value(key);
    field = value.toString();
    return value.isString();
}

bool ReadWatermarkValue(const QJsonObject &object, const QString &key, int &field)
{
    if (!object.contains(key))
        return false;
    // Zeroed first because WatermarkIntOf writes only on success; without this a rejected value
    // such as 2.5 would keep the field's old value instead of giving 0.
    field = 0;
    return WatermarkIntOf(object.value(key), field);
}

bool ReadWatermarkValue(const QJsonObject &object, const QString &key, float &field)
{
    if (!object.contains(key))
        return false;
    double number = 0;
    const bool read = ReadWatermarkValue(object, key, number);
    // A double beyond single precision has no float value.
    const bool fits = std::fabs(number) <= std::numeric_limits<float>::max();
    // For example 1e39 is above the largest float (about 3.4e38), so the field becomes 0 and the
    // call returns false.
    field = fits ? static_cast<float>(number) : 0.0f;
    return read && fits;
}

bool ReadWatermarkValue(const QJsonObject &object, const QString &key, double &field)
{
    if (!object.contains(key))
        return false;
    const QJsonValue value = object.value(key);
    field = value.toDouble(0);
    return value.isDouble();
}

bool ReadWatermarkValue(const QJsonObject &object, const QString &key, bool &field)
{
    if (!object.contains(key))
        return false;
    const QJsonValue value = object.value(key);
    field = value.toBool(false);
    return value.isBool();
}

bool ReadWatermarkValue(const QJsonObject &object, const QString &key, QDateTime &field)
{
    if (!object.contains(key))
        return false;
    const QString text = object.value(key).toString();
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The field is set from the text even when the check below fails; the parts parsed into the
    // locals serve only that check.
    field = DateTimeFromText(text);
    return object.value(key).isString() && ParseDateTimeParts(text, year, month, day, hour, minute, second)
           && field.isValid();
}

bool ReadWatermarkValue(const QJsonObject &object, const QString &key, QList<int> &field)
{
    if (!object.contains(key))
        return false;
    const QJsonValue value = object.value(key);
    bool allRead = value.isArray();
    for (const QJsonValue &element : value.toArray()) {
        int number = 0;
        // The conversion comes before allRead so that every element is still read and appended
        // after a bad one: [1, "x", 3] appends 1, 0, 3 and returns false. Entries already in field
        // are kept.
        allRead = WatermarkIntOf(element, number) && allRead;
        field.append(number);
    }
    return allRead;
}
