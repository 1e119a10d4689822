/*
 * Builds, resets and measures the render state of one scene text item: the pens and brush taken
 * from the text object's fill and stroke colours, the gamma-mapped paint pens, and the bounds
 * found by a measure pass. Setup reads the page item as a text object, prepares glyphs and pens,
 * then measures at once; SetupUnmeasured leaves measurePending set so boundingRect keeps reporting
 * the Boundary until a later measure pass. ReleaseRenderCaches drops pens, glyphs and bounds, and
 * every measure pass first runs RestoreRenderCaches to rebuild them. The edit hooks change the
 * edit-character list, drop the bounds and set layoutDirty so the next pass rebuilds its character
 * records.
 */
#include "render/OfdGraphicsText.h"

#include "core/OfdUnits.h"
#include "itemedit/EditCharShowInfo.h"
#include "model/OfdPageItemText.h"
#include "model/OfdTypeColor.h"
#include "model/OfdTypeColorSpace.h"
#include "render/GlyphGammaTable.h"
#include "render/MeasurePaintDevice.h"
#include "render/OfdGraphicsTextInfo.h"
#include "render/TextPenPool.h"
#include "render/TextPens.h"

#include <QGradient>
#include <QPainter>

namespace {

// A DrawParam colour holds red, green and blue as its first three values.
QColor DrawParamColor(const OfdTypeColor &color, int alpha)
{
    // value(i, 0) reads a missing channel as 0, and qBound clamps out-of-range values, so 300
    // becomes 255 and -4 becomes 0.
    const auto channel = [&color](int i) { return qBound(0, int(color.Value.value(i, 0)), 255); };
    return QColor(channel(0), channel(1), channel(2), qBound(0, alpha, 255));
}

// With factor 255 the colour keeps the alpha ColorFromColorSpace gave it; any other factor scales
// the colour's own Alpha, e.g. factor 128 with Alpha 200 gives 128*200/255 = 100.4, stored as 100.
QColor ColorWithFactor(const OfdTypeColor &color, const OfdTypeColorSpace &colorSpace, int factor)
{
    QColor result = ColorFromColorSpace(color, colorSpace);
    if (factor != 255)
        result.setAlpha(qBound(0, int(factor * color.Alpha / 255.0), 255));
    return result;
}

QSharedPointer<QPen> HairlinePen(const QColor &color)
{
    auto pen = QSharedPointer<QPen>::create(color);
    // Width 0 makes a Qt cosmetic pen, one device pixel wide whatever the painter's transform.
    pen->setWidth(0);
    return pen;
}

} // namespace

OfdGraphicsText::OfdGraphicsText(QGraphicsItem *parent) : OfdGraphicsItem(parent)
{
    SetObjectType(1);
    setAcceptedMouseButtons(Qt::LeftButton);
    setFlag(QGraphicsItem::ItemIsSelectable);
}

OfdGraphicsText::~OfdGraphicsText() = default;

// ---- cache resets ----

void OfdGraphicsText::InvalidateLayout()
{
    // DropCachedBounds calls prepareGeometryChange before the records go; layoutDirty makes the
    // next measure pass set rebuild so the records and bounds are made again.
    DropCachedBounds();
    charList.Clear();
    glyphRunCache.clear();
    layoutDirty = true;
    update();
}

void OfdGraphicsText::ReleaseRenderCaches()
{
    // Assigning empty containers frees their storage rather than only emptying them.
    qtGlyphSlots = QVector<QtGlyphSlot>();
    qtGlyphCount = 0;
    glyphRunCache.clear();
    glyphList = QVector<GlyphEntry>();
    batchPath = QPainterPath();
    cachedBounds.reset();
    qtFont.reset();
    fillPen.reset();
    strokePen.reset();
    fillBrush.reset();
    // Clearing the flag lets RestoreRenderCaches pass its guard and lets PreparePaintPens build
    // the paint pens again.
    paintPensReady = false;
}

void OfdGraphicsText::RestoreRenderCaches()
{
    // After ReleaseRenderCaches the item paints again with the colours and glyphs it had.
    if (paintPensReady || !textObject)
        return;
    // The glyph list is recomputed only when it is empty; the pens come back because their
    // pointers are now null, which PreparePens' checks require before making new ones.
    if (glyphList.isEmpty())
        ComputeGlyphData();
    PreparePens();
    PreparePaintPens();
}

void OfdGraphicsText::DropCachedBounds()
{
    // prepareGeometryChange has to run before the bounds change, so the scene updates its index
    // for the old rectangle.
    prepareGeometryChange();
    cachedBounds.reset();
}

