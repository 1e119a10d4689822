/*
 * Parses a text object, from a DOM element or a streaming reader, into its style, text codes and
 * glyph mappings, then applies default advances and takes unset stroke, fill, line width and
 * colours from the drawing parameters. The stream path gathers TextCode and CGTransform records in
 * local lists and installs them after the element ends, while the tree path adds them as it meets
 * them. Font lookup and glyph-list building run later: the font is resolved once under fontMutex,
 * the glyph text and mapping are built and read under glyphMutex, and PeekedCGTransform is
 * published with release stores.
 */
#include "OfdPageItemText.h"

#include "core/OfdValueReaders.h"
#include "core/OfdXmlVocabulary.h"
#include "fonts/AppFontmanage.h"
#include "model/OfdFileManageBase.h"
#include "model/OfdTypeCGTransform.h"
#include "model/OfdTypeColor.h"
#include "model/OfdTypeDrawParam.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeTextCode.h"
#include "model/OfdTypeTextCodeList.h"

#include <QMutexLocker>

#include <cmath>

namespace {

// Attribute names read by both parse paths.
const QString LineWidthName = QStringLiteral("LineWidth");
const QString WeightName = QStringLiteral("Weight");
const QString ReadDirectionName = QStringLiteral("ReadDirection");
const QString CharDirectionName = QStringLiteral("CharDirection");
const QString HScaleName = QStringLiteral("HScale");

// A text size held within the coordinate range; one that is not a number is no size.
float BoundedTextSize(double size)
{
    // NaN or infinity gives 0, and a finite size beyond ±MaxCoordinateMm is clamped to that bound.
    return std::isfinite(size) ? float(qBound(-MaxCoordinateMm, size, MaxCoordinateMm)) : 0.0f;
}

} // namespace

OfdPageItemText::OfdPageItemText() = default;

OfdPageItemText::~OfdPageItemText() = default;

void OfdPageItemText::ParseXml(const XmlNodePtr &element)
{
    if (!element)
        return;
    OfdPageItem::ParseXml(element);
    // Records which of Fill, Stroke and LineWidth the element sets itself, so InheritDrawParam
    // leaves those alone.
    GivenAttributes given;
    given.fill = !element->GetAttribute(OfdXmlVocabulary::Fill).isNull();
    given.stroke = !element->GetAttribute(OfdXmlVocabulary::Stroke).isNull();
    given.lineWidth = !element->GetAttribute(LineWidthName).isNull();
    Fill = element->GetAttributeBool(OfdXmlVocabulary::Fill, true);
    Stroke = element->GetAttributeBool(OfdXmlVocabulary::Stroke, false);
    // True only when the element itself says Stroke is true; a stroke taken from the drawing
    // parameters never sets it.
    StrokeExplicit = given.stroke && Stroke;
    Italic = element->GetAttributeBool(OfdXmlVocabulary::Italic, false);
    Weight = element->GetAttributeInt(WeightName, 400);
    ReadDirection = element->GetAttributeInt(ReadDirectionName, 0);
    CharDirection = element->GetAttributeInt(CharDirectionName, 0);
    Font = element->GetAttributeInt(OfdXmlVocabulary::Font, 0);
    Size = BoundedTextSize(element->GetAttributeDouble(OfdXmlVocabulary::Size, 0));
    HScale = element->GetAttributeFloat(HScaleName, 1);
    // A width of 0 or below, or none at all, keeps the member's existing value.
    const double lineWidth = element->GetAttributeDouble(LineWidthName, 0);
    if (lineWidth > 0)
        LineWidth = lineWidth;
    // A fresh list on every parse, so codes from an earlier parse are dropped.
    TextCodes = QSharedPointer<OfdTypeTextCodeList>::create();
    for (const XmlNodePtr &child : element->GetChildren()) {
        const QString &name = child->GetName();
        if (name == OfdXmlVocabulary::FillColor)
            FillColor = ReadColor(child);
        else if (name == OfdXmlVocabulary::StrokeColor)
            StrokeColor = ReadColor(child);
        else if (name == OfdXmlVocabulary::TextCode)
            TextCodes->AddTextCode(child);
        else if (name == OfdXmlVocabulary::CGTransform)
            ReadTreeCGTransform(element, child);
    }
    // Advances are applied before inheritance and depend only on Size and the two directions.
    ApplyDefaultAdvances();
    InheritDrawParam(given);
}

