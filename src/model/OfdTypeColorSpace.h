#ifndef OFDTYPECOLORSPACE_H
#define OFDTYPECOLORSPACE_H

#include <QSharedPointer>
#include <QString>
#include <QVector>

class XmlNode;

// A "ColorSpace" resource.
class OfdTypeColorSpace
{
public:
    void Parse(const QSharedPointer<XmlNode> &element);
    bool IsRgb() const;
    bool IsGray() const;
    bool IsCmyk() const;
    // Components of 1, 2, 4 or 16 bits must be scaled to 0..255 before conversion.
    bool NeedsNormalization() const;
    QVector<float> NormalizeComponents(const QVector<float> &components) const;

    int ID = 0;
    QString Type;
    int BitsPerComponent = 8;
};

#endif // OFDTYPECOLORSPACE_H
