/*
 * Turns a review mark into an Annot element. ReviewNodeWriter first converts the text rectangles,
 * callout, caption bar and memo area from scene pixels to millimetres relative to their common
 * bounding box. It then registers the memo font with the document. Finally it writes the
 * attributes, Remark, a LastModDateTime parameter and an Appearance of path and text objects.
 * Build keeps this order because every object uses the bounds and every text object uses the font
 * id.
 */
#include "annot/OfdGraphicsReview.h"

#include "annot/AnnotXmlWriter.h"
#include "annot/OfdGraphicsReviewEdit.h"
#include "annot/TextLineLayout.h"
#include "core/OfdPackageNames.h"
#include "core/OfdSchemaOrder.h"
#include "core/OfdUnits.h"
#include "model/OfdFileManage.h"
#include "model/OfdTypeFont.h"
#include "view/OfdPageScene.h"

#include <QFontMetricsF>

#include <algorithm>

namespace {

// The same colours as the on-screen paint, so the saved appearance matches it.
const QColor markColor(255, 128, 0);
const QColor captionColor(192, 192, 192);
const QColor captionTextColor(0, 0, 0);
const QColor outlineColor(128, 128, 128);

// Creates a prefixed element and appends it, returning the appended node so calls can be nested.
XmlNodePtr Child(const XmlNodePtr &parent, const char *name)
{
    const XmlNodePtr node = XmlNode::Create(QLatin1String(name));
    node->SetPrefix(OfdPackageNames::Prefix);
    return parent->AppendChild(node);
}

// Boundary text lists x, y, width and height, separated by spaces.
QString BoundaryText(double x, double y, double width, double height)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(AnnotXmlWriter::Number(x), AnnotXmlWriter::Number(y), AnnotXmlWriter::Number(width),
             AnnotXmlWriter::Number(height));
}

void SetColor(const XmlNodePtr &object, const char *name, const QColor &color)
{
    Child(object, name)->AddAttribute(QStringLiteral("Value"), AnnotXmlWriter::ColorValue(color));
}

// Everything the element draws, in page millimetres shifted to the appearance's corner.
struct ReviewGeometry
{
    QList<QRectF> textRects;
    QPolygonF callout;
    QRectF caption;
    QRectF memo;
    QRectF bounds;
};

// The memo font as the TextObjects carry it.
struct ReviewFont
{
    // The font id the document assigned, plus the size, baseline offset and line pitch in
    // millimetres.
    int id = 0;
    double sizeMm = 0;
    double baseline = 0;
    double pitch = 0;
};

class ReviewNodeWriter
{
public:
    ReviewNodeWriter(const OfdGraphicsReview &mark, const OfdGraphicsReviewEdit &edit)
        : review(mark), editor(edit)
    {
    }

    XmlNodePtr Build();

private:
    void GatherGeometry();
    void BuildFont();
    int NewObjectId() const;
    void AddPath(bool fill, const QString &path, const QColor &color);
    void AddTextLines(const QString &text, const QRectF &area, const QColor &color);

    const OfdGraphicsReview &review;
    const OfdGraphicsReviewEdit &editor;
    ReviewGeometry geometry;
    ReviewFont font;
    XmlNodePtr appearance;
};

int ReviewNodeWriter::NewObjectId() const
{
    return AnnotXmlWriter::NewObjectIdFor(review);
}

