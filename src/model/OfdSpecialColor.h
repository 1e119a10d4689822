#ifndef OFDSPECIALCOLOR_H
#define OFDSPECIALCOLOR_H

#include <QSharedPointer>
#include <QWeakPointer>

class OfdFileManageBase;
class QPainter;
class QRectF;
class XmlNode;

// A colour that paints itself instead of giving a Qt colour (a pattern).
class OfdSpecialColor
{
public:
    OfdSpecialColor();
    virtual ~OfdSpecialColor();
    OfdSpecialColor(const OfdSpecialColor &) = delete;
    OfdSpecialColor &operator=(const OfdSpecialColor &) = delete;

    // The document of the colour's owner; set before Parse.
    void SetFileManage(const QWeakPointer<OfdFileManageBase> &document) { fileManage = document; }
    QSharedPointer<OfdFileManageBase> GetFileManage() const { return fileManage.toStrongRef(); }

    // Reads the colour element (FillColor, StrokeColor, ...).
    virtual void Parse(const QSharedPointer<XmlNode> &colorElement);
    // Fills the painter's clip; both rectangles are in the painting item's pixels.
    virtual void Paint(QPainter &painter, const QRectF &objectRect, const QRectF &pathRect);

private:
    QWeakPointer<OfdFileManageBase> fileManage;
};

#endif // OFDSPECIALCOLOR_H
