// The text writers of EditPageReader: edited text objects cut into runs of characters
// shown alike, and the characters typed on a page written as new text objects.

#include "save/EditPageReader.h"

#include "core/OfdUnits.h"
#include "core/OfdValueReaders.h"
#include "save/EditPageTarget.h"
#include "edit/EditCharInfo.h"
#include "edit/EditCharInfoExist.h"
#include "edit/EditCharInfoNew.h"
#include "fonts/FreeTypeFace.h"
#include "itemedit/EditCharShowInfo.h"
#include "model/OfdTypeCTM.h"
#include "model/OfdPageItemText.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeTextCode.h"
#include "model/OfdTypeTextCodeList.h"
#include "render/OfdGraphicsText.h"
#include "render/OfdGraphicsTextInfo.h"
#include "save/SaveLog.h"
#include "save/TextRunStyle.h"
#include "view/PageObjectIndex.h"

#include <QFontMetricsF>
#include <QStringList>

#include <limits>
#include <optional>

using CharShowLookup = QHash<int, QSharedPointer<EditCharShowInfo>>;

// The edited text object being replaced by its runs.
struct EditPageReader::TextRunSource
{
    // Without its TextCode and CGTransform children; each run is a copy of it.
    XmlNodePtr element;
    XmlNodeList transforms;
    // The edited characters by text-object index, the first record of an index winning.
    CharShowLookup edits;
    QRectF boundary;
    // Text-object millimetres to Boundary millimetres; the identity without a CTM.
    QTransform ctm;
    // Given to the first run written, so references to the object still find text.
    QString freeId;
};

// Characters start .. end - 1 of one TextCode; base is the text-object index of its first.
struct EditPageReader::TextRun
{
    OfdTypeTextCode &code;
    int start;
    int end;
    int base;
};

