/*
 * Converts an annotation's item-pixel geometry into page millimetres and serialises it as an Annot
 * XML element. The caller first adds points or rectangles with AddItemPoint and AddItemRect, which
 * add the item's position and scale to millimetres. It then calls CloseBoundary, or SetBoundary,
 * to fix the bounding rectangle. Finally it builds the element with BuildPathAnnot or
 * BuildImageAnnot, or with BuildEnvelope plus its own children. Object IDs come from the
 * document's counter whenever the annotation sits in a scene that has a document.
 */
#include "annot/AnnotXmlWriter.h"

#include "core/OfdSchemaOrder.h"

#include "annot/OfdGraphicsAnnot.h"
#include "core/OfdCommon.h"
#include "core/OfdPackageNames.h"
#include "core/OfdSchemaOrder.h"
#include "core/OfdUnits.h"
#include "model/OfdFileManage.h"
#include "model/OfdTypeMultiMedia.h"
#include "view/OfdPageScene.h"

#include <algorithm>

namespace {

// Every element built here goes through this helper and so carries OfdPackageNames::Prefix.
XmlNodePtr Element(const QString &name)
{
    const XmlNodePtr node = XmlNode::Create(name);
    node->SetPrefix(OfdPackageNames::Prefix);
    return node;
}

XmlNodePtr Child(const XmlNodePtr &parent, const QString &name)
{
    return parent->AppendChild(Element(name));
}

// The four values are separated by spaces; for example, QRectF(1, 2, 30, 4.5) gives "1 2 30 4.5".
QString BoundaryText(const QRectF &rect)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(AnnotXmlWriter::Number(rect.x()), AnnotXmlWriter::Number(rect.y()),
             AnnotXmlWriter::Number(rect.width()), AnnotXmlWriter::Number(rect.height()));
}

} // namespace

AnnotXmlWriter::AnnotXmlWriter(const OfdGraphicsAnnot &annotation)
    : annot(annotation)
{
}

QString AnnotXmlWriter::Number(double value)
{
    return QStringLiteral("%1").arg(value);
}

QString AnnotXmlWriter::ColorValue(const QColor &color)
{
    // Alpha is dropped and only red, green and blue are written as 0-255 integers, so opaque red
    // and half-transparent red both give "255 0 0".
    return QStringLiteral("%1 %2 %3").arg(color.red()).arg(color.green()).arg(color.blue());
}

QString AnnotXmlWriter::PointText(const QPointF &point)
{
    return Number(point.x()) + QLatin1Char(' ') + Number(point.y());
}

// For example, QRectF(0, 0, 10, 5) gives "M 0 0 L 0 5 L 10 5 L 10 0 C".
QString AnnotXmlWriter::RectPathText(const QRectF &rect)
{
    return QStringLiteral("M %1 L %2 L %3 L %4 C")
        .arg(PointText(rect.topLeft()), PointText(rect.bottomLeft()), PointText(rect.bottomRight()),
             PointText(rect.topRight()));
}

QPointF AnnotXmlWriter::AddItemPoint(const QPointF &itemPoint)
{
    // The item's position is added first, so the point is in scene pixels before PxToMm turns it
    // into millimetres. The returned value is what the caller later passes to Relative.
    const QPointF mm = PxToMm(itemPoint + annot.pos());
    points.append(mm);
    return mm;
}

void AnnotXmlWriter::AddItemRect(const QRectF &itemRect)
{
    // Only two opposite corners are stored, which is enough for CloseBoundary's minimum and
    // maximum.
    const double factor = MmPerPixel();
    const QRectF mm((itemRect.x() + annot.pos().x()) * factor, (itemRect.y() + annot.pos().y()) * factor,
                    itemRect.width() * factor, itemRect.height() * factor);
    points.append(mm.topLeft());
    points.append(mm.bottomRight());
}

void AnnotXmlWriter::CloseBoundary(double marginMm, bool raiseToZero)
{
    // With no points, the earlier boundary is left unchanged.
    if (points.isEmpty())
        return;
    double minX = points.first().x(), maxX = minX;
    double minY = points.first().y(), maxY = minY;
    for (const QPointF &point : qAsConst(points)) {
        minX = std::min(minX, point.x());
        maxX = std::max(maxX, point.x());
        minY = std::min(minY, point.y());
        maxY = std::max(maxY, point.y());
    }
    // For example, points (10, 20) and (30, 25) with margin 2 give x 8, y 18, width 24 and height
    // 9. When the margin pushes x below zero and raiseToZero is set, x becomes 0 and the width
    // grows to still reach maxX plus the margin.
    double x = minX - marginMm;
    double y = minY - marginMm;
    if (raiseToZero) {
        x = std::max(x, 0.0);
        y = std::max(y, 0.0);
    }
    boundary = QRectF(x, y, maxX + marginMm - x, maxY + marginMm - y);
}

