/*
 * Parses a path object, from a DOM element or a streaming reader, into its outline and its stroke
 * and fill settings. Line width, dash offset and pattern, join, cap and miter limit come from the
 * element's attribute, else from its drawing parameters, else from a fixed default; Stroke, Fill,
 * Rule and Alpha come from the element only. After the children are read, the outline's device
 * values are refreshed and any colour the element lacks is taken from the drawing parameters.
 */
#include "OfdPageItemPath.h"

#include "core/OfdValueReaders.h"
#include "core/OfdXmlVocabulary.h"
#include "model/OfdTypeColor.h"
#include "model/OfdTypeDrawParam.h"

namespace {

const QString LineWidthName = QStringLiteral("LineWidth");
const QString DashOffsetName = QStringLiteral("DashOffset");
const QString DashPatternName = QStringLiteral("DashPattern");
const QString JoinName = QStringLiteral("Join");
const QString CapName = QStringLiteral("Cap");
const QString MiterLimitName = QStringLiteral("MiterLimit");

// Uses the same character parser as the stream attributes, so both read paths convert numbers
// alike.
double ToDouble(const QString &text)
{
    return OfdPageItem::ParseDoubleChars(text.size(), text.constData());
}

} // namespace

OfdPageItemPath::OfdPageItemPath() = default;

OfdPageItemPath::~OfdPageItemPath() = default;

void OfdPageItemPath::ParseXml(const XmlNodePtr &element)
{
    if (!element)
        return;
    OfdPageItem::ParseXml(element);
    // The shared pointer is held through the parse so the raw param passed below stays valid.
    const QSharedPointer<OfdTypeDrawParam> drawParam = GetDrawParam();
    const OfdTypeDrawParam *param = drawParam.data();
    // With no LineWidth on the element and none in the drawing parameters, the width is 0.353.
    LineWidth = GetAttributeOrDrawParamDouble(element, param, LineWidthName, 0.353);
    DashOffset = GetAttributeOrDrawParamDouble(element, param, DashOffsetName, 0);
    ParseNumberList(GetAttributeOrDrawParam(element, param, DashPatternName, QString()), DashPattern);
    Join = GetAttributeOrDrawParam(element, param, JoinName, QStringLiteral("Miter"));
    Cap = GetAttributeOrDrawParam(element, param, CapName, QStringLiteral("Butt"));
    MiterLimit = GetAttributeOrDrawParamDouble(element, param, MiterLimitName, 3.528);
    Stroke = element->GetAttributeBool(OfdXmlVocabulary::Stroke, true);
    Fill = element->GetAttributeBool(OfdXmlVocabulary::Fill, false);
    Rule = element->GetAttributeOr(OfdXmlVocabulary::Rule, QStringLiteral("NonZero"));
    // Clamped to 0..255, so an Alpha of 300 becomes 255 and -5 becomes 0.
    PathAlpha = qBound(0, element->GetAttributeInt(OfdXmlVocabulary::Alpha, 255), 255);
    for (const XmlNodePtr &child : element->GetChildren()) {
        const QString &name = child->GetName();
        if (name == OfdXmlVocabulary::AbbreviatedData)
            ParseAbbreviatedData(PathCommands, child->GetText());
        else if (name == OfdXmlVocabulary::StrokeColor)
            StrokeColor = ReadColor(child);
        else if (name == OfdXmlVocabulary::FillColor)
            FillColor = ReadColor(child);
    }
    // Runs after all children so the refresh sees every parsed command.
    UpdatePathCommandsDeviceValues(PathCommands);
    // Comes last so colours given as child elements win over those of the drawing parameters.
    InheritColors(param);
}