namespace {

const QString TextCodeName = QStringLiteral("TextCode");
const QString CGTransformName = QStringLiteral("CGTransform");
const QString BoundaryName = QStringLiteral("Boundary");
const QString CtmName = QStringLiteral("CTM");
const QString FontName = QStringLiteral("Font");
const QString SizeName = QStringLiteral("Size");
// Steps below this are rounding, not a move.
const double NoStep = 1e-6;
// Sizes follow the editor's clamp of 1 point at the least.
const double MinFontSizeMm = 1.0 * 25.4 / 72;

CharShowLookup MakeLookup(const EditCharShowListPtr &chars)
{
    CharShowLookup lookup;
    for (const QSharedPointer<EditCharShowInfo> &record : *chars) {
        if (record && !lookup.contains(record->GetCharIndex()))
            lookup.insert(record->GetCharIndex(), record);
    }
    return lookup;
}

QString CodePointText(uint code)
{
    const char32_t point = code;
    return QString::fromUcs4(&point, 1);
}

QString RunText(OfdTypeTextCode &code, int start, int end)
{
    QString text;
    for (int index = start; index < end; ++index)
        text += CodePointText(code.CharAt(index));
    return text;
}

QString StepsText(const QVector<double> &steps)
{
    QStringList texts;
    for (double step : steps)
        texts << QString::number(step, 'f', 4);
    return texts.join(QLatin1Char(' '));
}

// DeltaX from the x steps between neighbours; DeltaY only when the characters leave
// their baseline.
void WriteSteps(const XmlNodePtr &textCode, const QVector<double> &xSteps, const QVector<QPointF> &positions)
{
    if (positions.size() < 2)
        return;
    QVector<double> ySteps;
    bool moves = false;
    for (int index = 1; index < positions.size(); ++index) {
        ySteps << positions.at(index).y() - positions.at(index - 1).y();
        moves = moves || qAbs(ySteps.last()) > NoStep;
    }
    textCode->SetAttribute(QStringLiteral("DeltaX"), StepsText(xSteps));
    if (moves)
        textCode->SetAttribute(QStringLiteral("DeltaY"), StepsText(ySteps));
}

QVector<double> XSteps(const QVector<QPointF> &positions)
{
    QVector<double> steps;
    for (int index = 1; index < positions.size(); ++index)
        steps << positions.at(index).x() - positions.at(index - 1).x();
    return steps;
}

// The TextCode of an edited or typed run: Y, then X only when the first character is not
// the leftmost, then the steps.
void AppendRunTextCode(const XmlNodePtr &element, const QPointF &first, const QString &text,
                       const QVector<double> &xSteps, const QVector<QPointF> &positions)
{
    const XmlNodePtr textCode = element->CreateChild(TextCodeName);
    textCode->SetAttributeDouble(QStringLiteral("Y"), -1, first.y());
    if (first.x() > NoStep)
        textCode->SetAttributeDouble(QStringLiteral("X"), -1, first.x());
    WriteSteps(textCode, xSteps, positions);
    textCode->SetText(text);
}

void AppendGlyphTransforms(const XmlNodePtr &element, const XmlNodeList &transforms, int from, int count)
{
    for (const XmlNodePtr &transform : transforms) {
        if (const XmlNodePtr slice = SliceCGTransform(transform, from, count))
            element->AppendChild(slice);
    }
}

// The box of characters standing at these positions (their baselines), each as wide as
// its advance.
QRectF RunBox(const QVector<QPointF> &positions, const QVector<double> &advances, double ascent, double lineHeight)
{
    double minX = std::numeric_limits<double>::max();
    double minY = minX;
    double maxX = std::numeric_limits<double>::lowest();
    double maxY = maxX;
    for (int index = 0; index < positions.size(); ++index) {
        const QPointF &position = positions.at(index);
        minX = qMin(minX, position.x());
        minY = qMin(minY, position.y());
        maxY = qMax(maxY, position.y());
        maxX = qMax(maxX, position.x() + advances.at(index));
    }
    return QRectF(minX, minY - ascent, maxX - minX, maxY - minY + lineHeight);
}

// The linear part of the transform, undone; the identity when it cannot be.
QTransform InverseLinear(const QTransform &transform)
{
    bool invertible = false;
    const QTransform linear(transform.m11(), transform.m12(), transform.m21(), transform.m22(), 0, 0);
    const QTransform inverse = linear.inverted(&invertible);
    return invertible ? inverse : QTransform();
}

// Advance of a character in a face at a size in pixels, in millimetres; 0 when the face
// has no glyph for it.
double GlyphAdvanceMm(FreeTypeFace &face, uint code, double sizePx)
{
    const int glyph = face.GetGlyphIndex(code);
    return glyph > 0 ? double(face.GetGlyphOutline(uint(glyph), float(sizePx)).advance) * MmPerPixel() : 0;
}

bool LoadEmbeddedFace(const QSharedPointer<OfdTypeFont> &font, FreeTypeFace &face)
{
    return font && !font->FontBytes.isEmpty() && face.LoadFromData(font->FontBytes);
}

// The existing character whose embedded font a typed character continues; null for none.
QSharedPointer<EditCharInfo> RefCharOf(const QSharedPointer<EditCharInfo> &character)
{
    const auto typed = character.dynamicCast<EditCharInfoNew>();
    return typed ? typed->GetRefChar() : QSharedPointer<EditCharInfo>();
}

// Where the save writes the character's glyph origin on the page (mm): its origin in the
// text object moved by its own edit record, the one the edited run is written from. The
// character's position in the editor is not asked: a typed character may refer to an earlier
// copy of it (undo snapshots copy characters) that did not follow later moves. Null without
// a text object.
std::optional<QPointF> GlyphOrigin(const QSharedPointer<EditCharInfo> &character, const PageObjectIndex *index)
{
    const auto existing = character.dynamicCast<EditCharInfoExist>();
    const QSharedPointer<OfdGraphicsTextInfo> info = existing ? existing->GetTextInfo() : nullptr;
    OfdGraphicsText *item = info ? info->GetGraphicsTextPtr() : nullptr;
    const OfdPageItemText *text = item ? item->GetTextObject() : nullptr;
    uint code = 0;
    double x = 0;
    double y = 0;
    if (!text || !text->TextCodes || !text->TextCodes->GetCharInfo(info->charIndex, code, x, y))
        return std::nullopt;
    const QPointF origin = text->Boundary.topLeft() + text->CTM.MmMatrix().map(QPointF(x, y));
    const EditCharShowListPtr edits = index ? index->FindText(text->ID) : EditCharShowListPtr();
    const QSharedPointer<EditCharShowInfo> record = edits ? FindCharShowInfo(edits, info->charIndex) : nullptr;
    return record ? origin + QPointF(record->GetOffsetX(), record->GetOffsetY()) * MmPerPixel() : origin;
}

// Line breaks and other controls are no characters of a TextCode: a reader drops them.
bool IsWritable(const QSharedPointer<EditCharInfo> &character)
{
    return character && character->GetCharCode() >= 0x20 && character->GetCharCode() != 0x7F;
}

// The text codes as a reader places them: codes without advances get the default ones,
// which the runs then write out. Every character is kept, however many there are.
void ReadTextCodes(const XmlNodePtr &element, OfdTypeTextCodeList &codes)
{
    for (const XmlNodePtr &codeElement : element->GetChildrenByName(TextCodeName)) {
        auto code = QSharedPointer<OfdTypeTextCode>::create();
        code->Parse(codeElement);
        codes.Items.append(code);
    }
    if (element->GetAttributeInt(QStringLiteral("ReadDirection"), 0) == 0
        && element->GetAttributeInt(QStringLiteral("CharDirection"), 0) == 0)
        codes.ApplyDefaultAdvances(element->GetAttributeDouble(SizeName, 0));
}

} // namespace

