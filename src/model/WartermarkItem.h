#ifndef WARTERMARKITEM_H
#define WARTERMARKITEM_H

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// Transparency in percent (0 opaque, 100 invisible) as an alpha 0..255, rounded half up;
// values beyond either end are held there.
int TransparencyToAlpha(float transparency);
// The alpha of an item under its template: both transparencies multiplied, rounded half up.
int CombinedAlpha(float templateTransparency, float itemTransparency);

// One text or picture of a watermark group. Positions are millimetres from the group's
// top-left corner; the item's rotation adds to the template's. Items are shared by pointer
// between templates, the design dialog and the page items, so a change shows for all.
class WartermarkItem
{
public:
    virtual ~WartermarkItem();
    // The item as its own indented JSON document in UTF-8, "ClassType" naming the class.
    virtual QByteArray ToJson() const = 0;

    int Alpha() const;
    double Opacity() const;
    // The painter opacity of the item under a template of that transparency.
    float CombinedOpacity(float templateTransparency) const;

    double PosX = 0;
    double PosY = 0;
    float RotationDegree = 0;
    float Transparency = 0;

protected:
    WartermarkItem() = default;
    // The base keys with "ClassType" set to the class name.
    QJsonObject BaseJsonObject(const QString &className) const;
    // Position only when both coordinates are present; rotation and transparency each.
    void ReadBase(const QJsonObject &object);
    // The bytes' object when it parses and its "ClassType" is exactly the class name.
    static bool ParseItemObject(const QByteArray &bytes, const QString &className, QJsonObject &object);
};

#endif // WARTERMARKITEM_H