XmlNodePtr AnnotXmlWriter::BuildPathAnnot(const QString &path, bool withLineWidth, bool fill, const QColor &color) const
{
    // The boundary is used as it stands, so CloseBoundary or SetBoundary must run before this
    // call.
    if (points.isEmpty())
        return XmlNodePtr();
    XmlNodePtr appearance;
    const XmlNodePtr root = BuildEnvelope(appearance);
    const XmlNodePtr object = Child(appearance, QStringLiteral("PathObject"));
    object->AddAttribute(QStringLiteral("ID"), QString::number(NewObjectId()));
    // A filled path sets Fill to true and Stroke to false and writes a FillColor. Otherwise
    // neither attribute is written and the colour goes into StrokeColor.
    if (fill) {
        object->AddAttribute(QStringLiteral("Fill"), QStringLiteral("true"));
        object->AddAttribute(QStringLiteral("Stroke"), QStringLiteral("false"));
    }
    object->AddAttribute(QStringLiteral("Boundary"),
                         QStringLiteral("0 0 %1 %2").arg(Number(boundary.width()), Number(boundary.height())));
    if (withLineWidth)
        object->AddAttribute(QStringLiteral("LineWidth"), QString::number(annot.GetLineWidth() * MmPerPixel(), 'g', 6));
    const XmlNodePtr colorNode = Child(object, fill ? QStringLiteral("FillColor") : QStringLiteral("StrokeColor"));
    colorNode->AddAttribute(QStringLiteral("Value"), ColorValue(color));
    Child(object, QStringLiteral("AbbreviatedData"))->SetText(path);
    return root;
}

XmlNodePtr AnnotXmlWriter::BuildEnvelope(XmlNodePtr &appearance) const
{
    const XmlNodePtr root = Element(QStringLiteral("Annot"));
    root->AddAttribute(QStringLiteral("Type"), annot.GetType());
    root->AddAttribute(QStringLiteral("Subtype"), annot.GetSubtype());
    root->AddAttribute(QStringLiteral("Creator"), annot.GetCreator());
    // Only the date part of the modification time is written.
    root->AddAttribute(QStringLiteral("LastModDate"), OfdSchemaOrder::DateText(annot.GetLastModDate().date()));
    root->AddAttribute(QStringLiteral("ID"), QString::number(annot.GetAnnotId()));
    // A hidden annotation stays hidden after saving.
    if (!annot.IsAnnotVisible())
        root->AddAttribute(QStringLiteral("Visible"), QStringLiteral("false"));
    appearance = Child(root, QStringLiteral("Appearance"));
    appearance->AddAttribute(QStringLiteral("Boundary"), BoundaryText(boundary));
    return root;
}

int AnnotXmlWriter::NewObjectId() const
{
    return NewObjectIdFor(annot);
}

// From the document's counter, so that no later annotation or object gets the same ID.
int AnnotXmlWriter::NewObjectIdFor(const OfdGraphicsAnnot &item)
{
    // Falls back to the annotation's own ID plus one when the item is in no page scene or the
    // scene has no document.
    OfdPageScene *scene = item.GetPageScene();
    const QSharedPointer<OfdFileManage> document = scene ? scene->GetOfdFileManage() : nullptr;
    return document ? document->NewObjectId() : item.GetAnnotId() + 1;
}

XmlNodePtr AnnotXmlWriter::AppendElement(const XmlNodePtr &parent, const QString &name)
{
    return Child(parent, name);
}

XmlNodePtr AnnotXmlWriter::BuildImageAnnot(const QByteArray &bytes, const QString &format) const
{
    OfdPageScene *scene = annot.GetPageScene();
    const QSharedPointer<OfdFileManage> document = scene ? scene->GetOfdFileManage() : nullptr;
    // The document is needed as well as the points, because both the object ID and the image
    // resource come from it.
    if (points.isEmpty() || !document)
        return XmlNodePtr();
    XmlNodePtr appearance;
    const XmlNodePtr root = BuildEnvelope(appearance);
    const XmlNodePtr object = Child(appearance, QStringLiteral("ImageObject"));
    object->AddAttribute(QStringLiteral("ID"), QString::number(document->NewObjectId()));
    const QString width = Number(boundary.width());
    const QString height = Number(boundary.height());
    object->AddAttribute(QStringLiteral("Boundary"), QStringLiteral("0 0 %1 %2").arg(width, height));
    // The CTM scales the image to the boundary size; for example, width 40 and height 30 give "40
    // 0 0 30 0 0".
    object->AddAttribute(QStringLiteral("CTM"), QStringLiteral("%1 0 0 %2 0 0").arg(width, height));
    // The document keeps the picture until a save writes it into the package as a resource.
    auto media = QSharedPointer<OfdTypeMultiMedia>::create();
    media->ID = document->NewObjectId();
    media->Type = QStringLiteral("Image");
    media->Format = format;
    media->MediaBytes = bytes;
    // The ResourceID attribute uses the value that AddMultiMedia returns.
    object->AddAttribute(QStringLiteral("ResourceID"), QString::number(document->AddMultiMedia(media)));
    return root;
}
