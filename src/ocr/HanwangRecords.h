#ifndef HANWANGRECORDS_H
#define HANWANGRECORDS_H

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QVector>

// The requests and answers of the engine-server road, with their JSON form both ways. Readers
// are lenient: a missing member leaves its field 0 or empty, a value of another type reads as
// 0 or empty, and only a document that is not a JSON object gives null.

struct HanwangImage
{
    int pageIndex = 0;
    QString format;
    // The picture's bytes in Base64.
    QString content;

    QJsonObject ToJsonObject() const;
    // Null when the content is empty.
    static QSharedPointer<HanwangImage> FromJson(const QJsonObject &object);
};

struct HanwangRequest
{
    int id = 0;
    QList<QSharedPointer<HanwangImage>> images;

    QByteArray ToJson() const;
    static QSharedPointer<HanwangRequest> FromJson(const QByteArray &bytes);
};

struct HanwangChar
{
    // left, top, right, bottom in pixels of the recognised picture.
    QVector<int> position;
    QString text;

    QJsonObject ToJson() const;
};

struct HanwangPageResult
{
    int imageWidth = 0;
    int imageHeight = 0;
    int pageIndex = 0;
    double ocrCallTimespan = 0;
    double ocrTotalTimespan = 0;
    QList<QSharedPointer<HanwangChar>> chars;

    QJsonObject ToJson() const;
    static QSharedPointer<HanwangPageResult> FromJson(const QJsonObject &object);
};

struct HanwangResponse
{
    int dataId = 0;
    int error = 0;
    QString message;
    double httpTimespan = 0;
    QList<QSharedPointer<HanwangPageResult>> pages;

    QByteArray ToJson() const;
    static QSharedPointer<HanwangResponse> FromJson(const QByteArray &bytes);
    // The first page result of the page index; null when there is none.
    QSharedPointer<HanwangPageResult> FindPage(int pageIndex) const;
};

// One answered request: the network error of the reply (0: none) and its answer, null when
// the reply failed or did not read.
struct HanwangResult
{
    QSharedPointer<HanwangRequest> request;
    int networkError = 0;
    QSharedPointer<HanwangResponse> response;
};

using HanwangResultList = QList<QSharedPointer<HanwangResult>>;

// Every element as an int: a whole number as it is, anything else 0.
QVector<int> JsonArrayToInts(const QJsonArray &array);

#endif // HANWANGRECORDS_H
