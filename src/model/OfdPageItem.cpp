/*
 * Holds the state common to all page objects and the helpers their parsers share. An object is
 * read either from an element tree through ParseXml or from a stream reader through the
 * attribute-run helpers, ReadCommonRuns and ReadStreamChild; both paths report the ID to the
 * document and fill Boundary, CTM, Visible, DrawParam, clips and actions. Drawing parameters come
 * from the object's own DrawParam or the owning layer's, looked up in the document for the owning
 * page, and GetCachedDrawParam resolves them once under a mutex. The document is reached through
 * HeldFileManage, a raw pointer checked against the weak reference.
 */
#include "OfdPageItem.h"

#include "core/OfdValueReaders.h"
#include "core/OfdXmlVocabulary.h"
#include "core/XmlParseWrite.h"
#include "model/OfdActions.h"
#include "model/OfdClips.h"
#include "model/OfdFileManageBase.h"
#include "model/OfdPageItemImage.h"
#include "model/OfdPageItemPath.h"
#include "model/OfdPageItemText.h"
#include "model/OfdPageItemVideo.h"
#include "model/OfdTypeColor.h"
#include "model/OfdTypeDrawParam.h"
#include "model/OfdXmlPageBlock.h"

#include <QMutexLocker>
#include <QXmlStreamReader>

#include <climits>

namespace {

const QString VisibleName = QStringLiteral("Visible");

int ClampAlpha(int alpha)
{
    return qBound(0, alpha, 255);
}

// Saturates a double to int. The first test also catches NaN, which compares false with everything
// and so maps to 0. Example: 3e10 gives INT_MAX, -3e10 gives INT_MIN, and 12.9 gives 12 by
// truncation.
int ToInt(double value)
{
    if (!(value > INT_MIN))
        return value < 0 ? INT_MIN : 0;
    return value >= INT_MAX ? INT_MAX : int(value);
}

// Builds a subtree by recursion, where depth counts the levels above the current element. Nested
// end elements are consumed by the recursive calls or by skipCurrentElement, so the first
// EndElement seen here is this element's own. At the end of the input, the partly read node is
// returned.
XmlNodePtr ReadStreamElement(QXmlStreamReader &reader, int depth)
{
    const XmlNodePtr node = OfdPageItem::ReadStartElementFromStream(reader);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // Deeper nests are not kept, so no tree outgrows what the parsers accept.
            if (depth + 1 >= XmlMaxDepth)
                reader.skipCurrentElement();
            else
                node->AppendChild(ReadStreamElement(reader, depth + 1));
            break;
        case QXmlStreamReader::Characters:
            // Whitespace-only runs between children are dropped, so indentation never becomes
            // text, while other runs are concatenated.
            if (!reader.isWhitespace())
                node->SetText(node->GetText() + reader.text());
            break;
        case QXmlStreamReader::EndElement:
            return node;
        default:
            break;
        }
    }
    return node;
}

} // namespace

OfdPageItem::OfdPageItem() = default;

OfdPageItem::~OfdPageItem() = default;

void OfdPageItem::ParseXml(const XmlNodePtr &element)
{
    if (!element)
        return;
    Node = element;
    ID = TextToInt(element->GetId());
    // Must follow the ID read, since it reports ID to the document; it does nothing unless
    // SetFileManage ran first.
    NoteId();
    Boundary = ParseRect(element->GetBoundary());
    Visible = ParseBoolText(element->GetAttribute(VisibleName), true);
    DrawParam = element->GetAttribute(OfdXmlVocabulary::DrawParam);
    const QString ctm = element->GetCtm();
    // Without a CTM attribute, the current CTM value is left untouched.
    if (!ctm.isEmpty())
        ParseDoubleList(ctm, CTM);
    // Example: 300 reads as 255, -5 as 0, and an absent attribute as 255.
    Alpha = ClampAlpha(element->GetAttributeInt(OfdXmlVocabulary::Alpha, 255));
    if (const XmlNodePtr actions = element->GetChild(OfdXmlVocabulary::Actions)) {
        Actions = QSharedPointer<OfdActionList>::create();
        ParseActions(Actions, actions);
    }
    if (const XmlNodePtr clips = element->GetChild(OfdXmlVocabulary::Clips))
        ReadClips(clips);
}

QSharedPointer<OfdPageItem> OfdPageItem::CreatePageItemByName(QStringView name)
{
    if (name == OfdXmlVocabulary::TextObject)
        return QSharedPointer<OfdPageItemText>::create();
    if (name == OfdXmlVocabulary::PathObject)
        return QSharedPointer<OfdPageItemPath>::create();
    if (name == OfdXmlVocabulary::ImageObject)
        return QSharedPointer<OfdPageItemImage>::create();
    if (name == QLatin1String("VideoObject"))
        return QSharedPointer<OfdPageItemVideo>::create();
    return {};
}

void OfdPageItem::SetOwnerBlock(const QSharedPointer<OfdXmlPageBlock> &block)
{
    OwnerBlock = block;
}

