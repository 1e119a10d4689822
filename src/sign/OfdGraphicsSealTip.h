#ifndef OFDGRAPHICSSEALTIP_H
#define OFDGRAPHICSSEALTIP_H

#include "render/OfdGraphicsItem.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class SealTipLayout;
class SealTipLine;

// The information bubble of a seal: a bold title over right-aligned labels beside their
// values. It sizes itself from its text on the first paint, moves back inside the page
// when it would stick out and is counter-scaled so that it keeps its size on screen.
// GUI thread only.
class OfdGraphicsSealTip : public OfdGraphicsItem
{
    Q_OBJECT
public:
    OfdGraphicsSealTip();
    ~OfdGraphicsSealTip() override;

    void SetAnchor(double x, double y);
    QPointF GetAnchor() const { return anchor; }
    void SetTitle(const QString &text) { title = text; }
    // Values added from now on are cut to n characters when n is above 0.
    void SetMaxValueLength(int n) { maxValueLength = n; }
    void AddLine(const QString &label, const QString &value, const QColor &labelColor, const QColor &valueColor);
    const QVector<QSharedPointer<SealTipLine>> &GetLines() const { return lines; }
    QSharedPointer<SealTipLayout> GetLayout() const { return layout; }
    // Scales the tip by 1 / zoom about its anchor; nothing outside a page scene with a status.
    void ApplyInverseZoom();

    // How far the bubble must move to lie inside the scene rectangle.
    void GetSceneOverflow(float &dx, float &dy) const;
    // Moves the anchor by the overflow; true when it moved.
    bool KeepInScene();
    void MeasureContent(QPainter *painter);
    void LayoutContent(QPainter *painter, bool measure);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void DrawTitle(QPainter *painter, const QFont &font, bool measure, double &titleHeight);
    void DrawLine(QPainter *painter, const SealTipLine &line, bool measure, double &y);
    void PaintBubble(QPainter *painter) const;

    QRectF bubbleRect;
    QPointF givenAnchor;
    QPointF anchor;
    QString title;
    QVector<QSharedPointer<SealTipLine>> lines;
    QSharedPointer<SealTipLayout> layout;
    int maxValueLength = -1;
};

#endif // OFDGRAPHICSSEALTIP_H