void OfdPageItemText::ReadTreeCGTransform(const XmlNodePtr &element, const XmlNodePtr &child)
{
    if (!CGTransform) {
        CGTransform = QSharedPointer<OfdTypeCGTransform>::create();
        CGTransform->Parse(child);
        GlyphText = CGTransform->Glyphs;
        // The release store means a reader that loads the pointer with acquire also sees the
        // parsed mapping.
        PeekedCGTransform.store(CGTransform.data(), std::memory_order_release);
        return;
    }
    // From the second mapping on, all mappings go to the list, the first included.
    if (CGTransform->Mappings.isEmpty())
        CGTransform->AddMapping(element->GetChild(OfdXmlVocabulary::CGTransform));
    // With three CGTransform children, the second adds the first element's mapping and then its
    // own, and the third adds only its own, giving all three in document order.
    CGTransform->AddMapping(child);
}

void OfdPageItemText::ParseStream(QXmlStreamReader &reader, const QSharedPointer<OfdFileManageBase> &document)
{
    SetFileManage(document);
    GivenAttributes given;
    ReadStreamAttributes(reader.attributes(), given);
    QList<TextCodeRecord> textCodes;
    QList<CGTransformRecord> mappings;
    // Codes and mappings gather in local lists and are installed in one step after the element
    // ends.
    ReadStreamChildren(reader, [&](QXmlStreamReader &child) {
        const QStringRef name = child.name();
        if (name == OfdXmlVocabulary::TextCode)
            ReadStreamTextCode(child, textCodes);
        else if (name == OfdXmlVocabulary::CGTransform)
            ReadStreamCGTransform(child, mappings);
        else if (name == OfdXmlVocabulary::FillColor)
            FillColor = ReadColor(ReadXmlNodeFromStream(child));
        else if (name == OfdXmlVocabulary::StrokeColor)
            StrokeColor = ReadColor(ReadXmlNodeFromStream(child));
        else
            ReadStreamChild(child, false);
    });
    // The list exists even with no TextCode, so readers find an empty list rather than none;
    // advances are applied only when codes exist.
    TextCodes = QSharedPointer<OfdTypeTextCodeList>::create();
    if (!textCodes.isEmpty()) {
        TextCodes->SetTextCodes(textCodes);
        ApplyDefaultAdvances();
    }
    if (!mappings.isEmpty()) {
        // The first mapping's glyphs become GlyphText, as on the tree path.
        GlyphText = mappings.first().Glyphs;
        CGTransform = QSharedPointer<OfdTypeCGTransform>::create();
        CGTransform->SetMappings(mappings);
        PeekedCGTransform.store(CGTransform.data(), std::memory_order_release);
    }
    InheritDrawParam(given);
}

void OfdPageItemText::ReadStreamAttributes(const QXmlStreamAttributes &attributes, GivenAttributes &given)
{
    // The enum order must match the name list given to ReadAttributeRuns, since runs[k] receives
    // the attribute at position k.
    enum { Id, Boundary, DrawParamRun, Visible, Ctm, AlphaRun, FillRun, StrokeRun, ItalicRun, WeightRun,
           ReadDirectionRun, CharDirectionRun, FontRun, SizeRun, HScaleRun, LineWidthRun, RunCount };
    AttributeRun runs[RunCount];
    ReadAttributeRuns(attributes,
                      {u"ID", u"Boundary", u"DrawParam", u"Visible", u"CTM", u"Alpha", u"Fill", u"Stroke", u"Italic",
                       u"Weight", u"ReadDirection", u"CharDirection", u"Font", u"Size", u"HScale", u"LineWidth"},
                      runs);
    ReadCommonRuns(runs[Id], runs[Boundary], runs[DrawParamRun], runs[Visible], runs[Ctm]);
    Alpha = AlphaFromRun(runs[AlphaRun]);
    AlphaGiven = runs[AlphaRun].present;
    // Absent attributes take the fallback rather than the parser's result for an empty run.
    const auto intOr = [](const AttributeRun &run, int fallback) {
        return run.present ? ParseIntChars(run.count, run.chars) : fallback;
    };
    Fill = ParseBoolChars(runs[FillRun].count, runs[FillRun].chars, true);
    Stroke = ParseBoolChars(runs[StrokeRun].count, runs[StrokeRun].chars, false);
    StrokeExplicit = runs[StrokeRun].present && Stroke;
    Italic = ParseBoolChars(runs[ItalicRun].count, runs[ItalicRun].chars, false);
    Weight = intOr(runs[WeightRun], 400);
    ReadDirection = intOr(runs[ReadDirectionRun], 0);
    CharDirection = intOr(runs[CharDirectionRun], 0);
    Font = intOr(runs[FontRun], 0);
    Size = BoundedTextSize(ParseDoubleChars(runs[SizeRun].count, runs[SizeRun].chars));
    // Without an HScale attribute the member keeps its existing value.
    if (runs[HScaleRun].present)
        HScale = float(ParseDoubleChars(runs[HScaleRun].count, runs[HScaleRun].chars));
    const double lineWidth = ParseDoubleChars(runs[LineWidthRun].count, runs[LineWidthRun].chars);
    if (lineWidth > 0)
        LineWidth = lineWidth;
    // The same presence flags as the tree path; they decide what InheritDrawParam may override.
    given.fill = runs[FillRun].present;
    given.stroke = runs[StrokeRun].present;
    given.lineWidth = runs[LineWidthRun].present;
}

