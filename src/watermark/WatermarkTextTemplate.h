#ifndef WATERMARKTEXTTEMPLATE_H
#define WATERMARKTEXTTEMPLATE_H

#include "model/WatermarkTemplate.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QSharedPointer>
#include <QString>

// A watermark of one text in one flat JSON object, as a host application sends it: the
// template's settings (without TileMode) and the text item's. Lengths in millimetres.
class WatermarkTextTemplate
{
public:
    WatermarkTextTemplate();

    // None for anything malformed: not a JSON object, a key with a value of the wrong kind
    // or out of its range, an unreadable "Color" or "CreateTime". Absent keys keep defaults.
    static QSharedPointer<WatermarkTextTemplate> FromJson(const QByteArray &bytes);
    // Indented JSON in UTF-8; "Color" as "r,g,b".
    QByteArray ToJson() const;
    // A template, spaced tiling, with one text item turned by -45 degrees.
    QSharedPointer<WatermarkTemplate> ToWatermarkTemplate() const;

    QString WatermarkId;
    QDateTime CreateTime;
    int AlginVert = WatermarkAlign_Center;
    int AlginHor = WatermarkAlign_Center;
    float VertAlignOffset = 0;
    float HorAlignOffset = 0;
    float RotationDegree = 0;
    float Transparency = 0;
    bool IsTile = false;
    float TileHorSpace = 5;
    float TileVertSpace = 5;
    QList<int> PageRange;
    QString Text;
    QColor Color;
    bool IsBold = false;
    bool IsItalic = false;
    QString FontName;
    float FontSize = 6;
};

#endif // WATERMARKTEXTTEMPLATE_H
