#ifndef PAGETURNWRITER_H
#define PAGETURNWRITER_H

#include "core/XmlNode.h"

#include <QRectF>
#include <QTransform>

// Writes page content turned clockwise by quarter turns, for a format whose pages carry no
// rotation: the page boxes turn, and every graphic unit keeps its own drawing but gets a
// turned Boundary and a CTM that puts it at its turned place. Clips drawn before the CTM
// follow the same placement; those drawn after it follow the CTM itself.
class PageTurnWriter
{
public:
    // degrees clockwise, folded into 0 .. 359; pageBox is the unturned physical box.
    PageTurnWriter(int degrees, const QRectF &pageBox);
    // False for no turn, and for one that is no multiple of 90 degrees (logged).
    bool IsTurning() const { return turning; }
    // The boxes of the page's Area and the units of its layers (page blocks recursed into).
    void TurnPage(const XmlNodePtr &page) const;
    // The annotation's own Boundary, its appearance's Boundary and the units drawn in it.
    void TurnAnnot(const XmlNodePtr &annot) const;

private:
    void TurnBoxes(const XmlNodePtr &area) const;
    void TurnUnits(const XmlNodePtr &container, const QTransform &place) const;
    void TurnUnit(const XmlNodePtr &unit, const QTransform &place) const;
    void TurnClips(const XmlNodePtr &unit, const QTransform &local) const;
    QRectF TurnBoundary(const XmlNodePtr &element, const QTransform &place) const;

    QTransform turn;
    bool turning = false;
};

#endif // PAGETURNWRITER_H
