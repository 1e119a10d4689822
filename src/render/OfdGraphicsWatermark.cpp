#include "OfdGraphicsWatermark.h"

#include "WatermarkImageRecord.h"
#include "WatermarkTextRecord.h"

#include <QPainter>

OfdGraphicsWatermark::OfdGraphicsWatermark(QGraphicsItem *parent)
    : QGraphicsObject(parent)
{
}

OfdGraphicsWatermark::~OfdGraphicsWatermark() = default;

void OfdGraphicsWatermark::SetWatermarkTemplate(const QSharedPointer<WatermarkTemplate> &watermark)
{
    prepareGeometryChange();
    watermarkTemplate = watermark;
}

void OfdGraphicsWatermark::SetPageSize(double width, double height)
{
    explicitPageWidth = pageWidth = width;
    explicitPageHeight = pageHeight = height;
}

QRectF OfdGraphicsWatermark::boundingRect() const
{
    return QRectF(0, 0, qMax(0.0, pageWidth), qMax(0.0, pageHeight));
}

void OfdGraphicsWatermark::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(painter)
    Q_UNUSED(option)
    Q_UNUSED(widget)
}

QString OfdGraphicsWatermark::RemoveLineBreaks(const QString &text)
{
    QString result = text;
    result.remove(QLatin1Char('\r'));
    result.remove(QLatin1Char('\n'));
    return result;
}