// ---- accessors ----

QFont OfdGraphicsText::GetQtFont() const
{
    return qtFont ? *qtFont : QFont();
}

QFont OfdGraphicsText::GetScaledFont() const
{
    QFont font = GetQtFont();
    // Only a positive point size is scaled: a pixel-sized font reports -1 and stays as it is.
    // Example: 12 pt with fontScale 1.5 gives 18 pt.
    if (fontScale != 1.0 && font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * fontScale);
    return font;
}

QSharedPointer<OfdTypeFont> OfdGraphicsText::GetFontResource() const
{
    return textObject ? textObject->GetFont() : nullptr;
}

QColor OfdGraphicsText::GetTextColor() const
{
    return fillPen ? fillPen->color() : QColor(Qt::black);
}

int OfdGraphicsText::GetTextObjectId() const
{
    return textObject ? textObject->ID : 0;
}

// ---- set-up ----

void OfdGraphicsText::Setup()
{
    SetupUnmeasured();
    MeasureLayout();
}

void OfdGraphicsText::SetupUnmeasured()
{
    // dynamic_cast gives null when the page item is not text, and later steps check textObject
    // before using it.
    textObject = dynamic_cast<OfdPageItemText *>(GetPageItem().data());
    PrepareGlyphData();
    PreparePens();
    PreparePaintPens();
    // While this is set, boundingRect returns the Boundary instead of measuring.
    measurePending = true;
}

bool OfdGraphicsText::PreparePens()
{
    if (!GetPageItem())
        return false;
    // A fill pen is made only for a filling object that has none yet: the Alpha attribute is
    // applied only if PrepareFillPen succeeded, the brush is made only when there is glyph text,
    // and a black hairline is the last fallback.
    if (textObject && textObject->Fill && !fillPen) {
        if (PrepareFillPen())
            ApplyAlphaToPen(fillPen);
        if (!textObject->GetGlyphText().isEmpty() && PrepareFillBrush())
            ApplyAlphaToBrush(fillBrush);
        if (!fillPen)
            fillPen = MakeBlackHairlinePen();
    }
    if (textObject && textObject->Stroke && !strokePen && PrepareStrokePen())
        ApplyAlphaToPen(strokePen);
    // Both pens go through SharePenByColor, including a null one when the object has no fill or
    // stroke.
    fillPen = SharePenByColor(fillPen);
    strokePen = SharePenByColor(strokePen);
    return true;
}

bool OfdGraphicsText::PrepareFillPen()
{
    if (!textObject)
        return false;
    const QSharedPointer<OfdTypeColor> fillColor = textObject->FillColor;
    // Without a FillColor the pen takes DrawParam colour 0, and black when the object has none.
    if (!fillColor) {
        fillPen = PenFromDrawParam(0);
        if (!fillPen)
            fillPen = MakeBlackHairlinePen();
        return true;
    }
    if (fillColor->HasShading()) {
        // The shading brush is built over a fixed 100 by 100 rectangle only to read its gradient;
        // the pen takes the colour of the first stop, or black when there is no gradient or no
        // stops.
        const std::unique_ptr<QBrush> brush = fillColor->CreateShadingBrush(QRectF(0, 0, 100, 100));
        const QGradient *gradient = brush ? brush->gradient() : nullptr;
        fillPen = gradient && !gradient->stops().isEmpty() ? HairlinePen(gradient->stops().first().second)
                                                            : MakeBlackHairlinePen();
        return true;
    }
    const QSharedPointer<OfdTypeColorSpace> colorSpace = textObject->GetColorSpace(fillColor->ColorSpace);
    if (!colorSpace) {
        fillPen = MakeBlackHairlinePen();
        return true;
    }
    // Factor 255 keeps the colour space's alpha; the result is false only when PenFromColor gave
    // no pen.
    fillPen = PenFromColor(*fillColor, *colorSpace, 255);
    if (fillPen)
        fillPen->setWidth(0);
    return !fillPen.isNull();
}

bool OfdGraphicsText::PrepareFillBrush()
{
    // Every path returns true; a shading fill colour leaves fillBrush as it was, so it stays null
    // if no brush existed.
    if (!textObject || textObject->GetGlyphText().isEmpty())
        return true;
    const QSharedPointer<OfdTypeColor> fillColor = textObject->FillColor;
    const auto black = [] { return QSharedPointer<QBrush>::create(Qt::black, Qt::SolidPattern); };
    if (!fillColor) {
        fillBrush = BrushFromDrawParam(0);
        if (!fillBrush)
            fillBrush = black();
    } else if (!fillColor->HasShading()) {
        const QSharedPointer<OfdTypeColorSpace> colorSpace = textObject->GetColorSpace(fillColor->ColorSpace);
        fillBrush = colorSpace ? BrushFromColor(*fillColor, *colorSpace, 255) : black();
    }
    return true;
}