void ReviewNodeWriter::GatherGeometry()
{
    const double m = MmPerPixel();
    // The mark's pos is added to every point because its geometry is in item coordinates.
    const QPointF at = review.pos();
    double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
    const auto include = [&](const QRectF &r) {
        minX = std::min(minX, r.left());
        minY = std::min(minY, r.top());
        maxX = std::max(maxX, r.right());
        maxY = std::max(maxY, r.bottom());
    };
    for (const QRectF &r : review.GetTextRects()) {
        geometry.textRects.append(QRectF((r.x() + at.x()) * m, (r.y() + at.y()) * m, r.width() * m, r.height() * m));
        include(geometry.textRects.constLast());
    }
    for (const QPointF &point : review.CalloutPolygon()) {
        geometry.callout.append(PxToMm(point + at));
        // Callout points enter the extent as zero-size rectangles.
        include(QRectF(geometry.callout.constLast(), QSizeF(0, 0)));
    }
    const QRectF box = RectPxToMm(review.RemarkBoxRect().translated(at));
    geometry.caption = RectPxToMm(review.CaptionRect().translated(at));
    geometry.memo = RectPxToMm(editor.GetGeometry().translated(at));
    // The whole memo box, caption included, and the mark also widen the extent, though only the
    // other shapes are stored.
    include(box);
    include(RectPxToMm(review.GetMarkRect().translated(at)));
    // Shifting by the minimum corner makes every stored shape relative to the appearance's
    // top-left, while bounds keeps the unshifted corner. Example: text at x 30 mm and the memo box
    // at x 10 mm give minX 10 and the text at 20 mm inside the appearance.
    const QPointF shift(-minX, -minY);
    for (QRectF &r : geometry.textRects)
        r.translate(shift);
    geometry.callout.translate(shift);
    geometry.caption.translate(shift);
    geometry.memo.translate(shift);
    geometry.bounds = QRectF(minX, minY, maxX - minX, maxY - minY);
}

void ReviewNodeWriter::BuildFont()
{
    const double m = MmPerPixel();
    const QFontMetricsF metrics(editor.font());
    font.sizeMm = PtToMm(editor.GetFontSize());
    // The baseline sits below each line's top by the ascent plus half the leading, plus 0.1 mm;
    // the pitch is one line spacing.
    font.baseline = metrics.ascent() * m + metrics.leading() * m * 0.5 + 0.1;
    font.pitch = metrics.lineSpacing() * m;
    const QSharedPointer<OfdTypeFont> record = review.GetFontRecord();
    record->ID = NewObjectId();
    OfdPageScene *scene = review.GetPageScene();
    const QSharedPointer<OfdFileManage> document = scene ? scene->GetOfdFileManage() : nullptr;
    // The document's AddFont returns the id to reference. Without a document, the record's freshly
    // assigned id is used.
    font.id = document ? document->AddFont(record) : record->ID;
}

// Every path's Boundary spans the whole appearance, so its path coordinates are the shifted
// geometry as is; a filled path is not stroked, and the reverse.
void ReviewNodeWriter::AddPath(bool fill, const QString &path, const QColor &color)
{
    const XmlNodePtr object = Child(appearance, "PathObject");
    object->AddAttribute(QStringLiteral("ID"), QString::number(NewObjectId()));
    object->AddAttribute(QStringLiteral("Fill"), fill ? QStringLiteral("true") : QStringLiteral("false"));
    object->AddAttribute(QStringLiteral("Stroke"), fill ? QStringLiteral("false") : QStringLiteral("true"));
    object->AddAttribute(QStringLiteral("Boundary"),
                         BoundaryText(0, 0, geometry.bounds.width(), geometry.bounds.height()));
    SetColor(object, fill ? "FillColor" : "StrokeColor", color);
    Child(object, "AbbreviatedData")->SetText(path);
}

// Empty lines write nothing but still take their line's room.
void ReviewNodeWriter::AddTextLines(const QString &text, const QRectF &area, const QColor &color)
{
    double y = area.y();
    // Each non-empty laid-out line becomes a TextObject one pitch tall. Its code sits at x 0 and
    // the baseline offset, and carries the per-glyph DeltaX from the layout.
    for (const TextLineLayout &line : LayoutTextLines(text, font.sizeMm)) {
        if (!line.text.isEmpty()) {
            const XmlNodePtr object = Child(appearance, "TextObject");
            object->AddAttribute(QStringLiteral("ID"), QString::number(NewObjectId()));
            object->AddAttribute(QStringLiteral("Boundary"), BoundaryText(area.x(), y, area.width(), font.pitch));
            object->AddAttribute(QStringLiteral("Font"), QString::number(font.id));
            object->AddAttribute(QStringLiteral("Size"), AnnotXmlWriter::Number(font.sizeMm));
            SetColor(object, "FillColor", color);
            const XmlNodePtr code = Child(object, "TextCode");
            code->AddAttribute(QStringLiteral("X"), AnnotXmlWriter::Number(0));
            code->AddAttribute(QStringLiteral("Y"), AnnotXmlWriter::Number(font.baseline));
            code->AddAttribute(QStringLiteral("DeltaX"), line.deltaX);
            code->SetText(line.text);
        }
        y += font.pitch;
    }
}

