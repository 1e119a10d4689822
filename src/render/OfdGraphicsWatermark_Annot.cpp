// The watermark annotation writer of the page watermark item: what the item draws,
// written as one Watermark annotation of the page.
#include "OfdGraphicsWatermark.h"

#include "OfdPageSceneContext.h"
#include "RenderLog.h"
#include "WatermarkImageRecord.h"
#include "WatermarkTextRecord.h"

#include "core/DpiScope.h"
#include "core/ImageFormats.h"
#include "core/OfdCommon.h"
#include "core/OfdSchemaOrder.h"
#include "core/OfdUnits.h"
#include "model/OfdFileManage.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeMultiMedia.h"
#include "model/WartermarkImageInfo.h"
#include "model/WartermarkTextInfo.h"
#include "model/WatermarkTemplate.h"

#include <QFontMetricsF>
#include <QImage>

namespace {

// Formats with QString::number's default 'g' form and six significant digits. Whole values print
// without a fraction, so a 210 mm width gives "210".
QString NumberText(double value)
{
    return QString::number(value);
}

// Each call takes a fresh object ID from the document. FontName fills both the font and family
// names, and only bold and italic are copied from the item. WriteTextObject hands the result to
// AddFont and writes what AddFont returns as the object's Font.
QSharedPointer<OfdTypeFont> MakeWatermarkFontRes(OfdFileManage &document, const WartermarkTextInfo &item)
{
    auto font = QSharedPointer<OfdTypeFont>::create();
    font->ID = document.NewObjectId();
    font->FontName = item.FontName;
    font->FamilyName = item.FontName;
    font->Serif = false;
    font->Bold = item.IsBold;
    font->Italic = item.IsItalic;
    return font;
}

// The picture's format from its file name, else from its bytes.
QString PictureFormat(const WartermarkImageInfo &item)
{
    // A file name with a suffix decides the format, and the bytes are only examined when it has
    // none.
    const QString suffix = FileSuffix(item.ImageFileName);
    return suffix.isEmpty() ? ImageFormatName(DetectImageFormat(item.ImageData)) : suffix;
}

// A text object's Alpha below this reads as opaque.
constexpr int LeastTextAlpha = 10;

// The alpha the item draws its text at: its colour's own alpha under the group's and the
// item's transparency. 0 for a clear text, which is not written; a faint one is written at the
// least alpha that still reads as faint.
int TextAlpha(const WatermarkTemplate &watermark, const WartermarkTextInfo &item)
{
    // The combined transparency is scaled by the colour's own alpha and rounded. For example, a
    // combined 16 with a half-transparent colour gives 8, which is raised to 10. A result of 0
    // stays 0, so the text is skipped.
    const int alpha = qRound(CombinedAlpha(watermark.Transparency, item.Transparency) * item.Color.alphaF());
    return alpha > 0 ? qMax(alpha, LeastTextAlpha) : 0;
}

QSharedPointer<OfdFileManage> DocumentOf(const QGraphicsItem *item)
{
    // Null when the item has no page scene context. Every later caller dereferences the result,
    // relying on BuildAnnotations having already found a document.
    const OfdPageSceneContext *context = OfdPageSceneContext::Of(item);
    return context ? context->GetOfdFileManage() : QSharedPointer<OfdFileManage>();
}

} // namespace

QPair<QString, QString> OfdGraphicsWatermark::BuildDeltaXY(const QList<QPointF> &positions)
{
    // Each entry is the step from the previous position, so n positions give n - 1 entries, and
    // fewer than two give two empty texts. The steps are taken in float, so the zero test sees the
    // same precision that is written. For example, x values 0, 10, 20 at a factor of 0.25 give
    // DeltaX "2.5 2.5", and equal y values give an empty DeltaY.
    QString deltaX;
    QString deltaY;
    bool anyX = false;
    bool anyY = false;
    const float factor = float(MmPerPixel());
    for (int i = 1; i < positions.size(); ++i) {
        const float dx = float(positions.at(i).x()) - float(positions.at(i - 1).x());
        const float dy = float(positions.at(i).y()) - float(positions.at(i - 1).y());
        anyX = anyX || dx != 0;
        anyY = anyY || dy != 0;
        deltaX += (deltaX.isEmpty() ? QString() : QStringLiteral(" ")) + QString::number(dx * factor, 'g', 6);
        deltaY += (deltaY.isEmpty() ? QString() : QStringLiteral(" ")) + QString::number(dy * factor, 'g', 6);
    }
    return {anyX ? deltaX : QString(), anyY ? deltaY : QString()};
}

