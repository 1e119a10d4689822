#ifndef OFDTYPECOLOR_H
#define OFDTYPECOLOR_H

#include <QColor>
#include <QMutex>
#include <QRectF>
#include <QSharedPointer>
#include <QVector>
#include <QWeakPointer>

#include <memory>

class OfdPageItem;
class OfdSpecialColor;
class OfdTypeColorSpace;
class OfdTypeShading;
class QBrush;
class QPainter;
class XmlNode;

// A colour element ("FillColor", "StrokeColor", a segment's "Color"): components in a
// colour space, or a pattern, or a shading.
class OfdTypeColor
{
public:
    OfdTypeColor() = default;
    // Copies ColorSpace, Alpha and Value only: no owner, pattern, shading or cache.
    OfdTypeColor(const OfdTypeColor &other);
    // Copies ColorSpace, Alpha and Value; keeps this colour's owner, pattern and shading.
    OfdTypeColor &operator=(const OfdTypeColor &other);

    // Call before Parse: shadings reach the document's colour spaces through the owner.
    void SetOwner(const QWeakPointer<OfdPageItem> &owner);
    void Parse(const QSharedPointer<XmlNode> &element);

    // Converted once and cached; the colour space is not looked at while the cache holds.
    // Safe from several threads at once.
    QColor ToQColor(const OfdTypeColorSpace &colorSpace) const;
    void InvalidateCache();

    bool HasPattern() const { return !Pattern.isNull(); }
    bool HasShading() const { return !Shading.isNull(); }
    // Tiles the pattern over the painter's clip (GUI thread); nothing without a pattern.
    // Both rectangles are in the painting item's pixels; the caller saves and restores
    // the painter around it.
    void PaintPattern(QPainter &painter, const QRectF &objectRect, const QRectF &pathRect) const;
    // A gradient brush for an object painted in the rectangle (device pixels); null
    // without a shading or when the shading has no stops.
    std::unique_ptr<QBrush> CreateShadingBrush(const QRectF &rect) const;

    int GetOwnerPageId() const;
    QSharedPointer<OfdTypeColorSpace> GetColorSpaceById(int id) const;

    int ColorSpace = -1;
    int Alpha = 255;
    QVector<float> Value;
    QWeakPointer<OfdPageItem> Owner;
    QSharedPointer<OfdSpecialColor> Pattern;
    QSharedPointer<OfdTypeShading> Shading;

private:
    static bool HasPatternCell(const QSharedPointer<XmlNode> &element);
    void ParsePattern(const QSharedPointer<XmlNode> &element);
    void ParseShading(const QSharedPointer<XmlNode> &element);

    mutable QMutex cacheLock;
    mutable QColor CachedColor;
    mutable bool CacheValid = false;
};

QColor ColorFromColorSpace(const OfdTypeColor &color, const OfdTypeColorSpace &colorSpace);

#endif // OFDTYPECOLOR_H