void EditPageReader::SaveTextObject(const XmlNodePtr &element, const EditCharShowListPtr &chars)
{
    // An unedited text object keeps what the page import renumbered.
    if (chars && !chars->isEmpty())
        WriteEditedText(element, chars);
}

void EditPageReader::WriteEditedText(const XmlNodePtr &element, const EditCharShowListPtr &chars)
{
    // Checked before anything is taken out, so a text object that cannot take runs stays whole.
    if (!element->GetParent()) {
        qCWarning(lcSave) << "[EditPageReader::WriteEditedText] nodeTextObject has no parent, skip";
        return;
    }
    TextRunSource source;
    source.element = element;
    source.edits = MakeLookup(chars);
    source.freeId = element->GetAttribute(QStringLiteral("ID"));
    source.boundary = ParseRect(element->GetAttribute(BoundaryName));
    OfdTypeCTM ctm;
    if (ParseDoubleList(element->GetAttribute(CtmName), ctm))
        source.ctm = ctm.MmMatrix();
    OfdTypeTextCodeList codes;
    ReadTextCodes(element, codes);
    element->RemoveChildren(TextCodeName);
    source.transforms = element->GetChildrenByName(CGTransformName);
    element->RemoveChildren(CGTransformName);
    int base = 0;
    for (const QSharedPointer<OfdTypeTextCode> &textCode : codes.Items) {
        OfdTypeTextCode &code = *textCode;
        const int count = code.GetLength();
        for (int start = 0; start < count;) {
            const QSharedPointer<EditCharShowInfo> first = source.edits.value(base + start);
            int end = start + 1;
            while (end < count && IsSameCharStyle(first, source.edits.value(base + end)))
                ++end;
            const TextRun run{code, start, end, base};
            if (first)
                EmitEditedRun(source, run);
            else
                EmitUneditedRun(source, run);
            start = end;
        }
        base += count;
    }
    element->RemoveFromParent();
}

XmlNodePtr EditPageReader::InsertRunElement(TextRunSource &source)
{
    const XmlNodePtr run = source.element->DeepClone();
    source.element->GetParent()->InsertChild(source.element, run);
    if (source.freeId.isEmpty()) {
        run->SetAttributeInt(QStringLiteral("ID"), target->NextId());
    } else {
        run->SetAttribute(QStringLiteral("ID"), source.freeId);
        source.freeId.clear();
    }
    return run;
}

void EditPageReader::EmitUneditedRun(TextRunSource &source, const TextRun &run)
{
    // Same Boundary and CTM as the source, so its clips still fit.
    const XmlNodePtr element = InsertRunElement(source);
    QVector<QPointF> positions;
    for (int index = run.start; index < run.end; ++index)
        positions << run.code.GetCharPosition(index);
    const XmlNodePtr textCode = element->CreateChild(TextCodeName);
    textCode->SetAttributeDouble(QStringLiteral("X"), -1, positions.first().x());
    textCode->SetAttributeDouble(QStringLiteral("Y"), -1, positions.first().y());
    WriteSteps(textCode, XSteps(positions), positions);
    textCode->SetText(RunText(run.code, run.start, run.end));
    AppendGlyphTransforms(element, source.transforms, run.base + run.start, run.end - run.start);
}

