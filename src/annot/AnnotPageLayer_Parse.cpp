/*
 * Reads a page's stored and unsaved annotations into scene items. BuildPage resets the per-page
 * count and feeds each annotation file, then the unsaved one, to ParseAnnot, which stops taking
 * annotations at the page budget. ParseOneAnnot drops annotations with no page objects, broken
 * boundaries or unknown types, then chooses an item. Readable review marks, markups and ellipses
 * with an empty path become editable annotation items. Links and everything else become appearance
 * items grouped under one parent context. Coordinates in the file are millimetres and are turned
 * into pixels before they reach an item.
 */
#include "annot/AnnotPageLayer.h"

#include "annot/AnnotLog.h"
#include "annot/OfdGraphicsAnnot.h"
#include "annot/OfdGraphicsItemParentAnnot.h"
#include "core/OfdUnits.h"
#include "core/OfdValueReaders.h"
#include "core/XmlNode.h"
#include "model/AnnotationStore.h"
#include "model/OfdFileManage.h"
#include "model/PageBudget.h"
#include "model/OfdPageItem.h"
#include "model/OfdPageItemImage.h"
#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlAnnotAppearance.h"
#include "model/OfdXmlAnnotation.h"
#include "model/OfdXmlPageBlock.h"
#include "model/OfdXmlPage.h"
#include "render/OfdGraphicsItem.h"
#include "view/GraphicsItemLayerManage.h"
#include "view/OfdPageScene.h"

#include <QDebug>
#include <QMap>

#include <cmath>

namespace {

// Millimetres beyond which a boundary is taken as broken rather than as a very large page.
const double largestBoundaryMm = 100000;
// Tokens in one rectangle: four letters, each of the first four followed by two numbers, then the
// closing C, giving 4 x 3 + 1 = 13.
const int markupGroupTokens = 13;

QMap<QString, int> BuildReviewKindMap()
{
    // Order matters: each name takes the next kind number, so ReviewMemo gets AnnotKindReviewFirst
    // and ReviewForward AnnotKindReviewFirst + 8.
    static const char *const names[] = {"ReviewMemo",    "ReviewRemove",   "ReviewInsert",
                                        "ReviewReplace", "ReviewMove",     "ReviewRowBig",
                                        "ReviewRowSmall", "ReviewBackward", "ReviewForward"};
    QMap<QString, int> kinds;
    int kind = AnnotKindReviewFirst;
    for (const char *name : names)
        kinds.insert(QLatin1String(name), kind++);
    return kinds;
}

int MarkupKind(const QString &subtype)
{
    // The comparison is case-sensitive, and any other subtype gives AnnotKindNone.
    if (subtype == QLatin1String("Highlight"))
        return AnnotKindHighlight;
    if (subtype == QLatin1String("Squiggly"))
        return AnnotKindSquiggly;
    if (subtype == QLatin1String("Underline"))
        return AnnotKindUnderline;
    if (subtype == QLatin1String("Strikeout"))
        return AnnotKindStrikeout;
    return AnnotKindNone;
}

// Null when the annotation, its node, Appearance or PathObject is missing.
XmlNodePtr GetAppearancePathObject(const QSharedPointer<OfdXmlAnnot> &annot)
{
    const XmlNodePtr node = annot ? annot->GetNode() : XmlNodePtr();
    const XmlNodePtr appearance = node ? node->GetChild(QStringLiteral("Appearance")) : XmlNodePtr();
    return appearance ? appearance->GetChild(QStringLiteral("PathObject")) : XmlNodePtr();
}

QString AppearanceBoundary(const QSharedPointer<OfdXmlAnnot> &annot)
{
    const QSharedPointer<OfdXmlAnnotAppearance> appearance = annot->GetAppearance();
    return appearance ? appearance->GetBoundary() : QString();
}

// A boundary that is absent passes; one that is there must be four finite numbers of sane size.
bool IsUsableBoundary(const QString &text)
{
    // Only spaces separate numbers; e.g. "0 0 210 297" passes, while "0 0 210" and "0 0 1e6 5"
    // fail.
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return true;
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        bool ok = false;
        const double value = part.toDouble(&ok);
        if (!ok || !std::isfinite(value) || std::abs(value) > largestBoundaryMm)
            return false;
    }
    return true;
}