QSharedPointer<OfdXmlPageBlock> OfdPageItem::GetOwnerBlock() const
{
    return OwnerBlock.toStrongRef();
}

// The raw pointer is kept beside the weak one so that HeldFileManage can return it without
// building a strong reference.
void OfdPageItem::SetFileManage(const QSharedPointer<OfdFileManageBase> &document)
{
    FileManage = document;
    FileManageData = document.data();
}

QSharedPointer<OfdFileManageBase> OfdPageItem::GetFileManage() const
{
    return FileManage.toStrongRef();
}

QSharedPointer<OfdPageLayer> OfdPageItem::GetOwnerLayer() const
{
    const QSharedPointer<OfdXmlPageBlock> block = GetOwnerBlock();
    return block ? block->GetOwnerLayer() : QSharedPointer<OfdPageLayer>();
}

int OfdPageItem::GetOwnerPageId() const
{
    const QSharedPointer<OfdXmlPageBlock> block = GetOwnerBlock();
    return block ? block->GetPageId() : 0;
}

// With no element tree, only Alpha is answered, and only when AlphaGiven is set; it then returns
// the clamped number, not the text as written.
QString OfdPageItem::GetAttribute(const QString &name) const
{
    if (Node)
        return Node->GetAttribute(name);
    if (AlphaGiven && name == OfdXmlVocabulary::Alpha)
        return QString::number(Alpha);
    return QString();
}

QString OfdPageItem::GetDrawParamId() const
{
    // An empty own DrawParam counts as unset.
    if (!DrawParam.isEmpty())
        return DrawParam;
    const QSharedPointer<OfdXmlPageBlock> block = GetOwnerBlock();
    return block ? block->GetLayerDrawParam() : QString();
}

QSharedPointer<OfdTypeDrawParam> OfdPageItem::GetDrawParam() const
{
    const QString id = GetDrawParamId();
    OfdFileManageBase *document = HeldFileManage();
    if (id.isEmpty() || !document)
        return {};
    // The ID is parsed as an integer and looked up together with the owning page's ID, which is 0
    // once the owner is gone.
    return document->GetDrawParam(TextToInt(id), GetOwnerPageId());
}

QSharedPointer<OfdTypeColor> OfdPageItem::GetDrawParamColor(int which) const
{
    const QSharedPointer<OfdTypeDrawParam> drawParam = GetDrawParam();
    if (!drawParam)
        return {};
    if (which == 0)
        return drawParam->FillColor;
    // Any which other than 0 or 1 gives null.
    return which == 1 ? drawParam->StrokeColor : QSharedPointer<OfdTypeColor>();
}

// The mutex makes concurrent first calls resolve only once. The returned raw pointer stays valid
// while this object lives, since CachedDrawParam keeps the parameters alive.
OfdTypeDrawParam *OfdPageItem::GetCachedDrawParam() const
{
    QMutexLocker locker(&drawParamMutex);
    if (!DrawParamResolved) {
        DrawParamResolved = true;
        CachedDrawParam = GetDrawParam();
    }
    return CachedDrawParam.data();
}

// The returned colour lives as long as the cached parameters hold it.
OfdTypeColor *OfdPageItem::GetCachedDrawParamColor(int which) const
{
    const OfdTypeDrawParam *drawParam = GetCachedDrawParam();
    if (!drawParam)
        return nullptr;
    if (which == 0)
        return drawParam->FillColor.data();
    return which == 1 ? drawParam->StrokeColor.data() : nullptr;
}

QSharedPointer<OfdTypeColorSpace> OfdPageItem::GetColorSpace(int id) const
{
    OfdFileManageBase *document = HeldFileManage();
    return document ? document->GetColorSpace(id) : QSharedPointer<OfdTypeColorSpace>();
}

bool OfdPageItem::HasAction(const QSharedPointer<OfdActionTrigger> &trigger) const
{
    return Actions && HasActionForEvent(Actions, trigger);
}

void OfdPageItem::ExecuteAction(const QSharedPointer<OfdActionTrigger> &trigger, OfdActionCallback *callback) const
{
    if (Actions)
        ExecuteActions(Actions, trigger, callback);
}

// Only the space character is skipped, not tabs. The result passes through ToInt, so out-of-range
// values saturate and NaN becomes 0.
int OfdPageItem::ParseIntChars(int count, const QChar *chars)
{
    int skipped = 0;
    while (skipped < count && chars[skipped].unicode() == ' ')
        ++skipped;
    return ToInt(ParseNumberFastChars(count - skipped, chars + skipped));
}

double OfdPageItem::ParseDoubleChars(int count, const QChar *chars)
{
    return ParseNumberFastChars(count, chars);
}

// An empty attribute on the element counts as missing. found reports whether the element or the
// drawing parameters supplied the value; without drawing parameters, the fallback comes back and
// found is false.
QString OfdPageItem::GetAttributeOrDrawParam(const XmlNodePtr &element, const OfdTypeDrawParam *drawParam,
                                             const QString &name, const QString &fallback, bool *found)
{
    bool isFound = false;
    QString value = element ? element->GetAttribute(name) : QString();
    if (!value.isEmpty())
        isFound = true;
    else if (drawParam)
        value = drawParam->GetAttribute(name, isFound, fallback);
    else
        value = fallback;
    if (found)
        *found = isFound;
    return value;
}

