#ifndef WATERMARKTEXTTEMPLATE_H
#define WATERMARKTEXTTEMPLATE_H

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QSharedPointer>
#include <QString>

class WatermarkTemplate;

// A watermark of exactly one text in one flat JSON object, as a host program sends it:
// the template's settings (without TileMode) and the text item's. Lengths in millimetres.
class WatermarkTextTemplate
{
public:
    WatermarkTextTemplate();

    // None unless the bytes are a JSON object. "Color" is "r,g,b" in decimal or one
    // hexadecimal number "RRGGBB".
    static QSharedPointer<WatermarkTextTemplate> FromJson(const QByteArray &bytes);
    // One text item turned by its own -45 degrees; TileMode stays spaced.
    QSharedPointer<WatermarkTemplate> ToWatermarkTemplate() const;

    QString WatermarkId;
    QDateTime CreateTime;
    int AlginVert = 1;
    int AlginHor = 1;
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
