/*
 * Converts the OCR request and response records to JSON and back. Whole documents go through
 * ParseObject, and integer members go through IntOf, so a bad value becomes 0 instead of failing
 * the read. Nested records are read by their own FromJson and written by their own ToJson.
 * Indented formats every outgoing document.
 */
#include "ocr/HanwangRecords.h"

#include <QJsonDocument>

#include <cmath>

namespace {

int IntOf(const QJsonValue &value)
{
    const double number = value.toDouble();
    // 12 gives 12, while 12.5, the text "12" and 3e9 all give 0. The accepted range runs from
    // -2147483647 to 2147483647.
    return value.isDouble() && std::floor(number) == number && std::abs(number) <= INT_MAX ? int(number) : 0;
}

QByteArray Indented(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

bool ParseObject(const QByteArray &bytes, QJsonObject &object)
{
    QJsonParseError error;
    // Both the parse error and the object test are checked; broken text or a top-level array
    // returns false and leaves object unchanged.
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    object = document.object();
    return true;
}

} // namespace

QVector<int> JsonArrayToInts(const QJsonArray &array)
{
    QVector<int> ints;
    // Every element is appended, so a position keeps its count even when a member is not an
    // integer.
    for (const QJsonValue &value : array)
        ints.append(IntOf(value));
    return ints;
}

QJsonObject HanwangImage::ToJsonObject() const
{
    return QJsonObject{{"PageIndex", pageIndex}, {"ImageType", format}, {"ImageContent", content}};
}

QSharedPointer<HanwangImage> HanwangImage::FromJson(const QJsonObject &object)
{
    auto image = QSharedPointer<HanwangImage>::create();
    image->pageIndex = IntOf(object.value("PageIndex"));
    image->format = object.value("ImageType").toString();
    image->content = object.value("ImageContent").toString();
    // An image without content is not returned, and HanwangRequest::FromJson leaves it out of the
    // list.
    return image->content.isEmpty() ? nullptr : image;
}

QByteArray HanwangRequest::ToJson() const
{
    QJsonArray list;
    // Each entry is dereferenced, so images must not hold null pointers.
    for (const QSharedPointer<HanwangImage> &image : images)
        list.append(image->ToJsonObject());
    return Indented(QJsonObject{{"DataId", id}, {"ListImage", list}});
}

QSharedPointer<HanwangRequest> HanwangRequest::FromJson(const QByteArray &bytes)
{
    QJsonObject object;
    if (!ParseObject(bytes, object))
        return nullptr;
    auto request = QSharedPointer<HanwangRequest>::create();
    // A missing or fractional DataId reads as 0.
    request->id = IntOf(object.value("DataId"));
    for (const QJsonValue &value : object.value("ListImage").toArray()) {
        if (const QSharedPointer<HanwangImage> image = HanwangImage::FromJson(value.toObject()))
            request->images.append(image);
    }
    return request;
}

QJsonObject HanwangChar::ToJson() const
{
    QJsonArray numbers;
    for (const int number : position)
        numbers.append(number);
    return QJsonObject{{"Text", text}, {"Position", numbers}};
}

QJsonObject HanwangPageResult::ToJson() const
{
    QJsonArray list;
    for (const QSharedPointer<HanwangChar> &ch : chars)
        list.append(ch->ToJson());
    return QJsonObject{{"ImageWidth", imageWidth}, {"ImageHeight", imageHeight}, {"PageIndex", pageIndex},
                       {"OcrCallTimespan", ocrCallTimespan}, {"OcrTotalTimespan", ocrTotalTimespan}, {"ListChar", list}};
}

QSharedPointer<HanwangPageResult> HanwangPageResult::FromJson(const QJsonObject &object)
{
    auto page = QSharedPointer<HanwangPageResult>::create();
    page->imageWidth = IntOf(object.value("ImageWidth"));
    page->imageHeight = IntOf(object.value("ImageHeight"));
    page->pageIndex = IntOf(object.value("PageIndex"));
    page->ocrCallTimespan = object.value("OcrCallTimespan").toDouble();
    page->ocrTotalTimespan = object.value("OcrTotalTimespan").toDouble();
    for (const QJsonValue &value : object.value("ListChar").toArray()) {
        const QJsonObject member = value.toObject();
        // A char entry needs both members to be kept; when they are present but of the wrong type,
        // they read as empty text and an empty position.
        if (!member.contains("Text") || !member.contains("Position"))
            continue;
        auto ch = QSharedPointer<HanwangChar>::create();
        ch->text = member.value("Text").toString();
        ch->position = JsonArrayToInts(member.value("Position").toArray());
        page->chars.append(ch);
    }
    return page;
}

QByteArray HanwangResponse::ToJson() const
{
    QJsonArray list;
    for (const QSharedPointer<HanwangPageResult> &page : pages)
        list.append(page->ToJson());
    return Indented(QJsonObject{{"DataId", dataId}, {"Error", error}, {"Message", message},
                                {"HttpTimespan", httpTimespan}, {"OcrResult", list}});
}

QSharedPointer<HanwangResponse> HanwangResponse::FromJson(const QByteArray &bytes)
{
    QJsonObject object;
    if (!ParseObject(bytes, object))
        return nullptr;
    auto response = QSharedPointer<HanwangResponse>::create();
    response->dataId = IntOf(object.value("DataId"));
    response->error = IntOf(object.value("Error"));
    response->message = object.value("Message").toString();
    response->httpTimespan = object.value("HttpTimespan").toDouble();
    for (const QJsonValue &value : object.value("OcrResult").toArray())
        response->pages.append(HanwangPageResult::FromJson(value.toObject()));
    return response;
}

QSharedPointer<HanwangPageResult> HanwangResponse::FindPage(int index) const
{
    // This is a linear search in which the first match wins; a later page with the same index is
    // never found.
    for (const QSharedPointer<HanwangPageResult> &page : pages) {
        if (page->pageIndex == index)
            return page;
    }
    return nullptr;
}