bool OfdGraphicsText::PrepareStrokePen()
{
    if (!textObject || !textObject->Stroke)
        return false;
    // A stroke colour whose colour space cannot be found gives a black pen; without StrokeColor
    // the order is DrawParam colour 1, then the fill pen's colour, then black.
    if (const QSharedPointer<OfdTypeColor> strokeColor = textObject->StrokeColor) {
        const QSharedPointer<OfdTypeColorSpace> colorSpace = textObject->GetColorSpace(strokeColor->ColorSpace);
        strokePen = colorSpace ? PenFromColor(*strokeColor, *colorSpace, 255)
                               : QSharedPointer<QPen>::create(QColor(Qt::black));
    } else {
        strokePen = PenFromDrawParam(1);
        if (!strokePen)
            strokePen = QSharedPointer<QPen>::create(fillPen ? fillPen->color() : QColor(Qt::black));
    }
    // A non-positive LineWidth falls back to 0.353 mm, then converts to pixels: at 4 pixels per
    // mm, 0.353 gives a width of 1.412.
    const double lineWidth = textObject->LineWidth > 0 ? textObject->LineWidth : 0.353;
    strokePen->setWidthF(lineWidth * PixelsPerMm());
    return true;
}

QSharedPointer<QPen> OfdGraphicsText::PenFromDrawParam(int which) const
{
    const QSharedPointer<OfdPageItem> object = GetPageItem();
    const QSharedPointer<OfdTypeColor> color = object ? object->GetDrawParamColor(which) : nullptr;
    if (!color)
        return nullptr;
    // The pen keeps the colour's Alpha as it is, clamped to 0..255, while BrushFromDrawParam turns
    // alphas under 10 into 255.
    auto pen = QSharedPointer<QPen>::create(DrawParamColor(*color, color->Alpha));
    pen->setWidthF(0.0);
    return pen;
}

QSharedPointer<QBrush> OfdGraphicsText::BrushFromDrawParam(int which) const
{
    const QSharedPointer<OfdPageItem> object = GetPageItem();
    const QSharedPointer<OfdTypeColor> color = object ? object->GetDrawParamColor(which) : nullptr;
    if (!color)
        return nullptr;
    // Near-zero alphas in documents mean opaque text.
    const int alpha = color->Alpha < 10 ? 255 : color->Alpha;
    return QSharedPointer<QBrush>::create(DrawParamColor(*color, alpha), Qt::SolidPattern);
}

QSharedPointer<QPen> OfdGraphicsText::PenFromColor(const OfdTypeColor &color, const OfdTypeColorSpace &colorSpace,
                                                   int factor) const
{
    return QSharedPointer<QPen>::create(ColorWithFactor(color, colorSpace, factor));
}

QSharedPointer<QBrush> OfdGraphicsText::BrushFromColor(const OfdTypeColor &color,
                                                       const OfdTypeColorSpace &colorSpace, int factor) const
{
    return QSharedPointer<QBrush>::create(ColorWithFactor(color, colorSpace, factor), Qt::SolidPattern);
}

bool OfdGraphicsText::HasAlphaAttribute() const
{
    return !GetPageItemAttribute(QStringLiteral("Alpha")).isEmpty();
}

int OfdGraphicsText::AlphaAttributeValue() const
{
    // Text that is not a number reads as 0 and so as opaque; " 300 " trims and parses to 300, then
    // is capped at 255.
    const int alpha = GetPageItemAttribute(QStringLiteral("Alpha")).trimmed().toInt();
    // Producers write 0 to 9 for opaque text.
    return alpha < 10 ? 255 : qMin(alpha, 255);
}

bool OfdGraphicsText::ApplyAlphaToPen(const QSharedPointer<QPen> &pen) const
{
    // The attribute's alpha replaces whatever alpha the colour had, including one already scaled
    // by ColorWithFactor.
    if (!pen || !HasAlphaAttribute())
        return false;
    QColor color = pen->color();
    color.setAlpha(AlphaAttributeValue());
    pen->setColor(color);
    return true;
}

