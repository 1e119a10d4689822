/*
 * Represents a character that is already on the page while its block is being edited. Create
 * copies the character's code point, position, box, colour and fonts from the page text info, and
 * scales the font by the text's CTM scale. Draw, OnDelete and UpdateShow paint nothing themselves:
 * they build display records with MakeShowInfo and hand them to the OfdGraphicsText item reached
 * through textInfo. lastShowInfo holds the last record pushed, so Draw can skip repeats and
 * UpdateShow can push it again or drop the override for this char index. SetFontSize asks the item
 * to resize the character and takes the box it returns.
 */
#include "edit/EditCharInfoExist.h"

#include "core/OfdUnits.h"
#include "edit/EditLog.h"
#include "itemedit/EditCharShowInfo.h"
#include "render/OfdGraphicsText.h"
#include "render/OfdGraphicsTextInfo.h"

#include <algorithm>

namespace {

// A font scaled by the text object's CTM, taken from its millimetre size so that a
// pixel-sized font (point size -1) scales too.
QFont ScaledFont(QFont font, double scale)
{
    // A pixel-sized font reports a point size of -1, so its points come from its millimetre size
    // instead. For example, a 10 pt font with scale 1.5 becomes 15 pt.
    const double points = font.pixelSize() > 0 ? MmToPt(FontSizeMm(font)) : font.pointSizeF();
    // A font with no pixel size and no positive point size is returned unscaled.
    if (points > 0)
        font.setPointSizeF(points * scale);
    return font;
}

// Only boldness is compared: any weight above Medium counts as heavy, so two different heavy
// weights compare equal.
bool IsHeavy(const QFont &font)
{
    return font.weight() > QFont::Medium;
}

} // namespace

QSharedPointer<EditCharShowInfo> EditCharInfoExist::MakeShowInfo() const
{
    auto record = QSharedPointer<EditCharShowInfo>::create();
    const QSharedPointer<OfdGraphicsTextInfo> page = GetTextInfo();
    // Without text info the record keeps its default char index and offset.
    if (page) {
        record->SetCharIndex(page->charIndex);
        // The offset is the current absolute position minus the page position, so a character that
        // has not moved has offset (0, 0).
        const QPointF offset = GetAbsolutePos() - page->sceneRect.topLeft();
        record->SetOffset(offset.x(), offset.y());
    }
    record->SetColor(GetColor());
    record->SetFont(GetFont());
    record->SetPageFont(GetPageFont());
    record->SetCtmScale(GetCtmScale());
    record->SetEmbeddedFont(IsEmbeddedFont());
    return record;
}

QSharedPointer<EditCharInfo> EditCharInfoExist::Create(const QSharedPointer<OfdGraphicsTextInfo> &textInfo)
{
    // A null text info gives an empty pointer after a warning.
    if (!textInfo) {
        qCWarning(lcEdit) << "[EditCharInfoExist::Create] no page character";
        return {};
    }
    QSharedPointer<EditCharInfoExist> c(new EditCharInfoExist);
    // The object gets a weak reference to its own shared pointer; Clone does the same for each
    // copy.
    c->SetWeakSelf(c);
    c->textInfo = textInfo;
    // One code point: a character outside the BMP keeps both halves of its pair.
    c->code = textInfo->text.isEmpty() ? 0 : textInfo->text.toUcs4().value(0);
    c->embeddedFont = textInfo->embeddedGlyph;
    const QRectF rect = textInfo->sceneRect;
    c->SetPos(rect.x(), rect.y());
    // The box truncates the scene rect to whole units, so a rect 10.7 wide gives a box 10 wide.
    c->SetBoxSize(int(rect.width()), int(rect.height()));
    const double scale = textInfo->TextCtmScale();
    QFont font = textInfo->GetFont();
    // pageFont keeps the unscaled page font, which DiffersFromPage compares against.
    c->pageFont = font;
    // When the text is unscaled, ctmScale stays at its default of 1.0 and the font is used as it
    // is.
    if (scale != 1.0) {
        c->ctmScale = scale;
        font = ScaledFont(font, scale);
    }
    c->SetFont(font);
    c->SetColor(textInfo->GetTextColor());
    return c;
}

QSharedPointer<EditCharInfo> EditCharInfoExist::Clone() const
{
    QSharedPointer<EditCharInfoExist> copy(new EditCharInfoExist);
    copy->embeddedFont = embeddedFont;
    copy->ctmScale = ctmScale;
    copy->pageFont = pageFont;
    // textInfo is shared, so the copy and the source both refer to the same page character.
    copy->textInfo = textInfo;
    // The copy gets its own clone of the last record, so its later Draw calls compare against that
    // clone.
    if (lastShowInfo)
        copy->lastShowInfo = lastShowInfo->Clone();
    copy->CopyFrom(*this);
    // Set after CopyFrom so that the copy's weak self refers to the copy.
    copy->SetWeakSelf(copy);
    return copy;
}