XmlNodePtr ReviewNodeWriter::Build()
{
    GatherGeometry();
    BuildFont();
    const XmlNodePtr root = XmlNode::Create(QStringLiteral("Annot"));
    root->SetPrefix(OfdPackageNames::Prefix);
    root->AddAttribute(QStringLiteral("Type"), review.GetType());
    root->AddAttribute(QStringLiteral("Subtype"), review.GetSubtype());
    root->AddAttribute(QStringLiteral("ID"), QString::number(review.GetAnnotId()));
    root->AddAttribute(QStringLiteral("Creator"), review.GetCreator());
    // LastModDate takes the date text as converted by OfdSchemaOrder::DateOf.
    root->AddAttribute(QStringLiteral("LastModDate"), OfdSchemaOrder::DateOf(review.GetDateText()));
    // A mark hidden from the annotation list stays hidden.
    if (!review.IsAnnotVisible())
        root->AddAttribute(QStringLiteral("Visible"), QStringLiteral("false"));
    // Remark carries the editor's current text, not the remark field set by the loader.
    Child(root, "Remark")->SetText(review.GetRemark());
    // LastModDate holds the schema's date alone; the caption's time of day is kept beside it.
    const XmlNodePtr dateTime = Child(Child(root, "Parameters"), "Parameter");
    dateTime->AddAttribute(QStringLiteral("Name"), QStringLiteral("LastModDateTime"));
    dateTime->SetText(review.GetDateText());
    // AddPath and AddTextLines append to this node, so it must be set before they run.
    appearance = Child(root, "Appearance");
    appearance->AddAttribute(QStringLiteral("Boundary"),
                             BoundaryText(geometry.bounds.x(), geometry.bounds.y(), geometry.bounds.width(),
                                          geometry.bounds.height()));
    QStringList marks;
    // All marked rectangles go into one filled path, so the tint is a single object.
    for (const QRectF &r : qAsConst(geometry.textRects))
        marks.append(AnnotXmlWriter::RectPathText(r));
    AddPath(true, marks.join(QLatin1Char(' ')), markColor);
    // The memo text is laid out from the top of the memo area, below the caption bar.
    AddTextLines(review.GetRemark(), geometry.memo, editor.GetTextColor());
    const QRectF &c = geometry.caption;
    // The caption bar as a closed four-corner path.
    const QString captionPath = QStringLiteral("M %1 L %2 L %3 L %4 C")
                                    .arg(AnnotXmlWriter::PointText(c.topLeft()), AnnotXmlWriter::PointText(c.topRight()),
                                         AnnotXmlWriter::PointText(c.bottomRight()),
                                         AnnotXmlWriter::PointText(c.bottomLeft()));
    AddPath(true, captionPath, captionColor);
    AddTextLines(review.GetCaption(), geometry.caption, captionTextColor);
    // A path needs at least two points; the outline is closed back to its first point with C.
    if (geometry.callout.size() > 1) {
        QString outline = QStringLiteral("M ") + AnnotXmlWriter::PointText(geometry.callout.constFirst());
        for (int i = 1; i < geometry.callout.size(); ++i)
            outline += QStringLiteral(" L ") + AnnotXmlWriter::PointText(geometry.callout.at(i));
        AddPath(false, outline + QStringLiteral(" C"), outlineColor);
    }
    return root;
}

} // namespace

XmlNodePtr OfdGraphicsReview::CreateAnnotNode() const
{
    // Without a memo editor or marked text there is nothing to save, and the caller gets a null
    // node.
    if (!remarkEdit || textRects.isEmpty())
        return XmlNodePtr();
    return ReviewNodeWriter(*this, *remarkEdit).Build();
}