void OfdPageItemText::ReadStreamTextCode(QXmlStreamReader &reader, QList<TextCodeRecord> &records) const
{
    enum { XRun, YRun, DeltaXRun, DeltaYRun, RunCount };
    AttributeRun runs[RunCount];
    // The runs point into this copy, which stays valid while the text is read.
    const QXmlStreamAttributes attributes = reader.attributes();
    ReadAttributeRuns(attributes, {u"X", u"Y", u"DeltaX", u"DeltaY"}, runs);
    TextCodeRecord record;
    record.X = ParseDoubleChars(runs[XRun].count, runs[XRun].chars);
    record.Y = ParseDoubleChars(runs[YRun].count, runs[YRun].chars);
    // readElementText moves the reader past the element's end, which is why the attribute copy
    // above is needed.
    record.Text = OfdTypeTextCode::DrawnText(reader.readElementText(QXmlStreamReader::SkipChildElements));
    // No advance list is longer than the text can use.
    const int maxCount = OfdTypeTextCode::CountCodePoints(record.Text);
    // A text of three code points caps DeltaX at three advances, however many the attribute lists.
    OfdTypeTextCode::ParseAdvances(runs[DeltaXRun].count, runs[DeltaXRun].chars, maxCount, record.DeltaX);
    OfdTypeTextCode::ParseAdvances(runs[DeltaYRun].count, runs[DeltaYRun].chars, maxCount, record.DeltaY);
    records.append(record);
}

void OfdPageItemText::ReadStreamCGTransform(QXmlStreamReader &reader, QList<CGTransformRecord> &records)
{
    enum { PositionRun, CodeCountRun, GlyphCountRun, RunCount };
    AttributeRun runs[RunCount];
    const QXmlStreamAttributes attributes = reader.attributes();
    ReadAttributeRuns(attributes, {u"CodePosition", u"CodeCount", u"GlyphCount"}, runs);
    CGTransformRecord record;
    record.CodePosition = ParseIntChars(runs[PositionRun].count, runs[PositionRun].chars);
    // An absent CodeCount means one code; CodePosition and GlyphCount take the parser's value even
    // when absent.
    record.CodeCount = runs[CodeCountRun].present ? ParseIntChars(runs[CodeCountRun].count, runs[CodeCountRun].chars) : 1;
    record.GlyphCount = ParseIntChars(runs[GlyphCountRun].count, runs[GlyphCountRun].chars);
    // Only the Glyphs child's text is kept; other children are skipped whole so the reader stays
    // in step.
    ReadStreamChildren(reader, [&record](QXmlStreamReader &child) {
        if (child.name() == OfdXmlVocabulary::Glyphs)
            record.Glyphs = child.readElementText(QXmlStreamReader::SkipChildElements);
        else
            child.skipCurrentElement();
    });
    records.append(record);
}

void OfdPageItemText::ApplyDefaultAdvances()
{
    // Default advances apply only when both directions are 0; any other reading or character
    // direction keeps the advances as given.
    if (ReadDirection == 0 && CharDirection == 0)
        TextCodes->ApplyDefaultAdvances(Size);
}