OfdGraphicsText *EditCharInfoExist::GetGraphicsText(const char *caller) const
{
    if (!textInfo) {
        qCWarning(lcEdit).noquote() << "EditCharInfoExist::GetGraphicsText -" << caller << "textInfo is null";
        return nullptr;
    }
    // Null when the page's text item no longer exists or is not an OfdGraphicsText.
    auto *item = qobject_cast<OfdGraphicsText *>(textInfo->textItem.data());
    if (!item) {
        qCWarning(lcEdit).noquote() << "EditCharInfoExist::GetGraphicsText -" << caller
                                    << QStringLiteral("stale GraphicsText, charIndex=%1").arg(textInfo->charIndex);
    }
    return item;
}

bool EditCharInfoExist::DiffersFromPage() const
{
    // Without text info there is nothing to compare against, so the character counts as unchanged.
    if (!textInfo)
        return false;
    if (GetAbsolutePos() != textInfo->sceneRect.topLeft())
        return true;
    if (color != textInfo->GetTextColor())
        return true;
    // This catches a page font that has changed since Create stored pageFont.
    if (textInfo->GetFont() != pageFont)
        return true;
    // Size alone does not count as a difference: only family, style name, italic and heaviness are
    // compared.
    return font.family() != pageFont.family() || font.styleName() != pageFont.styleName()
        || font.italic() != pageFont.italic() || IsHeavy(font) != IsHeavy(pageFont);
}

void EditCharInfoExist::Draw(QPainter *)
{
    // A character that was never edited and never pushed needs no record. Once a record has been
    // pushed, later states are still pushed, even a return to the page look.
    if (!lastShowInfo && !DiffersFromPage())
        return;
    const QSharedPointer<EditCharShowInfo> record = MakeShowInfo();
    // A record equal to the last one pushed is not sent again.
    if (lastShowInfo && lastShowInfo->Equals(*record))
        return;
    OfdGraphicsText *item = GetGraphicsText("Draw");
    if (!item)
        return;
    // lastShowInfo changes only when an item exists to receive the record.
    lastShowInfo = record;
    item->AddEditCharInfo(record);
}

void EditCharInfoExist::OnDelete()
{
    OfdGraphicsText *item = GetGraphicsText("OnDelete");
    if (!item)
        return;
    // A hidden record is pushed instead of the override being removed, so the page stops drawing
    // the character. lastShowInfo is left as it is.
    const QSharedPointer<EditCharShowInfo> record = MakeShowInfo();
    record->SetVisible(false);
    item->AddEditCharInfo(record);
}

void EditCharInfoExist::UpdateShow()
{
    OfdGraphicsText *item = GetGraphicsText("UpdateShow");
    if (!item)
        return;
    // Pushes the last record again. With no record, it removes any override for this char index so
    // the page draws its own glyph. textInfo is non-null here because an item was found through
    // it.
    if (lastShowInfo)
        item->AddEditCharInfo(lastShowInfo);
    else
        item->RemoveEditCharInfo(textInfo->charIndex);
}

QFont EditCharInfoExist::GetFont() const
{
    // With useItemFont set, the item's scaled font wins; the stored font is the fallback when the
    // item is gone.
    if (!useItemFont)
        return font;
    OfdGraphicsText *item = GetGraphicsText("GetFont");
    return item ? item->GetScaledFont() : font;
}

QSharedPointer<OfdTypeFont> EditCharInfoExist::GetEmbeddedFontRef() const
{
    // Only characters with an embedded font return the item's font resource; all others return an
    // empty pointer.
    if (!embeddedFont)
        return {};
    OfdGraphicsText *item = GetGraphicsText("GetEmbeddedFontRef");
    return item ? item->GetFontResource() : QSharedPointer<OfdTypeFont>();
}

void EditCharInfoExist::SetFontSize(double points)
{
    // Sizes are clamped to 1..500 points, so a request for 600 gives 500.
    font.setPointSizeF(qBound(1.0, points, 500.0));
    // Cached measures depend on the font, so they are dropped after it changes.
    ForgetMeasures();
    OfdGraphicsText *item = GetGraphicsText("SetFontSize");
    if (!item)
        return;
    // The item resizes the character from the new record and returns text info whose rect becomes
    // the new box. Without an item, only the font changes.
    const QSharedPointer<OfdGraphicsTextInfo> page = item->ResizeEditChar(MakeShowInfo());
    if (page)
        SetBoxSize(int(page->sceneRect.width()), int(page->sceneRect.height()));
}

float EditCharInfoExist::GetWidth() const
{
    return float(boxWidth);
}

float EditCharInfoExist::GetLineHeight() const
{
    const FontMeasures &metrics = Measures();
    // A font height of zero would divide by zero, so the box height is returned instead.
    if (metrics.height == 0)
        return float(boxHeight);
    // Scales the box height by line spacing over font height and never goes below the box height.
    // For example, box 20, spacing 18 and height 15 give 24.
    return float(std::max(boxHeight * metrics.lineSpacing / metrics.height, double(boxHeight)));
}