void EditPageReader::EmitEditedRun(TextRunSource &source, const TextRun &run)
{
    const QSharedPointer<EditCharShowInfo> first = source.edits.value(run.base + run.start);
    if (!first->IsVisible())
        return;
    // Measured in the text object's own millimetres: the shown font carries the CTM scale.
    const double mm = MmPerPixel();
    const double ctmScale = first->GetCtmScale() > 0 ? first->GetCtmScale() : 1.0;
    const QFont font = first->GetFont();
    const QFontMetricsF metrics(font);
    const double ascent = metrics.ascent() * mm / ctmScale;
    const double lineHeight = qMax(metrics.height() * mm, 1.0) / ctmScale;
    // Offsets are page moves; the text object's units may be scaled or turned.
    const QTransform pageToText = InverseLinear(source.ctm);
    QVector<QPointF> positions;
    QVector<double> advances;
    for (int index = run.start; index < run.end; ++index) {
        QPointF position = run.code.GetCharPosition(index);
        if (const QSharedPointer<EditCharShowInfo> edit = source.edits.value(run.base + index))
            position += pageToText.map(QPointF(edit->GetOffsetX() * mm, edit->GetOffsetY() * mm));
        positions << position;
        advances << qMax(metrics.horizontalAdvance(CodePointText(run.code.CharAt(index))) * mm, 1.0) / ctmScale;
    }
    const QRectF textBox = RunBox(positions, advances, ascent, lineHeight);
    const QRectF placed = source.ctm.mapRect(textBox);
    const XmlNodePtr element = InsertRunElement(source);
    // Clips belong to the source's placement, which the run no longer has.
    element->RemoveChildren(QStringLiteral("Clips"));
    const double size = first->GetPageFontSize();
    if (size > 0)
        element->SetAttributeDouble(SizeName, -1, size);
    element->SetAttribute(BoundaryName, RectText(placed.translated(source.boundary.topLeft())));
    // The source's scale and turn stay; the run's box starts at its Boundary.
    const QPointF shift = source.ctm.map(textBox.topLeft()) - placed.topLeft();
    const QTransform runCtm(source.ctm.m11(), source.ctm.m12(), source.ctm.m21(), source.ctm.m22(), shift.x(),
                            shift.y());
    if (runCtm.isIdentity())
        element->RemoveAttribute(CtmName);
    else
        element->SetAttribute(CtmName, CtmText(runCtm, 0, 0));
    if (!first->IsEmbeddedFont())
        element->SetAttributeInt(FontName, target->AddFont(FontRecordFromQFont(font)));
    WriteFillColor(element, first->GetColor());
    QVector<QPointF> local;
    for (const QPointF &position : qAsConst(positions))
        local << position - textBox.topLeft();
    AppendRunTextCode(element, local.first(), RunText(run.code, run.start, run.end), XSteps(local), local);
    // Glyph indexes belong to the embedded font.
    if (first->IsEmbeddedFont())
        AppendGlyphTransforms(element, source.transforms, run.base + run.start, run.end - run.start);
}

void EditPageReader::WriteNewChars(const XmlNodePtr &page, const NewCharList &chars, const PageObjectIndex *index)
{
    NewCharList writable;
    for (const QSharedPointer<EditCharInfo> &character : chars) {
        if (IsWritable(character))
            writable << character;
    }
    if (writable.isEmpty())
        return;
    const XmlNodePtr layer = GetBodyLayer(page);
    const double mm = MmPerPixel();
    for (int start = 0; start < writable.size();) {
        const QSharedPointer<EditCharInfo> &first = writable.at(start);
        const QFont font = first->GetFont();
        const QColor color = first->GetColor();
        const double y = PxToMm(first->GetAbsolutePos()).y();
        const double lineHeight = qMax(QFontMetricsF(font).height() * mm, 1.0);
        int end = start + 1;
        while (end < writable.size()) {
            const QSharedPointer<EditCharInfo> &next = writable.at(end);
            if (!IsSameQFont(next->GetFont(), font) || next->GetColor() != color
                || qAbs(PxToMm(next->GetAbsolutePos()).y() - y) > 0.5 * lineHeight)
                break;
            ++end;
        }
        WriteNewCharRun(layer, writable, start, end, index);
        start = end;
    }
}

