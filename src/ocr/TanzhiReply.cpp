/*
 * Turns the inference service's JSON reply text into a tree of records: the reply, its result
 * items, documents, text lines and character infos. ParseTanzhiReply checks only that the text is
 * a JSON object. It then fills each level through ParseEach, which calls the matching parse
 * function once per array element. Missing or mistyped keys give empty strings and empty lists
 * rather than failures.
 */
#include "ocr/TanzhiReply.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace {

// A missing or non-string key gives an empty string.
QString Text(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

// A missing or non-array key gives an empty array, so ParseEach then yields no records.
QJsonArray Array(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toArray();
}

template <typename Record>
QList<QSharedPointer<Record>> ParseEach(const QJsonArray &array,
                                        QSharedPointer<Record> (*parse)(const QJsonObject &))
{
    QList<QSharedPointer<Record>> records;
    // A non-object element becomes an empty object, so it still yields one record with empty
    // fields and the record count matches the array.
    for (const QJsonValue &value : array)
        records.append(parse(value.toObject()));
    return records;
}

} // namespace

bool ParseTanzhiReply(const QString &text, QSharedPointer<TanzhiReply> &out)
{
    // out is replaced even on failure, so a false return leaves an empty reply.
    out = QSharedPointer<TanzhiReply>::create();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject root = document.object();
    const QJsonValue count = root.value(QLatin1String("count"));
    const double number = count.toDouble();
    // count is taken only as a whole number in int range; e.g. 3 gives 3, while 2.5, "3" or a
    // missing key leave the default.
    if (count.isDouble() && std::floor(number) == number && std::abs(number) <= INT_MAX)
        out->count = int(number);
    out->status = Text(root, "status");
    out->reason = Text(root, "reason");
    out->result = ParseEach(Array(root, "result"), &ParseTanzhiResultItem);
    return true;
}

QSharedPointer<TanzhiResultItem> ParseTanzhiResultItem(const QJsonObject &object)
{
    auto item = QSharedPointer<TanzhiResultItem>::create();
    item->imageId = Text(object, "imageId");
    item->errorMsg = Text(object, "errorMsg");
    item->documents = ParseEach(Array(object, "documents"), &ParseTanzhiDocument);
    return item;
}

QSharedPointer<TanzhiDocument> ParseTanzhiDocument(const QJsonObject &object)
{
    auto document = QSharedPointer<TanzhiDocument>::create();
    document->fpType = JsonArrayToTexts(Array(object, "fpType"));
    document->rotationAngle = JsonArrayToTexts(Array(object, "rotationAngle"));
    document->imageSize = JsonArrayToTexts(Array(object, "image_size"));
    document->text = ParseEach(Array(object, "text"), &ParseTanzhiTextLine);
    return document;
}

QSharedPointer<TanzhiTextLine> ParseTanzhiTextLine(const QJsonObject &object)
{
    auto line = QSharedPointer<TanzhiTextLine>::create();
    line->textContent = JsonArrayToTexts(Array(object, "textContent"));
    line->textLocation = JsonArrayToNumbers(Array(object, "textLocation"));
    line->charInfos = ParseEach(Array(object, "charInfos"), &ParseTanzhiCharInfo);
    return line;
}

QSharedPointer<TanzhiCharInfo> ParseTanzhiCharInfo(const QJsonObject &object)
{
    auto info = QSharedPointer<TanzhiCharInfo>::create();
    info->charContent = JsonArrayToTexts(Array(object, "charContent"));
    info->charLocation = JsonArrayToNumbers(Array(object, "charLocation"));
    return info;
}

QStringList JsonArrayToTexts(const QJsonArray &array)
{
    QStringList texts;
    for (const QJsonValue &value : array) {
        // Strings are kept and numbers formatted with %g, e.g. 90 gives "90" and 1234567 gives
        // "1.23457e+06"; other values are dropped.
        if (value.isString())
            texts.append(value.toString());
        else if (value.isDouble())
            texts.append(QString::asprintf("%g", value.toDouble()));
    }
    return texts;
}

QVector<double> JsonArrayToNumbers(const QJsonArray &array)
{
    QVector<double> numbers;
    for (const QJsonValue &value : array) {
        // Non-number values are skipped, so positions in the result can shift against the source
        // array.
        if (value.isDouble())
            numbers.append(value.toDouble());
    }
    return numbers;
}