float OfdGraphicsWatermark::GetFontAscent(const QFont &font)
{
    // Measured on the shared measuring image in pixels. WriteTextObject adds this ascent to the
    // first character's top to reach the baseline.
    return float(QFontMetricsF(font, &MeasureImage()).ascent());
}

XmlNodeList OfdGraphicsWatermark::BuildAnnotations()
{
    // A missing template or one with no items writes no annotation.
    if (!watermarkTemplate || watermarkTemplate->ListItem.isEmpty())
        return {};
    const QSharedPointer<OfdFileManage> document = DocumentOf(this);
    if (!document) {
        qCWarning(lcRender) << "[OfdGraphicsWatermark::BuildAnnotations] the item is in no page scene with a document";
        return {};
    }
    const QSizeF page = PageSizePx();
    if (page.width() <= 0 || page.height() <= 0)
        return {};
    // Conversions below run at the dpi the page size was given at, matching what layout and
    // painting use.
    const DpiScope dpi(pageDpi);
    // Lays the first copy out anew, so the rectangles, tile steps and records read below follow
    // the current template and page size.
    ResetLayout();
    MeasureLayout();
    // CountWritableItems applies the same skip tests as the writers. This avoids an Annot whose
    // Appearance would hold nothing.
    if (layoutRect.isEmpty() || CountWritableItems() == 0)
        return {};
    const XmlNodePtr annot = XmlNode::Create();
    WriteAnnotAttributes(annot);
    XmlNodePtr container = annot->CreateChild(QStringLiteral("Appearance"));
    container->AddAttribute(QStringLiteral("Boundary"), RectText(BoundaryRectMm()));
    // Object boundaries are written relative to this origin: the first copy's corner, or the tile
    // cell's corner when tiled.
    QPointF origin = BoundaryRectMm().topLeft();
    // When tiled, the objects go into the pattern's CellContent instead of the Appearance, so they
    // are placed relative to the cell.
    if (IsTiled()) {
        const QRectF cell = TileCellMm();
        origin = cell.topLeft();
        container = WriteTilePattern(container->CreateChild(QStringLiteral("PathObject")), cell);
    }
    // Looping over the template's items keeps the written objects in template order, whatever
    // order the record lists hold. Within one item, its pictures come before its texts.
    for (const QSharedPointer<WartermarkItem> &item : qAsConst(watermarkTemplate->ListItem)) {
        for (const QSharedPointer<WatermarkImageRecord> &record : qAsConst(imageRecords)) {
            if (record->item == item)
                WriteImageObject(container, *record, origin);
        }
        for (const QSharedPointer<WatermarkTextRecord> &record : qAsConst(textRecords)) {
            if (record->item == item)
                WriteTextObject(container, *record, origin);
        }
    }
    return {annot};
}

// A picture without bytes or size, or a text of line breaks only or clear, writes nothing.
int OfdGraphicsWatermark::CountWritableItems() const
{
    int count = 0;
    for (const QSharedPointer<WatermarkImageRecord> &record : imageRecords) {
        const WartermarkImageInfo &image = *record->item;
        count += !image.ImageData.isEmpty() && image.WidthPixel > 0 && image.HeightPixel > 0 ? 1 : 0;
    }
    for (const QSharedPointer<WatermarkTextRecord> &record : textRecords) {
        const WartermarkTextInfo &text = *record->item;
        count += RemoveLineBreaks(text.Text).isEmpty() || TextAlpha(*watermarkTemplate, text) == 0 ? 0 : 1;
    }
    return count;
}

QRectF OfdGraphicsWatermark::BoundaryRectMm() const
{
    // When tiled, the appearance covers the whole page, because the pattern fills it. Otherwise it
    // covers only the first copy's bounds, converted to millimetres.
    if (IsTiled()) {
        const QSizeF page = PageSizePx();
        return QRectF(PxToMmXY(0, 0), QSizeF(page.width() * MmPerPixel(), page.height() * MmPerPixel()));
    }
    return RectPxToMm(layoutRect);
}

QRectF OfdGraphicsWatermark::TileCellMm() const
{
    // A zero-sized layout rectangle falls back to the group origin for the cell corner. The cell
    // is one tile step in each direction; at 0.25 mm per pixel, a 200-pixel step gives a 50 mm
    // cell.
    const QPointF corner =
        layoutRect.width() == 0 && layoutRect.height() == 0 ? groupOrigin : layoutRect.topLeft();
    return QRectF(PxToMm(corner), QSizeF(tileStepX * MmPerPixel(), tileStepY * MmPerPixel()));
}

