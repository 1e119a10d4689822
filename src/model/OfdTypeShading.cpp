/*
 * Holds what every shading has in common: the Extend mode, the list of colour segments, and
 * helpers that turn them into Qt gradient stops. Subclasses call Parse to read the segments, then
 * build their gradient and call AddStops, which colours each stop with SegmentColor through the
 * owner. Channel and ReadPoint turn possibly malformed numbers into safe defaults.
 */
#include "OfdTypeShading.h"

#include "OfdPageItem.h"
#include "OfdTypeColorSpace.h"

#include "core/OfdValueReaders.h"
#include "core/OfdXmlVocabulary.h"
#include "core/XmlNode.h"

#include <algorithm>
#include <cmath>

namespace {

int ClampedAlpha(int alpha)
{
    return std::clamp(alpha, 0, 255);
}

QSharedPointer<ShadingSegment> ReadSegment(const XmlNodePtr &element)
{
    auto segment = QSharedPointer<ShadingSegment>::create();
    // A missing Position gives 0, ColorSpace 0 and Alpha opaque.
    segment->Position = element->GetAttributeDouble(OfdXmlVocabulary::Position, 0);
    segment->ColorSpace = element->GetAttributeInt(OfdXmlVocabulary::ColorSpace, 0);
    segment->Alpha = ClampedAlpha(element->GetAttributeInt(OfdXmlVocabulary::Alpha, 255));
    const QString value = element->GetAttribute(OfdXmlVocabulary::Value);
    // A Value on the Segment itself wins; the Color child is read only when that attribute is
    // empty.
    if (!value.isEmpty()) {
        ParseFloatList(value, segment->Value);
        return segment;
    }
    const XmlNodePtr color = element->GetChild(QStringLiteral("Color"));
    if (!color)
        return segment;
    // The child's colour space replaces the segment's only when the attribute is actually written.
    if (!color->GetAttribute(OfdXmlVocabulary::ColorSpace).isEmpty())
        segment->ColorSpace = color->GetAttributeInt(OfdXmlVocabulary::ColorSpace, 0);
    // -1 marks a missing attribute. Any negative alpha written in the file is ignored the same
    // way.
    const int alpha = color->GetAttributeInt(OfdXmlVocabulary::Alpha, -1);
    if (alpha >= 0)
        segment->Alpha = ClampedAlpha(alpha);
    ParseFloatList(color->GetAttribute(OfdXmlVocabulary::Value), segment->Value);
    return segment;
}

} // namespace

void OfdTypeShading::Parse(const QSharedPointer<XmlNode> &element)
{
    if (!element)
        return;
    const QString extend = element->GetAttribute(OfdXmlVocabulary::Extend);
    // Only the exact words "Repeat" and "Reflect" are recognised; anything else, a missing
    // attribute included, means Pad.
    if (extend == QLatin1String("Repeat"))
        ExtendMode = Repeat;
    else if (extend == QLatin1String("Reflect"))
        ExtendMode = Reflect;
    else
        ExtendMode = Pad;
    for (const XmlNodePtr &child : element->GetChildren()) {
        // Segments are appended in document order, and only "Segment" children count.
        if (child && child->GetName() == OfdXmlVocabulary::Segment)
            Segments.append(ReadSegment(child));
    }
}

QColor OfdTypeShading::SegmentColor(const ShadingSegment &segment, const QSharedPointer<OfdPageItem> &owner)
{
    if (owner) {
        // The colour space is looked up by the segment's ColorSpace number, 0 when none was
        // written. Its Type string picks the conversion.
        if (const QSharedPointer<OfdTypeColorSpace> colorSpace = owner->GetColorSpace(segment.ColorSpace))
            return ColorFromCmykOrGray(segment.Value, colorSpace->Type, segment.Alpha);
    }
    // Without an owner colour space, fewer than three components give black at the segment's
    // alpha.
    if (segment.Value.size() < 3)
        return QColor(0, 0, 0, segment.Alpha);
    return QColor(Channel(segment.Value, 0), Channel(segment.Value, 1), Channel(segment.Value, 2), segment.Alpha);
}

QPointF OfdTypeShading::ReadPoint(const QSharedPointer<XmlNode> &element, const QString &name)
{
    // Attribute values reach us with their white space already turned into blanks.
    QVector<double> numbers;
    ParseNumberListInto(element->GetAttribute(name), numbers);
    // "3 4" gives (3, 4), "5" gives (5, 0), and any number after the second is dropped.
    numbers.resize(2);
    return QPointF(numbers.at(0), numbers.at(1));
}

// QColor rejects channels outside 0..255; NaN must not reach the int conversion.
int OfdTypeShading::Channel(const QVector<float> &value, int index)
{
    if (index >= value.size() || std::isnan(value.at(index)))
        return 0;
    // 300.7 gives 255, 12.9 gives 12 and -3 gives 0.
    return static_cast<int>(std::clamp(value.at(index), 0.0f, 255.0f));
}

QGradient::Spread OfdTypeShading::Spread() const
{
    // An ExtendMode outside the enum also pads.
    switch (ExtendMode) {
    case Repeat:
        return QGradient::RepeatSpread;
    case Reflect:
        return QGradient::ReflectSpread;
    default:
        return QGradient::PadSpread;
    }
}

void OfdTypeShading::AddStops(QGradient &gradient, const QSharedPointer<OfdPageItem> &owner) const
{
    for (const QSharedPointer<ShadingSegment> &segment : Segments) {
        // Qt drops stops outside 0..1 anyway, but with a warning per stop and paint.
        if (segment->Position >= 0 && segment->Position <= 1)
            gradient.setColorAt(segment->Position, SegmentColor(*segment, owner));
    }
}
