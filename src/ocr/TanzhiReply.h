#ifndef TANZHIREPLY_H
#define TANZHIREPLY_H

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSharedPointer>
#include <QStringList>
#include <QVector>

// The answer of the inference service for one page picture, read leniently: every member is
// optional and a value of another type reads as empty.
struct TanzhiCharInfo
{
    QStringList charContent;
    // x1 y1 x2 y2 x3 y3 x4 y4: the corners in pixels of the recognised picture.
    QVector<double> charLocation;
};

struct TanzhiTextLine
{
    QStringList textContent;
    QVector<double> textLocation;
    QList<QSharedPointer<TanzhiCharInfo>> charInfos;
};

struct TanzhiDocument
{
    QStringList fpType;
    QStringList rotationAngle;
    // Width and height of the recognised picture.
    QStringList imageSize;
    QList<QSharedPointer<TanzhiTextLine>> text;
};

struct TanzhiResultItem
{
    QString imageId;
    QString errorMsg;
    QList<QSharedPointer<TanzhiDocument>> documents;
};

struct TanzhiReply
{
    int count = 0;
    QString status;
    QString reason;
    QList<QSharedPointer<TanzhiResultItem>> result;
};

// False when the text is not a JSON object; out is then an empty reply.
bool ParseTanzhiReply(const QString &text, QSharedPointer<TanzhiReply> &out);
QSharedPointer<TanzhiResultItem> ParseTanzhiResultItem(const QJsonObject &object);
QSharedPointer<TanzhiDocument> ParseTanzhiDocument(const QJsonObject &object);
QSharedPointer<TanzhiTextLine> ParseTanzhiTextLine(const QJsonObject &object);
QSharedPointer<TanzhiCharInfo> ParseTanzhiCharInfo(const QJsonObject &object);
// Strings as they are, numbers in the %g style; other elements skipped.
QStringList JsonArrayToTexts(const QJsonArray &array);
// The numbers; other elements skipped.
QVector<double> JsonArrayToNumbers(const QJsonArray &array);

#endif // TANZHIREPLY_H