void OfdGraphicsWatermark::WriteAnnotAttributes(const XmlNodePtr &annot) const
{
    const QSharedPointer<OfdFileManage> document = DocumentOf(this);
    annot->ResetPrefix();
    annot->SetName(QStringLiteral("Annot"));
    annot->AddAttribute(QStringLiteral("Type"), QStringLiteral("Watermark"));
    annot->AddAttribute(QStringLiteral("Subtype"), QStringLiteral("Watermark"));
    // Each Annot takes its own object ID from the document.
    annot->AddAttributeInt(QStringLiteral("ID"), document->NewObjectId());
    annot->AddAttribute(QStringLiteral("Creator"), CurrentUserName());
    annot->AddAttribute(QStringLiteral("LastModDate"), OfdSchemaOrder::CurrentDateText());
}

// One page-sized rectangle filled with a pattern whose cell holds the first copy; the
// steps are those of the painted tiling, never below 1 mm.
XmlNodePtr OfdGraphicsWatermark::WriteTilePattern(const XmlNodePtr &path, const QRectF &cell) const
{
    // IDs are taken in order: the path first, then the CellContent. Width and Height equal the
    // steps, so the cells sit edge to edge. The CellContent node is returned so that callers add
    // the copy's objects to it.
    const QSharedPointer<OfdFileManage> document = DocumentOf(this);
    const QRectF page = BoundaryRectMm();
    path->ResetPrefix();
    path->AddAttributeInt(QStringLiteral("ID"), document->NewObjectId());
    path->AddAttribute(QStringLiteral("Fill"), QStringLiteral("true"));
    path->AddAttribute(QStringLiteral("Stroke"), QStringLiteral("false"));
    path->AddAttribute(QStringLiteral("Boundary"), RectText(page));
    const XmlNodePtr pattern = path->CreateChild(QStringLiteral("FillColor"))->CreateChild(QStringLiteral("Pattern"));
    pattern->AddAttributeFloat(QStringLiteral("XStep"), float(cell.width()));
    pattern->AddAttributeFloat(QStringLiteral("YStep"), float(cell.height()));
    pattern->AddAttributeFloat(QStringLiteral("Width"), float(cell.width()));
    pattern->AddAttributeFloat(QStringLiteral("Height"), float(cell.height()));
    pattern->AddAttribute(QStringLiteral("RelativeTo"), QStringLiteral("Page"));
    // An identity transform moved to the cell's corner, so the first cell lies where the first
    // copy is.
    pattern->AddAttribute(QStringLiteral("CTM"), CtmText(QTransform(), cell.x(), cell.y()));
    const XmlNodePtr content = pattern->CreateChild(QStringLiteral("CellContent"));
    content->ResetPrefix();
    content->AddAttributeInt(QStringLiteral("ID"), document->NewObjectId());
    // A closed rectangle over the boundary. For example, a 210 by 297 mm page gives "M 0 0 L 210 0
    // L 210 297 L 0 297 C".
    path->CreateChild(QStringLiteral("AbbreviatedData"))
        ->SetText(QStringLiteral("M 0 0 L %1 0 L %2 %3 L 0 %4 C")
                      .arg(NumberText(page.width()), NumberText(page.width()), NumberText(page.height()),
                           NumberText(page.height())));
    return content;
}

void OfdGraphicsWatermark::WriteImageObject(const XmlNodePtr &container, const WatermarkImageRecord &record,
                                            const QPointF &origin) const
{
    const WartermarkImageInfo &item = *record.item;
    // The same test that CountWritableItems uses.
    if (item.ImageData.isEmpty() || item.WidthPixel <= 0 || item.HeightPixel <= 0)
        return;
    const QSharedPointer<OfdFileManage> document = DocumentOf(this);
    const XmlNodePtr object = container->CreateChild(QStringLiteral("ImageObject"));
    object->ResetPrefix();
    object->AddAttributeInt(QStringLiteral("ID"), document->NewObjectId());
    // Unlike text, a picture's alpha is the combined transparency alone, with no least value.
    object->AddAttributeInt(QStringLiteral("Alpha"),
                            CombinedAlpha(watermarkTemplate->Transparency, item.Transparency));
    const QTransform transform = MatrixToMmTransform(record.transform);
    // The record's transform places the picture's unit square, and this is that square's bounding
    // box in millimetres. For example, a 40 by 30 mm box at (15, 20) with origin (10, 10) gives a
    // Boundary of (5, 10, 40, 30). The CTM below is the same transform moved back by the box's
    // corner.
    const QRectF square = transform.mapRect(QRectF(0, 0, 1, 1));
    object->AddAttribute(QStringLiteral("Boundary"), RectText(square.translated(-origin)));
    object->AddAttribute(QStringLiteral("CTM"), CtmText(transform, -square.x(), -square.y()));
    auto media = QSharedPointer<OfdTypeMultiMedia>::create();
    // The picture's bytes are added as a separate multimedia resource, and AddMultiMedia's result
    // becomes the ResourceID.
    media->ID = document->NewObjectId();
    media->Type = QStringLiteral("Image");
    media->Format = PictureFormat(item);
    media->MediaBytes = item.ImageData;
    object->AddAttributeInt(QStringLiteral("ResourceID"), document->AddMultiMedia(media));
}