void OfdPageItemText::InheritDrawParam(const GivenAttributes &given)
{
    const QSharedPointer<OfdTypeDrawParam> drawParam = GetDrawParam();
    if (!drawParam)
        return;
    // True when the element did not set the attribute and the drawing parameters do; value then
    // holds the parameter's text.
    const auto inherited = [&drawParam](bool given, const QString &name, QString &value) {
        bool found = false;
        value = drawParam->GetAttribute(name, found);
        return !given && found;
    };
    QString value;
    if (inherited(given.stroke, OfdXmlVocabulary::Stroke, value))
        Stroke = ParseBoolText(value, false);
    if (inherited(given.fill, OfdXmlVocabulary::Fill, value))
        Fill = ParseBoolText(value, false);
    if (inherited(given.lineWidth, LineWidthName, value))
        LineWidth = ParseDoubleChars(value.size(), value.constData());
    // Colours already read from child elements are kept.
    if (!FillColor)
        FillColor = drawParam->FillColor;
    if (!StrokeColor)
        StrokeColor = drawParam->StrokeColor;
}

const QSharedPointer<OfdTypeFont> &OfdPageItemText::GetFont() const
{
    // Resolved once; afterwards every character of a paint reads it without the lock.
    if (FontResolved.load(std::memory_order_acquire))
        return CachedFont;
    QMutexLocker locker(&fontMutex);
    // Checked again under the lock, since another thread may have resolved the font while this one
    // waited; relaxed is enough because the mutex orders it.
    if (!FontResolved.load(std::memory_order_relaxed)) {
        const QSharedPointer<OfdFileManageBase> document = GetFileManage();
        // A Font of 0, or no document, leaves the font empty but still marks it resolved, so the
        // lookup is never retried.
        if (Font != 0 && document)
            CachedFont = document->GetFont(Font);
        FontResolved.store(true, std::memory_order_release);
    }
    // A reference to the member, valid while the item lives.
    return CachedFont;
}

int OfdPageItemText::GetGlyphIndex(int index) const
{
    const QSharedPointer<OfdTypeFont> &font = GetFont();
    uint code = 0;
    double x = 0;
    double y = 0;
    // Returns -1 when there is no font, no text codes or no character at index.
    if (!font || !TextCodes || !TextCodes->GetCharInfo(index, code, x, y))
        return -1;
    const QSharedPointer<OfdFileManageBase> document = GetFileManage();
    const QSharedPointer<AppFontmanage> fonts = document ? document->GetAppFontmanage() : QSharedPointer<AppFontmanage>();
    // Returns -2 when the document has no font manager.
    if (!fonts)
        return -2;
    return fonts->GetGlyphIndex(font->FontFile, font->FontBytes, code);
}

bool OfdPageItemText::EnsureGlyphList()
{
    // GetFont may take fontMutex while glyphMutex is held, so the lock order is glyphMutex, then
    // fontMutex.
    QMutexLocker locker(&glyphMutex);
    const QSharedPointer<OfdTypeFont> &font = GetFont();
    // Nothing is built when glyphs were already given or built, or when the font has no file.
    if (!font || font->FontFile.isNull() || !GlyphText.isEmpty() || !TextCodes)
        return false;
    // Zero characters give an empty GlyphText, and since emptiness is the rebuild test, a later
    // call builds again.
    const int count = TextCodes->GetCharCount();
    QString glyphs;
    // The -1 and -2 results go into the list as they are; indices 36, 72 and -2 give "36 72 -2"
    // once the trailing space is trimmed.
    for (int i = 0; i < count; ++i) {
        glyphs += QString::number(GetGlyphIndex(i));
        glyphs += QLatin1Char(' ');
    }
    GlyphText = glyphs.trimmed();
    // A mapping is created when none was parsed, then given the glyph list.
    if (!CGTransform)
        CGTransform = QSharedPointer<OfdTypeCGTransform>::create();
    CGTransform->SetGlyphs(GlyphText);
    PeekedCGTransform.store(CGTransform.data(), std::memory_order_release);
    return true;
}

QString OfdPageItemText::GetGlyphText() const
{
    // Copied under glyphMutex so a caller never reads GlyphText while EnsureGlyphList is writing
    // it.
    QMutexLocker locker(&glyphMutex);
    return GlyphText;
}

QSharedPointer<OfdTypeCGTransform> OfdPageItemText::GetCGTransform() const
{
    // The same lock guards CGTransform, which EnsureGlyphList may create.
    QMutexLocker locker(&glyphMutex);
    return CGTransform;
}
