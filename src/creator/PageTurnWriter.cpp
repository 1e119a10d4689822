#include "creator/PageTurnWriter.h"

#include "core/OfdUnits.h"
#include "core/OfdValueReaders.h"
#include "creator/CreatorLog.h"
#include "model/OfdTypeCTM.h"

namespace {

const QString BoundaryName = QStringLiteral("Boundary");
const QString CtmName = QStringLiteral("CTM");
const int QuarterTurn = 90;
const int WholeTurn = 360;

bool IsGraphicUnit(const QString &name)
{
    return name == QLatin1String("TextObject") || name == QLatin1String("PathObject")
           || name == QLatin1String("ImageObject") || name == QLatin1String("CompositeObject")
           || name == QLatin1String("VideoObject");
}

// A missing or unreadable CTM draws as none.
QTransform ReadCtm(const XmlNodePtr &element)
{
    OfdTypeCTM ctm;
    const QString text = element->GetAttribute(CtmName);
    return !text.isEmpty() && ParseDoubleList(text, ctm) ? ctm.MmMatrix() : QTransform();
}

} // namespace

PageTurnWriter::PageTurnWriter(int degrees, const QRectF &pageBox)
{
    const int folded = (degrees % WholeTurn + WholeTurn) % WholeTurn;
    if (folded % QuarterTurn != 0) {
        qCWarning(lcCreator) << "[PageTurnWriter::PageTurnWriter] not a quarter turn, page left unturned:" << degrees;
        return;
    }
    turning = folded != 0;
    // Turned about the box's corner, then moved back so the turned box starts where it did.
    turn = QTransform::fromTranslate(-pageBox.x(), -pageBox.y()) * QTransform().rotate(folded);
    const QRectF turned = turn.mapRect(pageBox);
    turn *= QTransform::fromTranslate(pageBox.x() - turned.x(), pageBox.y() - turned.y());
}

void PageTurnWriter::TurnPage(const XmlNodePtr &page) const
{
    if (const XmlNodePtr area = page->GetChild(QStringLiteral("Area")))
        TurnBoxes(area);
    if (const XmlNodePtr content = page->GetChild(QStringLiteral("Content"))) {
        for (const XmlNodePtr &layer : content->GetChildrenByName(QStringLiteral("Layer")))
            TurnUnits(layer, turn);
    }
}

void PageTurnWriter::TurnAnnot(const XmlNodePtr &annot) const
{
    if (!annot->GetAttribute(BoundaryName).isEmpty())
        TurnBoundary(annot, turn);
    const XmlNodePtr appearance = annot->GetChild(QStringLiteral("Appearance"));
    if (!appearance)
        return;
    // Its units are drawn from the appearance's origin, which moves to the turned box's.
    const QPointF origin = ParseRect(appearance->GetAttribute(BoundaryName)).topLeft();
    const QPointF turnedOrigin = TurnBoundary(appearance, turn).topLeft();
    TurnUnits(appearance, QTransform::fromTranslate(origin.x(), origin.y()) * turn
                              * QTransform::fromTranslate(-turnedOrigin.x(), -turnedOrigin.y()));
}

void PageTurnWriter::TurnBoxes(const XmlNodePtr &area) const
{
    for (const XmlNodePtr &box : area->GetChildren()) {
        const QRectF rect = ParseRect(box->GetText());
        if (!rect.isNull())
            box->SetText(RectText(turn.mapRect(rect.normalized())));
    }
}

void PageTurnWriter::TurnUnits(const XmlNodePtr &container, const QTransform &place) const
{
    for (const XmlNodePtr &child : container->GetChildren()) {
        if (child->GetName() == QLatin1String("PageBlock"))
            TurnUnits(child, place);
        else if (IsGraphicUnit(child->GetName()))
            TurnUnit(child, place);
    }
}

// The unit drew p at origin + CTM(p); it now draws it at place(origin + CTM(p)), from the
// turned Boundary's origin: CTM' = CTM · translate(origin) · place · translate(-newOrigin).
void PageTurnWriter::TurnUnit(const XmlNodePtr &unit, const QTransform &place) const
{
    QPointF origin;
    QPointF turnedOrigin;
    if (!unit->GetAttribute(BoundaryName).isEmpty()) {
        origin = ParseRect(unit->GetAttribute(BoundaryName)).topLeft();
        turnedOrigin = TurnBoundary(unit, place).topLeft();
    }
    const QTransform local = QTransform::fromTranslate(origin.x(), origin.y()) * place
                             * QTransform::fromTranslate(-turnedOrigin.x(), -turnedOrigin.y());
    unit->SetAttribute(CtmName, CtmText(ReadCtm(unit) * local, 0, 0));
    TurnClips(unit, local);
}

// Clips marked to apply before the CTM are drawn in the Boundary's frame, which turned;
// the others are drawn through the CTM and follow it.
void PageTurnWriter::TurnClips(const XmlNodePtr &unit, const QTransform &local) const
{
    const XmlNodePtr clips = unit->GetChild(QStringLiteral("Clips"));
    if (!clips || clips->GetAttributeBool(QStringLiteral("TransFlag"), true))
        return;
    for (const XmlNodePtr &clip : clips->GetChildrenByName(QStringLiteral("Clip"))) {
        for (const XmlNodePtr &area : clip->GetChildrenByName(QStringLiteral("Area")))
            area->SetAttribute(CtmName, CtmText(ReadCtm(area) * local, 0, 0));
    }
}

// Writes the bounding box of the turned Boundary and returns it.
QRectF PageTurnWriter::TurnBoundary(const XmlNodePtr &element, const QTransform &place) const
{
    const QRectF turned = place.mapRect(ParseRect(element->GetAttribute(BoundaryName)).normalized());
    element->SetAttribute(BoundaryName, RectText(turned));
    return turned;
}