void OfdGraphicsWatermark::WriteTextObject(const XmlNodePtr &container, const WatermarkTextRecord &record,
                                           const QPointF &origin) const
{
    const WartermarkTextInfo &item = *record.item;
    // Line breaks are removed from the written text but kept when computing positions below. A
    // break therefore still moves the characters after it to a new line, through DeltaX and
    // DeltaY.
    const QString text = RemoveLineBreaks(item.Text);
    const int alpha = TextAlpha(*watermarkTemplate, item);
    if (text.isEmpty() || alpha == 0)
        return;
    const QSharedPointer<OfdFileManage> document = DocumentOf(this);
    const XmlNodePtr object = container->CreateChild(QStringLiteral("TextObject"));
    object->ResetPrefix();
    object->AddAttributeInt(QStringLiteral("ID"), document->NewObjectId());
    // The item's local character box, mapped by the record's transform and converted to
    // millimetres.
    const QRectF boxMm = RectPxToMm(record.transform.mapRect(record.localRect));
    object->AddAttribute(QStringLiteral("Boundary"), RectText(boxMm.translated(-origin)));
    object->AddAttributeInt(QStringLiteral("Font"), document->AddFont(MakeWatermarkFontRes(*document, item)));
    // A positive FontSize is taken as already in millimetres. Otherwise the resolved font's point
    // size is converted, and only when that is not positive does the item's FontPointSize decide.
    double size = PtToMm(item.FontPointSize());
    if (item.FontSize > 0)
        size = item.FontSize;
    else if (record.font.pointSizeF() > 0)
        size = PtToMm(record.font.pointSizeF());
    object->SetAttributeDouble(QStringLiteral("Size"), -1, size);
    object->AddAttribute(QStringLiteral("Fill"), QStringLiteral("true"));
    object->AddAttribute(QStringLiteral("Stroke"), QStringLiteral("false"));
    if (item.IsBold)
        object->AddAttributeInt(QStringLiteral("Weight"), 700);
    if (item.IsItalic)
        object->AddAttribute(QStringLiteral("Italic"), QStringLiteral("true"));
    object->AddAttributeInt(QStringLiteral("Alpha"), alpha);
    // As for pictures, the transform is shifted by the box's corner, so the glyphs land inside the
    // Boundary.
    object->AddAttribute(QStringLiteral("CTM"), CtmTextMm(record.transform, -boxMm.x(), -boxMm.y()));
    // No colour space: the value is plain RGB, which readers assume without one.
    const XmlNodePtr fill = object->CreateChild(QStringLiteral("FillColor"));
    // Red, green and blue are written as 0 to 255. Transparency is carried only by the Alpha
    // attribute.
    fill->AddAttribute(QStringLiteral("Value"), QStringLiteral("%1 %2 %3")
                                                    .arg(item.Color.red())
                                                    .arg(item.Color.green())
                                                    .arg(item.Color.blue()));
    const QList<QPointF> positions = ComputeCharPositions(item.Text, record.font);
    const XmlNodePtr code = object->CreateChild(QStringLiteral("TextCode"));
    const float factor = float(MmPerPixel());
    // X is the first character's left edge, and Y is its top plus the ascent, which is the
    // baseline. For example, a top of 0 and an ascent of 12 pixels at 0.25 mm per pixel give a Y
    // of 3.
    code->AddAttributeFloat(QStringLiteral("X"), float(positions.value(0).x()) * factor);
    code->AddAttributeFloat(QStringLiteral("Y"), (float(positions.value(0).y()) + GetFontAscent(record.font)) * factor);
    const QPair<QString, QString> deltas = BuildDeltaXY(positions);
    code->AddAttributeIfNotEmpty(QStringLiteral("DeltaX"), deltas.first);
    code->AddAttributeIfNotEmpty(QStringLiteral("DeltaY"), deltas.second);
    code->SetText(text);
}
