/*
 * Geometry helpers for the item editors: a uniform scale read from a transform, the largest zoom
 * of a scene's views, a rotation that keeps right angles on devices that scale x and y
 * differently, signed overlaps of rectangles, stepping to the next integer and splitting text into
 * lines.
 */
#include "itemedit/EditHelpers.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineF>
#include <QPainter>
#include <QRectF>
#include <QTransform>

#include <cmath>

double GetTransformScale(const QTransform &transform)
{
    // Translation cancels out because both points move by it; a scale of 2 maps (1,1) to (2,2), a
    // length of 2√2, and dividing by √2 gives 2; scales of 3 and 1 give √10 / √2 ≈ 2.24.
    const QLineF mapped(transform.map(QPointF(0, 0)), transform.map(QPointF(1, 1)));
    return mapped.length() / std::sqrt(2.0);
}

double GetSceneViewScale(const QGraphicsItem *item)
{
    const QGraphicsScene *scene = item ? item->scene() : nullptr;
    if (!scene)
        return 1;
    // Zero marks that no view was seen yet; later views keep the largest scale.
    double scale = 0;
    for (const QGraphicsView *view : scene->views()) {
        const double viewScale = GetTransformScale(view->transform());
        scale = scale == 0 ? viewScale : qMax(scale, viewScale);
    }
    return scale == 0 ? 1 : scale;
}

void RotateOnDevice(QPainter *painter, const QRectF &rect, double degrees)
{
    constexpr double Tiny = 1e-12;
    if (std::fabs(degrees) <= Tiny)
        return;
    // The bounding width and height of the mapped unit square are the device lengths of one unit
    // along x and y.
    const QRectF unit = painter->transform().mapRect(QRectF(0, 0, 1, 1));
    if (std::fabs(unit.width()) <= Tiny || std::fabs(unit.height()) <= Tiny)
        return;
    // With one unit 2 device pixels wide and 1 high, the ratio is 2: y is divided by 2 before the
    // turn and multiplied by 2 after it.
    const double ratio = unit.width() / unit.height();
    if (std::fabs(ratio) <= Tiny)
        return;
    // Squeeze to the device's aspect, turn, stretch back.
    const QPointF centre = rect.center();
    const QTransform turn = QTransform::fromTranslate(-centre.x(), -centre.y()) * QTransform::fromScale(1, 1 / ratio)
        * QTransform().rotate(degrees) * QTransform::fromScale(1, ratio)
        * QTransform::fromTranslate(centre.x(), centre.y());
    painter->setTransform(turn, true);
}

double RectOverlapWidth(const QRectF &a, const QRectF &b)
{
    // a spanning x 0..10 and b spanning 8..20 give 10 - 8 = 2; b spanning 12..20 gives 10 - 12 =
    // -2.
    return qMin(a.x() + a.width(), b.x() + b.width()) - qMax(a.x(), b.x());
}

double RectOverlapHeight(const QRectF &a, const QRectF &b)
{
    return qMin(a.y() + a.height(), b.y() + b.height()) - qMax(a.y(), b.y());
}

int StepToInteger(bool up, double value)
{
    // 12.5 up is 13 and 12.0 down is 11.
    return up ? int(std::floor(value)) + 1 : int(std::ceil(value)) - 1;
}

QStringList SplitTextLines(const QString &text)
{
    QStringList lines;
    QString current;
    for (const QChar c : text) {
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            current.append(c);
            continue;
        }
        // Consecutive CR and LF characters leave empty runs, which are skipped: "a\r\n\r\nb" gives
        // "a" and "b".
        if (!current.isEmpty())
            lines.append(current);
        current.clear();
    }
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}