// Only a missing value yields fallback; a value that was found is parsed whatever it holds.
double OfdPageItem::GetAttributeOrDrawParamDouble(const XmlNodePtr &element, const OfdTypeDrawParam *drawParam,
                                                  const QString &name, double fallback)
{
    bool found = false;
    const QString value = GetAttributeOrDrawParam(element, drawParam, name, QString(), &found);
    return found ? ParseNumberFastChars(value.size(), value.constData()) : fallback;
}

// A non-empty run wins and is copied into a new string. An empty or absent run defers to the
// drawing parameters, whose GetAttribute already applies the fallback, so found is not used.
QString OfdPageItem::AttributeOrDrawParamChars(const OfdTypeDrawParam *drawParam, int count, const QChar *chars,
                                               const QString &name, const QString &fallback)
{
    if (count > 0)
        return QString(chars, count);
    if (!drawParam)
        return fallback;
    bool found = false;
    return drawParam->GetAttribute(name, found, fallback);
}

XmlNodePtr OfdPageItem::ReadXmlNodeFromStream(QXmlStreamReader &reader)
{
    return ReadStreamElement(reader, 0);
}

// The reader must stand on a start element. Only local names are kept, so any namespace prefix on
// the element or its attributes is dropped.
XmlNodePtr OfdPageItem::ReadStartElementFromStream(const QXmlStreamReader &reader)
{
    const XmlNodePtr node = XmlNode::Create(reader.name().toString());
    const QXmlStreamAttributes attributes = reader.attributes();
    for (const QXmlStreamAttribute &attribute : attributes)
        node->AddAttribute(attribute.name().toString(), attribute.value().toString());
    return node;
}

// names[i] fills runs[i], so runs needs at least as many entries as names. Unmatched attributes
// are ignored, and runs for absent names keep what the caller put there. The runs point into the
// reader's data and are valid only until the reader moves on.
void OfdPageItem::ReadAttributeRuns(const QXmlStreamAttributes &attributes, std::initializer_list<QStringView> names,
                                    AttributeRun *runs)
{
    for (const QXmlStreamAttribute &attribute : attributes) {
        const QStringRef localName = attribute.name();
        int index = 0;
        for (const QStringView name : names) {
            if (localName == name) {
                const QStringRef value = attribute.value();
                runs[index] = AttributeRun{value.unicode(), value.size(), true};
                break;
            }
            ++index;
        }
    }
}

// An absent run has a count of 0, so Visible takes its default of true and CTM is left as it was.
// The ID is reported to the document right after it is read.
void OfdPageItem::ReadCommonRuns(const AttributeRun &id, const AttributeRun &boundary, const AttributeRun &drawParam,
                                 const AttributeRun &visible, const AttributeRun &ctm)
{
    ID = ParseIntChars(id.count, id.chars);
    NoteId();
    Boundary = ParseRectChars(boundary.count, boundary.chars);
    DrawParam = drawParam.ToString();
    Visible = ParseBoolChars(visible.count, visible.chars, true);
    if (ctm.count > 0)
        ParseDoubleListChars(ctm.count, ctm.chars, CTM);
}

int OfdPageItem::AlphaFromRun(const AttributeRun &alpha)
{
    return alpha.present ? ClampAlpha(ParseIntChars(alpha.count, alpha.chars)) : 255;
}

// GetClipPath is called once here and its result discarded, so the clips object does that work
// during parsing.
void OfdPageItem::ReadClips(const XmlNodePtr &element)
{
    Clips = QSharedPointer<OfdClips>::create();
    Clips->Parse(element);
    Clips->GetClipPath();
}

// The colour's owner is the weak self pointer, which is null unless SetWeakSelf ran first.
QSharedPointer<OfdTypeColor> OfdPageItem::ReadColor(const XmlNodePtr &element) const
{
    const auto color = QSharedPointer<OfdTypeColor>::create();
    color->SetOwner(WeakSelf);
    color->Parse(element);
    return color;
}

// When keepActions is set, Node must already exist before an Actions child arrives, since the
// subtree is appended to it. A second Clips child replaces the first.
void OfdPageItem::ReadStreamChild(QXmlStreamReader &reader, bool keepActions)
{
    const QStringRef name = reader.name();
    if (name == OfdXmlVocabulary::Clips) {
        Clips = QSharedPointer<OfdClips>::create();
        Clips->ParseStream(reader);
        Clips->GetClipPath();
    } else if (keepActions && name == OfdXmlVocabulary::Actions) {
        Node->AppendChild(ReadXmlNodeFromStream(reader));
    } else {
        reader.skipCurrentElement();
    }
}

// Does nothing when no document is held, so an ID is recorded only for objects given a document
// before parsing.
void OfdPageItem::NoteId() const
{
    if (OfdFileManageBase *document = HeldFileManage())
        document->NoteObjectId(ID);
}
