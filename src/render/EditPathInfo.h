#ifndef EDITPATHINFO_H
#define EDITPATHINFO_H

#include <QBrush>
#include <QByteArray>
#include <QColor>
#include <QPen>
#include <QSharedPointer>
#include <QString>
#include <QTransform>

#include <memory>

// One path page object as the page editor leaves it, for saving and for copying its
// style through the clipboard. The pen and brush may be the very objects a path item
// paints with, so later changes on the item show in the record.
class EditPathInfo
{
public:
    EditPathInfo();

    void SetObjectId(int id) { objectId = id; }
    int GetObjectId() const { return objectId; }
    // 0..255, taken as given.
    void SetAlpha(int value) { alpha = value; }
    int GetAlpha() const { return alpha; }
    void SetPathData(const QString &data) { pathData = data; }
    const QString &GetPathData() const { return pathData; }
    void SetDeleted(bool value) { deleted = value; }
    bool IsDeleted() const { return deleted; }
    void SetTransform(const QTransform &value) { transform = value; }
    QTransform GetTransform() const { return transform; }
    void SetPen(const QSharedPointer<QPen> &value) { pen = value; }
    QSharedPointer<QPen> GetPen() const { return pen; }
    void SetBrush(const QSharedPointer<QBrush> &value) { brush = value; }
    QSharedPointer<QBrush> GetBrush() const { return brush; }

    // False without a pen or when the pen already has the colour.
    bool SetPenColor(const QColor &color);
    void SetPenWidth(double width);

    // The path data, pen and brush (default ones when absent) as a byte stream.
    QByteArray SerializeStyle() const;
    // A new record with the style of the stream; null when the stream is short or foreign.
    static std::unique_ptr<EditPathInfo> DeserializeStyle(const QByteArray &bytes);

private:
    qint32 objectId = 0;
    qint32 alpha = 255;
    QString pathData;
    bool deleted = false;
    QSharedPointer<QPen> pen;
    QSharedPointer<QBrush> brush;
    QTransform transform;
};

#endif // EDITPATHINFO_H
