#ifndef ANNOTXMLWRITER_H
#define ANNOTXMLWRITER_H

#include "core/XmlNode.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

class OfdGraphicsAnnot;

// Builds the "Annot" element of one annotation, all in page millimetres: the envelope,
// the Appearance and one PathObject whose path the caller writes with the points made
// relative to the boundary.
class AnnotXmlWriter
{
public:
    explicit AnnotXmlWriter(const OfdGraphicsAnnot &annot);

    // Item pixels to page millimetres; the point joins the boundary.
    QPointF AddItemPoint(const QPointF &itemPoint);
    // A rectangle in item pixels joins the boundary as it is, without margin.
    void AddItemRect(const QRectF &itemRect);
    bool HasPoints() const { return !points.isEmpty(); }
    // The boundary around the points, grown by the margin and kept off negative edges.
    void CloseBoundary(double marginMm, bool raiseToZero);
    QRectF GetBoundary() const { return boundary; }
    QPointF Relative(const QPointF &pointMm) const { return pointMm - boundary.topLeft(); }

    // The element with the path object; null when no point was written.
    XmlNodePtr BuildPathAnnot(const QString &path, bool withLineWidth, bool fill, const QColor &color) const;
    // A boundary the kind computes itself.
    void SetBoundary(const QRectF &rect) { boundary = rect; }
    // The Annot element and its Appearance with the boundary (the schema has no Boundary on
    // Annot); the page objects go into the Appearance.
    XmlNodePtr BuildEnvelope(XmlNodePtr &appearance) const;
    // An ID of the annotation's document for an object of the appearance.
    int NewObjectId() const;
    static int NewObjectIdFor(const OfdGraphicsAnnot &item);
    static XmlNodePtr AppendElement(const XmlNodePtr &parent, const QString &name);

    // The element with an image object that fills the boundary; the picture joins the
    // document's resources. Null when no point was written or the item has no document.
    XmlNodePtr BuildImageAnnot(const QByteArray &bytes, const QString &format) const;

    static QString Number(double value);
    static QString ColorValue(const QColor &color);
    static QString PointText(const QPointF &point);
    // The rectangle as one closed subpath: down the left side, along the bottom, up the right.
    static QString RectPathText(const QRectF &rect);

private:
    const OfdGraphicsAnnot &annot;
    QList<QPointF> points;
    QRectF boundary;
};

#endif // ANNOTXMLWRITER_H