bool OfdGraphicsText::ApplyAlphaToBrush(const QSharedPointer<QBrush> &brush) const
{
    if (!brush || !HasAlphaAttribute())
        return false;
    QColor color = brush->color();
    color.setAlpha(AlphaAttributeValue());
    brush->setColor(color);
    return true;
}

void OfdGraphicsText::PreparePaintPens()
{
    // Only ReleaseRenderCaches clears the flag, so the paint pens are built once per release.
    if (paintPensReady)
        return;
    // The paint pen is the fill colour, or black, passed through the gamma mapping, as a
    // zero-width cosmetic pen.
    const QColor color = MapColorThroughGamma(fillPen ? fillPen->color() : QColor(Qt::black));
    paintPen = QPen(color);
    paintPen.setWidthF(0.0);
    basePen = QPen(QColor(Qt::black));
    basePen.setWidthF(0.0);
    paintPensReady = true;
}

// ---- layout and bounds ----

void OfdGraphicsText::MeasureLayout()
{
    // The Boundary the item reported gives way to the measured bounds.
    if (measurePending) {
        // prepareGeometryChange runs only on the first measure after SetupUnmeasured, because the
        // reported rectangle moves from the Boundary to the measured bounds.
        prepareGeometryChange();
        measurePending = false;
    }
    // A measure pass right after ReleaseRenderCaches would otherwise run without pens or glyphs.
    RestoreRenderCaches();
    MeasurePaintDevice device;
    QPainter painter(&device);
    PaintContext context;
    context.firstPaint = firstPaintPending;
    // The first pass, a dirty layout or missing bounds each force the records and cached bounds to
    // be rebuilt.
    context.rebuild = firstPaintPending || layoutDirty || !cachedBounds;
    // measureOnly is true only while this pass runs, so PaintPass can tell a measure pass from a
    // real paint.
    measureOnly = true;
    PaintPass(&painter, context);
    measureOnly = false;
    // The painter is ended before the flags are cleared and the signal is sent.
    painter.end();
    layoutDirty = false;
    if (firstPaintPending) {
        firstPaintPending = false;
        // The signal is sent once, after the first measure pass; firstPaintPending stays false
        // after that.
        emit signalFirstPaintOver(this);
    }
}

void OfdGraphicsText::EnsureMeasured() const
{
    // const_cast lets const readers of the characters run the measure pass on demand.
    if (measurePending)
        const_cast<OfdGraphicsText *>(this)->MeasureLayout();
}

QRectF OfdGraphicsText::boundingRect() const
{
    // A measure runs only when the bounds are gone and no measure is pending; while one is
    // pending, the Boundary with a positive area is returned, and otherwise an empty rectangle.
    if (!cachedBounds && !measurePending)
        const_cast<OfdGraphicsText *>(this)->MeasureLayout();
    if (cachedBounds)
        return *cachedBounds;
    QRectF boundary;
    if (GetBoundary(boundary) && boundary.width() > 0 && boundary.height() > 0)
        return boundary;
    return QRectF(0, 0, 0, 0);
}

// ---- edit hooks ----

void OfdGraphicsText::AddEditCharInfo(const QSharedPointer<EditCharShowInfo> &info)
{
    // The list is created on the first edit record.
    if (!editCharInfos)
        editCharInfos = EditCharShowListPtr::create();
    SetCharShowInfo(editCharInfos, info);
    DropCachedBounds();
    layoutDirty = true;
    update();
}

void OfdGraphicsText::RemoveEditCharInfo(int charIndex)
{
    if (!editCharInfos)
        return;
    RemoveCharShowInfo(editCharInfos, charIndex);
    // Without records the text is painted as the page has it, by the same path as before
    // any edit, so an undone edit leaves the very pixels it found.
    if (editCharInfos->isEmpty())
        editCharInfos.reset();
    // Dropping the bounds and setting layoutDirty makes the next pass rebuild the records without
    // this one.
    DropCachedBounds();
    layoutDirty = true;
    update();
}

QSharedPointer<OfdGraphicsTextInfo> OfdGraphicsText::ResizeEditChar(const QSharedPointer<EditCharShowInfo> &info)
{
    if (!info)
        return nullptr;
    if (!editCharInfos)
        editCharInfos = EditCharShowListPtr::create();
    SetCharShowInfo(editCharInfos, info);
    // The records must be measured again under the new record, not reused from the last pass.
    DropCachedBounds();
    layoutDirty = true;
    // Unlike AddEditCharInfo, the measure runs at once, so the record looked up next already
    // reflects the new size.
    MeasureLayout();
    return charList.FindByCharIndex(info->GetCharIndex());
}