bool IsUsableRect(const QRectF &rect)
{
    // The rectangle is checked by formatting x, y, width and height as a boundary string.
    return IsUsableBoundary(QStringLiteral("%1 %2 %3 %4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()));
}

// The colour of the path's StrokeColor, else FillColor: three whole numbers or none.
bool ReadPathColor(const XmlNodePtr &path, Qt::SplitBehavior split, QColor &color)
{
    XmlNodePtr colorNode = path ? path->GetChild(QStringLiteral("StrokeColor")) : XmlNodePtr();
    if (!colorNode && path)
        colorNode = path->GetChild(QStringLiteral("FillColor"));
    if (!colorNode)
        return false;
    const QStringList parts = colorNode->GetAttribute(QStringLiteral("Value")).split(QLatin1Char(' '), split);
    // With KeepEmptyParts exactly three parts are needed, so a doubled space fails. With
    // SkipEmptyParts, parts past the third are ignored.
    const bool exact = split == Qt::KeepEmptyParts ? parts.size() == 3 : parts.size() >= 3;
    if (!exact)
        return false;
    // A part that is not a number reads as 0. The colour is assigned before QColor::isValid is
    // tested.
    color = QColor(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt(), 255);
    return color.isValid();
}

QPointF AppearanceOffset(const QSharedPointer<OfdXmlAnnot> &annot)
{
    const QStringList parts = AppearanceBoundary(annot).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Fewer than two numbers give no offset.
    if (parts.size() < 2)
        return QPointF();
    return QPointF(parts.at(0).toDouble(), parts.at(1).toDouble());
}

// Rectangles drawn as "M x0 y0 L x1 y1 L x2 y2 L x3 y3 C", in pixels.
QList<QRectF> ReadMarkupRects(const XmlNodePtr &path, const QPointF &offset)
{
    QList<QRectF> rects;
    const XmlNodePtr data = path ? path->GetChild(QStringLiteral("AbbreviatedData")) : XmlNodePtr();
    const QStringList tokens = data ? data->GetText().split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList();
    // A token count that is not a whole number of groups gives no rectangles at all; e.g. 26
    // tokens give two groups, but 27 give none.
    if (tokens.isEmpty() || tokens.size() % markupGroupTokens != 0)
        return rects;
    for (int i = 0; i < tokens.size(); i += markupGroupTokens) {
        // A group with the wrong letters is skipped while the remaining groups are still read.
        if (tokens.at(i) != QLatin1String("M") || tokens.at(i + 3) != QLatin1String("L")
            || tokens.at(i + 6) != QLatin1String("L") || tokens.at(i + 9) != QLatin1String("L")
            || tokens.at(i + 12) != QLatin1String("C"))
            continue;
        const double x0 = tokens.at(i + 1).toDouble();
        const double y0 = tokens.at(i + 2).toDouble();
        // Only the first and third points, the opposite corners, set the rectangle, shifted by the
        // offset. E.g. offset (10,20), first point 0 0 and third point 30 5 give (10,20) with size
        // 30 x 5 mm.
        QRectF rect(x0 + offset.x(), y0 + offset.y(), tokens.at(i + 7).toDouble() - x0,
                    tokens.at(i + 8).toDouble() - y0);
        // A number token that does not parse reads as 0; rectangles with sizes beyond the boundary
        // limit are dropped.
        if (!IsUsableRect(rect))
            continue;
        RectMmToPxInPlace(rect);
        rects.append(rect);
    }
    return rects;
}

// The annotation types a document may hold; the case of a name is not held against it.
bool IsKnownType(const QString &type)
{
    // Any other type is skipped by ParseOneAnnot with a warning.
    static const char *const names[] = {"Link", "Path", "Highlight", "Stamp", "Watermark"};
    for (const char *name : names) {
        if (type.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// An annotation read from the file keeps its author.
void KeepFileCreator(OfdGraphicsAnnot *item, const QSharedPointer<OfdXmlAnnot> &annot)
{
    const QString creator = annot->GetCreator();
    if (!creator.isEmpty())
        item->SetCreator(creator);
}

} // namespace

bool AnnotPageLayer::IsLinkAnnot(const QString &type, const QString &subtype)
{
    // Either the type or the subtype named Link, in any letter case, makes a link.
    return type.compare(QLatin1String("Link"), Qt::CaseInsensitive) == 0
        || subtype.compare(QLatin1String("Link"), Qt::CaseInsensitive) == 0;
}

void AnnotPageLayer::BuildPage(const QSharedPointer<OfdXmlPage> &page)
{
    const QSharedPointer<OfdFileManage> document = _layers->GetOfdFileManage();
    const QSharedPointer<OfdAnnotationList> files =
        document && page ? document->GetPageAnnotations(page->GetPageId()) : nullptr;
    // The budget counts across all files of the page, the unsaved one included.
    _annotsTaken = 0;
    if (files) {
        for (const QSharedPointer<OfdXmlAnnotation> &file : qAsConst(*files))
            ParseAnnot(file);
    }
    // The unsaved ones; a page whose watermark items draw its watermarks leaves those out.
    const QSharedPointer<AnnotationStore> store = document && page ? document->GetAnnotationStore() : nullptr;
    // Kept: its annotations know their file only weakly.
    _pendingFile = store ? store->GetPendingFile(page->GetPageId(), !_layers->DrawsAddedAnnotations()) : nullptr;
    // ParseAnnot returns at once when there is no pending file.
    ParseAnnot(_pendingFile);
}

// Any annotation file of the page counts, read or not, and any unsaved annotation.
bool AnnotPageLayer::HasItemsOn(const QSharedPointer<OfdXmlPage> &page) const
{
    const QSharedPointer<OfdFileManage> document = _layers->GetOfdFileManage();
    const QSharedPointer<OfdAnnotationList> files =
        document && page ? document->GetPageAnnotations(page->GetPageId()) : nullptr;
    if (files && !files->isEmpty())
        return true;
    return document && page && !document->GetAnnotationStore()->GetChanges(page->GetPageId()).IsEmpty();
}

void AnnotPageLayer::ParseAnnot(const QSharedPointer<OfdXmlAnnotation> &annotations)
{
    if (!annotations)
        return;
    // Past the page's budget the page shows what it took and the log says what it left out.
    int leftOut = 0;
    for (const QSharedPointer<OfdXmlAnnot> &annot : annotations->GetAnnots()) {
        // Once the budget is reached, every later annotation of every later file is only counted.
        if (_annotsTaken >= PageBudget::MaxPageAnnotations) {
            ++leftOut;
            continue;
        }
        ++_annotsTaken;
        ParseOneAnnot(annot);
    }
    if (leftOut > 0)
        qCWarning(lcAnnot).noquote() << QStringLiteral("[AnnotPageLayer::ParseAnnot] %1 annotations left out (at most %2 a page)")
                                            .arg(leftOut)
                                            .arg(PageBudget::MaxPageAnnotations);
}

void AnnotPageLayer::ParseOneAnnot(const QSharedPointer<OfdXmlAnnot> &annot)
{
    const QSharedPointer<OfdXmlAnnotAppearance> appearance = annot ? annot->GetAppearance() : nullptr;
    const QSharedPointer<OfdXmlPageBlock> block = appearance ? appearance->GetPageBlock() : nullptr;
    const QSharedPointer<OfdPageObjectList> objects = block ? block->GetPageItems() : nullptr;
    // Annotations with no page objects in their appearance, or that IsSuperseded reports, make no
    // item.
    if (!objects || objects->isEmpty() || IsSuperseded(annot))
        return;
    const XmlNodePtr node = annot->GetNode();
    // Both the appearance's boundary and the annotation's own Boundary attribute must pass.
    if (!IsUsableBoundary(appearance->GetBoundary())
        || !IsUsableBoundary(node->GetAttribute(QStringLiteral("Boundary")))) {
        qCWarning(lcAnnot) << "[AnnotPageLayer::ParseAnnot] skip annotation with unusable boundary"
                          << "annotId:" << annot->GetID();
        return;
    }
    const QString type = annot->GetType();
    const QString subtype = annot->GetSubtype();
    if (!IsKnownType(type)) {
        qCWarning(lcAnnot) << "[AnnotPageLayer::ParseAnnot] skip annotation of unknown type" << type
                          << "annotId:" << annot->GetID();
        return;
    }
    if (IsLinkAnnot(type, subtype)) {
        // Links always show their appearance objects, and FindLinkAt finds them through the parent
        // context.
        AddAppearanceItems(annot, *objects, true);
        return;
    }
    // Review marks start hidden unless review marks are shown; unreadable ones show their appearance.
    static const QMap<QString, int> reviewKinds = BuildReviewKindMap();
    // A review mark that ParseReview cannot read falls through. Its subtype keeps it from being
    // taken as a markup, so it ends as appearance items.
    if (type == QLatin1String("Highlight") && reviewKinds.contains(subtype)) {
        if (OfdGraphicsAnnot *review = ParseReview(reviewKinds.value(subtype), annot)) {
            review->SetEdited(false);
            AddNewAnnot(review);
            review->setVisible(AreReviewMarksShown());
            return;
        }
    }
    OfdGraphicsAnnot *item = nullptr;
    // A markup or ellipse that cannot be read gives null here and falls back to appearance items.
    if (type == QLatin1String("Highlight") && !reviewKinds.contains(subtype))
        item = CreateMarkupItem(annot);
    else if (type == QLatin1String("Path") && subtype == QLatin1String("Ellipse"))
        item = CreateEllipseItem(annot);
    if (item) {
        // As read: a save keeps its element until the user changes it.
        item->SetEdited(false);
        AddNewAnnot(item);
        return;
    }
    AddAppearanceItems(annot, *objects, false);
}

void AnnotPageLayer::AddAppearanceItems(const QSharedPointer<OfdXmlAnnot> &annot,
                                                 const OfdPageObjectList &objects, bool isLink)
{
    // One context is shared by every item made from this annotation. When a document exists, it is
    // keyed by a new object ID.
    auto context = QSharedPointer<OfdGraphicsItemParentAnnot>::create();
    context->SetAnnot(annot);
    if (const QSharedPointer<OfdFileManage> document = _layers->GetOfdFileManage())
        context->SetAnnotKey(document->NewObjectId());
    ListParentAnnot(context);
    // Highlights go to layer group 1 and others to group 3. Watermarks that are not links get item
    // kind 4, and the rest kind 2.
    const int group = annot->IsHighlight() ? 1 : 3;
    const int kind = !isLink && annot->IsWatermark() ? 4 : 2;
    for (const QSharedPointer<OfdPageItem> &object : objects) {
        if (isLink && object && object->GetType() == OfdPageItem::TypeImage) {
            const auto image = object.dynamicCast<OfdPageItemImage>();
            // An image link object with neither a resource nor a substitution is skipped and
            // logged.
            if (image && image->ResourceID <= 0 && image->Substitution <= 0) {
                qCWarning(lcAnnot) << "[AnnotPageLayer::ParseAnnot] skip non-renderable link item"
                                  << "annotId:" << annot->GetID() << "itemId:" << object->ID;
                continue;
            }
        }
        OfdGraphicsItem *item = _layers->CreateItem(object);
        if (!item)
            continue;
        item->SetItemKind(kind);
        // The context goes first in each item's parent list.
        item->InsertParentContext(0, context);
        _layers->AddLayerItem(item, group);
    }
}

OfdGraphicsAnnot *AnnotPageLayer::CreateMarkupItem(const QSharedPointer<OfdXmlAnnot> &annot) const
{
    const XmlNodePtr path = GetAppearancePathObject(annot);
    const int kind = MarkupKind(annot->GetSubtype());
    // The first two numbers of the appearance boundary shift every rectangle before it is turned
    // into pixels.
    const QList<QRectF> rects = path ? ReadMarkupRects(path, AppearanceOffset(annot)) : QList<QRectF>();
    if (kind == AnnotKindNone || rects.isEmpty())
        return nullptr;
    OfdGraphicsAnnot *item = CreateAnnotItem(kind);
    if (!item)
        return nullptr;
    // Starts red. ReadPathColor replaces it when it finds a colour node with exactly three parts.
    QColor color(255, 0, 0, 255);
    ReadPathColor(path, Qt::KeepEmptyParts, color);
    // The ID text is read as unsigned and cast, so text that is not a number gives 0.
    item->SetAnnotId(int(annot->GetID().toUInt()));
    item->SetSourceAnnot(annot);
    item->SetPageScene(Scene());
    KeepFileCreator(item, annot);
    item->SetColor(color);
    item->SetTextRect(rects);
    item->SetAnnotVisible(annot->IsVisible());
    // Drawn from the first rectangle's top-left to the last one's bottom-right, as for a text
    // selection.
    item->BeginDraw(rects.constFirst().topLeft());
    item->FinishDraw(rects.constLast().bottomRight());
    return item;
}

OfdGraphicsAnnot *AnnotPageLayer::CreateEllipseItem(const QSharedPointer<OfdXmlAnnot> &annot) const
{
    const XmlNodePtr path = GetAppearancePathObject(annot);
    const XmlNodePtr data = path ? path->GetChild(QStringLiteral("AbbreviatedData")) : XmlNodePtr();
    // An ellipse whose path carries drawing data is left to its appearance; only an empty path is
    // read from the boundary.
    if (data && !data->GetText().trimmed().isEmpty())
        return nullptr;
    // The annotation's own Boundary comes first, and the appearance's boundary is the fallback.
    QString boundary = annot->GetNode()->GetAttribute(QStringLiteral("Boundary")).trimmed();
    if (boundary.isEmpty())
        boundary = AppearanceBoundary(annot);
    QRectF rect = ParseRect(boundary);
    // Zero, negative or NaN sizes fail this test.
    if (!(rect.width() > 0 && rect.height() > 0))
        return nullptr;
    RectMmToPxInPlace(rect);
    OfdGraphicsAnnot *item = CreateAnnotItem(AnnotKindEllipse);
    if (!item)
        return nullptr;
    QColor color(255, 0, 0, 255);
    ReadPathColor(path, Qt::SkipEmptyParts, color);
    // Unlike markups, the ID is read as a signed number.
    item->SetAnnotId(annot->GetID().toInt());
    item->SetSourceAnnot(annot);
    item->SetPageScene(Scene());
    KeepFileCreator(item, annot);
    item->SetColor(color);
    bool ok = false;
    // LineWidth is in millimetres; e.g. 0.5 becomes 0.5 * PixelsPerMm() pixels. A missing or
    // non-positive width leaves the item's own width.
    const double width = path ? path->GetAttribute(QStringLiteral("LineWidth")).toDouble(&ok) : 0;
    if (ok && width > 0)
        item->SetLineWidth(float(width * PixelsPerMm()));
    item->SetAnnotVisible(annot->IsVisible());
    item->BeginDraw(rect.topLeft());
    // One UpdateDraw between begin and finish gives the ellipse its size, as a drag would.
    item->UpdateDraw(true, rect.bottomRight());
    item->FinishDraw(rect.bottomRight());
    return item;
}