void EditPageReader::WriteNewCharRun(const XmlNodePtr &layer, const NewCharList &chars, int start, int end,
                                     const PageObjectIndex *index)
{
    const QSharedPointer<EditCharInfo> &first = chars.at(start);
    const QFont font = first->GetFont();
    const QFontMetricsF metrics(font);
    const double mm = MmPerPixel();
    const double ascent = metrics.ascent() * mm;
    const double sizeMm = qMax(FontSizeMm(font), MinFontSizeMm);
    QVector<QPointF> positions;
    QString text;
    for (int index = start; index < end; ++index) {
        positions << PxToMm(chars.at(index)->GetAbsolutePos()) + QPointF(0, ascent);
        text += chars.at(index)->GetText();
    }
    // Typed right after a character of an embedded font: the run starts one glyph advance
    // after it, wherever the editor put the caret.
    // Typed after a page character: on its baseline (the editor's character tops are glyph-box
    // tops, not the font's ascent), moved down as far as the run's line lies below its line.
    const QSharedPointer<EditCharInfo> ref = RefCharOf(first);
    const std::optional<QPointF> refOrigin = ref ? GlyphOrigin(ref, index) : std::nullopt;
    if (refOrigin) {
        FreeTypeFace face;
        const double advance = LoadEmbeddedFace(ref->GetEmbeddedFontRef(), face)
            ? GlyphAdvanceMm(face, ref->GetCharCode(), PixelsPerMm() * FontSizeMm(ref->GetFont()))
            : 0;
        const double shiftX = advance > 0 ? refOrigin->x() + advance - positions.first().x() : 0;
        const double baseline = refOrigin->y() + (first->GetAbsolutePos().y() - ref->GetAbsolutePos().y()) * mm;
        const double shiftY = baseline - positions.first().y();
        for (QPointF &position : positions)
            position += QPointF(shiftX, shiftY);
    }
    const XmlNodePtr element = layer->CreateChild(QStringLiteral("TextObject"));
    element->SetAttributeInt(QStringLiteral("ID"), target->NextId());
    element->SetAttributeDouble(SizeName, -1, sizeMm);
    // The embedded font serves only when it has every glyph of the run.
    QVector<double> glyphAdvances;
    const QSharedPointer<OfdTypeFont> embedded = first->GetEmbeddedFontRef();
    FreeTypeFace face;
    if (LoadEmbeddedFace(embedded, face)) {
        for (int index = start; index < end && face.GetGlyphIndex(chars.at(index)->GetCharCode()) > 0; ++index)
            glyphAdvances << GlyphAdvanceMm(face, chars.at(index)->GetCharCode(), sizeMm * PixelsPerMm());
    }
    const bool useEmbedded = glyphAdvances.size() == end - start;
    QSharedPointer<OfdTypeFont> record = FontRecordFromQFont(font);
    // The embedded font keeps its ID, so that a document written in place names it again.
    if (useEmbedded)
        record = QSharedPointer<OfdTypeFont>::create(*embedded);
    element->SetAttributeInt(FontName, target->AddFont(record));
    QVector<double> advances;
    for (int index = start; index < end; ++index)
        advances << qMax(metrics.horizontalAdvance(chars.at(index)->GetText()) * mm, 1.0);
    QRectF box = RunBox(positions, advances, ascent, qMax(metrics.height() * mm, 1.0));
    QVector<double> xSteps = XSteps(positions);
    if (useEmbedded) {
        double width = 0;
        for (double advance : qAsConst(glyphAdvances))
            width += advance;
        box.setLeft(positions.first().x());
        box.setWidth(width);
        xSteps = glyphAdvances.mid(0, glyphAdvances.size() - 1);
    }
    element->SetAttribute(BoundaryName, RectText(box));
    WriteFillColor(element, first->GetColor());
    QVector<QPointF> local;
    for (const QPointF &position : qAsConst(positions))
        local << position - box.topLeft();
    AppendRunTextCode(element, local.first(), text, xSteps, local);
}

XmlNodePtr EditPageReader::GetBodyLayer(const XmlNodePtr &page)
{
    const XmlNodePtr content = page->GetOrCreateChild(QStringLiteral("Content"));
    if (const XmlNodePtr layer = content->GetChild(QStringLiteral("Layer")))
        return layer;
    const XmlNodePtr layer = content->CreateChild(QStringLiteral("Layer"));
    layer->SetAttributeInt(QStringLiteral("ID"), target->NextId());
    layer->SetAttribute(QStringLiteral("Type"), QStringLiteral("Body"));
    return layer;
}
