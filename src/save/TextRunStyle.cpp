/*
 * Decides where edited text splits into runs and builds what a run carries. Fonts compare by
 * family, a weight threshold for bold, any non-normal style as slanted, and size within a
 * hundredth of a point; character styles add visibility, colour, embedding and CTM scale. A
 * CGTransform is cut down to the glyphs of one run.
 */
#include "save/TextRunStyle.h"

#include "core/OfdUnits.h"
#include "itemedit/EditCharShowInfo.h"
#include "model/OfdTypeFont.h"

#include <QFont>
#include <QStringList>

namespace {

// A hundredth of a point.
const double SizeToleranceMm = 0.01 * 25.4 / 72;

bool IsBold(const QFont &font)
{
    // DemiBold and heavier count as bold; Medium itself does not.
    return font.weight() > QFont::Medium;
}

bool IsSlanted(const QFont &font)
{
    // Italic and oblique both count as slanted.
    return font.style() != QFont::StyleNormal;
}

} // namespace

bool IsSameQFont(const QFont &first, const QFont &second)
{
    return first.family() == second.family() && IsBold(first) == IsBold(second)
        && IsSlanted(first) == IsSlanted(second)
        && qAbs(FontSizeMm(first) - FontSizeMm(second)) <= SizeToleranceMm;
}

bool IsSameCharStyle(const QSharedPointer<EditCharShowInfo> &first, const QSharedPointer<EditCharShowInfo> &second)
{
    if (!first || !second)
        return !first && !second;
    // An invisible character matches nothing, not even another invisible one.
    if (!first->IsVisible() || !second->IsVisible())
        return false;
    return IsSameQFont(first->GetFont(), second->GetFont()) && first->GetColor() == second->GetColor()
        && first->IsEmbeddedFont() == second->IsEmbeddedFont() && first->GetCtmScale() == second->GetCtmScale();
}

QSharedPointer<OfdTypeFont> FontRecordFromQFont(const QFont &font)
{
    auto record = QSharedPointer<OfdTypeFont>::create();
    record->FamilyName = font.family();
    record->FontName = font.family();
    record->Bold = IsBold(font);
    record->Italic = IsSlanted(font);
    return record;
}

XmlNodePtr SliceCGTransform(const XmlNodePtr &transform, int from, int count)
{
    if (count <= 0 || !transform)
        return XmlNodePtr();
    const int position = transform->GetAttributeInt(QStringLiteral("CodePosition"), 0);
    const int covered = transform->GetAttributeInt(QStringLiteral("CodeCount"), 0);
    // No overlap between [position, position + covered) and [from, from + count) gives null.
    if (from >= position + covered || position >= from + count)
        return XmlNodePtr();
    const XmlNodePtr glyphs = transform->GetChild(QStringLiteral("Glyphs"));
    if (!glyphs)
        return XmlNodePtr();
    const QStringList all = glyphs->GetText().simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // E.g. CodePosition 2 and CodeCount 4 with a run from 3 of count 5 give low 3 and high 6, so
    // list items 1 to 3 are kept and the slice's CodePosition becomes 0.
    const int low = qMax(position, from);
    const int high = qMin(from + count, position + covered);
    const QStringList taken = all.mid(low - position, high - low);
    if (taken.isEmpty())
        return XmlNodePtr();
    // Cloned, so the source element keeps its full glyph list.
    const XmlNodePtr slice = transform->DeepClone();
    slice->SetAttributeInt(QStringLiteral("CodePosition"), low - from);
    slice->SetAttributeInt(QStringLiteral("CodeCount"), taken.size());
    slice->SetAttributeInt(QStringLiteral("GlyphCount"), taken.size());
    slice->GetChild(QStringLiteral("Glyphs"))->SetText(taken.join(QLatin1Char(' ')));
    return slice;
}
