#ifndef WARTERMARKTEXTINFO_H
#define WARTERMARKTEXTINFO_H

#include "model/WartermarkItem.h"

#include <QColor>
#include <QSharedPointer>

// A text of a watermark. FontSize is in millimetres; 0 or less asks the page item for an
// automatic size.
class WartermarkTextInfo : public WartermarkItem
{
public:
    static const char ClassName[];

    // Turned by -45 degrees, opaque black, "宋体" at 36 points.
    WartermarkTextInfo();

    QByteArray ToJson() const override;
    // None unless the bytes are a JSON object whose "ClassType" is exactly ClassName.
    static QSharedPointer<WartermarkTextInfo> FromJson(const QByteArray &bytes);

    // FontSize in points, or 36 for an automatic size.
    float FontPointSize() const;
    // Color's red, green and blue with the item's own alpha.
    QColor PaintColor() const;

    QString Text;
    QColor Color;
    bool IsBold = false;
    bool IsItalic = false;
    QString FontName;
    float FontSize;
};

#endif // WARTERMARKTEXTINFO_H