void OfdPageItemPath::ParseStream(QXmlStreamReader &reader, const QSharedPointer<OfdFileManageBase> &document)
{
    SetFileManage(document);
    Node = XmlNode::Create();
    // The enum order must match the name list given to ReadAttributeRuns, since runs[k] receives
    // the attribute at position k.
    enum { Id, Boundary, DrawParamRun, Visible, Ctm, LineWidthRun, DashOffsetRun, JoinRun, CapRun, MiterLimitRun,
           DashPatternRun, StrokeRun, FillRun, RuleRun, AlphaRun, RunCount };
    AttributeRun runs[RunCount];
    const QXmlStreamAttributes attributes = reader.attributes();
    ReadAttributeRuns(attributes,
                      {u"ID", u"Boundary", u"DrawParam", u"Visible", u"CTM", u"LineWidth", u"DashOffset", u"Join",
                       u"Cap", u"MiterLimit", u"DashPattern", u"Stroke", u"Fill", u"Rule", u"Alpha"},
                      runs);
    ReadCommonRuns(runs[Id], runs[Boundary], runs[DrawParamRun], runs[Visible], runs[Ctm]);
    const QSharedPointer<OfdTypeDrawParam> drawParam = GetDrawParam();
    const OfdTypeDrawParam *param = drawParam.data();
    // Yields the element's attribute when present, else the drawing parameter's value, else the
    // fallback.
    const auto valueOf = [&](int run, const QString &name, const QString &fallback) {
        return AttributeOrDrawParamChars(param, runs[run].count, runs[run].chars, name, fallback);
    };
    LineWidth = ToDouble(valueOf(LineWidthRun, LineWidthName, QStringLiteral("0.353")));
    DashOffset = ToDouble(valueOf(DashOffsetRun, DashOffsetName, QStringLiteral("0")));
    Join = valueOf(JoinRun, JoinName, QStringLiteral("Miter"));
    Cap = valueOf(CapRun, CapName, QStringLiteral("Butt"));
    MiterLimit = ToDouble(valueOf(MiterLimitRun, MiterLimitName, QStringLiteral("3.528")));
    ParseNumberList(valueOf(DashPatternRun, DashPatternName, QString()), DashPattern);
    Stroke = ParseBoolChars(runs[StrokeRun].count, runs[StrokeRun].chars, true);
    Fill = ParseBoolChars(runs[FillRun].count, runs[FillRun].chars, false);
    // An absent Rule leaves the member as it was, NonZero unless set before.
    if (runs[RuleRun].present)
        Rule = runs[RuleRun].ToString();
    PathAlpha = AlphaFromRun(runs[AlphaRun]);
    // Colour children are parsed into a node and read as on the tree path; any other child goes to
    // the common child reader.
    ReadStreamChildren(reader, [this](QXmlStreamReader &child) {
        const QStringRef name = child.name();
        if (name == OfdXmlVocabulary::AbbreviatedData)
            ReadAbbreviatedData(PathCommands, child);
        else if (name == OfdXmlVocabulary::StrokeColor)
            StrokeColor = ReadColor(ReadXmlNodeFromStream(child));
        else if (name == OfdXmlVocabulary::FillColor)
            FillColor = ReadColor(ReadXmlNodeFromStream(child));
        else
            ReadStreamChild(child, true);
    });
    UpdatePathCommandsDeviceValues(PathCommands);
    InheritColors(param);
}

QSharedPointer<OfdTypeColorSpace> OfdPageItemPath::GetFillColorSpace() const
{
    // Empty when there is no fill colour; otherwise the colour's ColorSpace reference is resolved.
    return FillColor ? GetColorSpace(FillColor->ColorSpace) : QSharedPointer<OfdTypeColorSpace>();
}

QSharedPointer<OfdTypeColorSpace> OfdPageItemPath::GetStrokeColorSpace() const
{
    return StrokeColor ? GetColorSpace(StrokeColor->ColorSpace) : QSharedPointer<OfdTypeColorSpace>();
}

void OfdPageItemPath::InheritColors(const OfdTypeDrawParam *drawParam)
{
    if (!drawParam)
        return;
    // Only missing colours are filled, and the filled pointer shares the drawing parameter's
    // colour object rather than copying it.
    if (!FillColor)
        FillColor = drawParam->FillColor;
    if (!StrokeColor)
        StrokeColor = drawParam->StrokeColor;
}
