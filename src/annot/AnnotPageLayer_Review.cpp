/*
 * Reads review marks from stored annotations and handles the page's review marks as a set.
 * ParseReview needs a positive appearance boundary and a path of axis-aligned rectangles. From
 * them it builds an OfdGraphicsReview carrying the source annotation, remark, creator and date.
 * The other methods find review marks among the page's listed annotations by their type, to show,
 * hide or delete them together, or to find one mark's rectangle by ID.
 */
#include "annot/AnnotPageLayer.h"

#include "annot/OfdAnnotDeleteCmd.h"
#include "annot/OfdAnnotOpers.h"
#include "annot/OfdGraphicsReview.h"
#include "core/OfdUnits.h"
#include "core/OfdValueReaders.h"
#include "core/XmlNode.h"
#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlAnnotParameters.h"
#include "view/OfdCommandStack.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <cmath>

namespace {

const int reviewGroupTokens = 13;
// Millimetres within which two coordinates count as equal in the alignment check.
const double sameCoordinate = 1e-5;

XmlNodePtr ChildOf(const XmlNodePtr &node, const char *name)
{
    return node ? node->GetChild(QLatin1String(name)) : XmlNodePtr();
}

// Axis-aligned rectangles "M x0 y0 L x0 y2 L x2 y2 L x2 y0 C" in millimetres; false at the first
// group that is not one.
bool ReadReviewRects(const QString &text, QList<QRectF> &rects)
{
    const QStringList tokens = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // An empty text gives zero groups and passes with no rectangles. Any bad group fails the whole
    // mark.
    if (tokens.size() % reviewGroupTokens != 0)
        return false;
    for (int i = 0; i < tokens.size(); i += reviewGroupTokens) {
        if (tokens.at(i) != QLatin1String("M") || tokens.at(i + 3) != QLatin1String("L")
            || tokens.at(i + 6) != QLatin1String("L") || tokens.at(i + 9) != QLatin1String("L")
            || tokens.at(i + 12) != QLatin1String("C"))
            return false;
        double v[8];
        // Positions of the eight numbers within a group: two after each of the first four letters.
        const int at[8] = {1, 2, 4, 5, 7, 8, 10, 11};
        for (int k = 0; k < 8; ++k) {
            bool ok = false;
            v[k] = tokens.at(i + at[k]).toDouble(&ok);
            if (!ok || !std::isfinite(v[k]))
                return false;
        }
        // Requires x0 = x1, x2 = x3, y0 = y3 and y1 = y2. E.g. M 10 20 L 10 30 L 50 30 L 50 20 C
        // passes and gives (10,20) with size 40 x 10 mm.
        const bool aligned = std::abs(v[0] - v[2]) < sameCoordinate && std::abs(v[4] - v[6]) < sameCoordinate
                             && std::abs(v[1] - v[7]) < sameCoordinate && std::abs(v[5] - v[3]) < sameCoordinate;
        // The first point must be the smaller corner in both x and y, so a group started from
        // another corner fails.
        if (!aligned || !(v[0] < v[4]) || !(v[1] < v[5]))
            return false;
        QRectF rect(v[0], v[1], v[4] - v[0], v[5] - v[1]);
        RectMmToPxInPlace(rect);
        rects.append(rect);
    }
    return true;
}

} // namespace

OfdGraphicsAnnot *AnnotPageLayer::ParseReview(int kind, const QSharedPointer<OfdXmlAnnot> &annot) const
{
    const XmlNodePtr node = annot ? annot->GetNode() : XmlNodePtr();
    const XmlNodePtr appearance = ChildOf(node, "Appearance");
    // Only the appearance's Boundary attribute is read here, not the annotation's own.
    QRectF boundary = appearance ? ParseRect(appearance->GetAttribute(QStringLiteral("Boundary"))) : QRectF();
    if (!(boundary.width() > 0 && boundary.height() > 0))
        return nullptr;
    RectMmToPxInPlace(boundary);
    const XmlNodePtr data = ChildOf(ChildOf(appearance, "PathObject"), "AbbreviatedData");
    QList<QRectF> rects;
    if (!data || !ReadReviewRects(data->GetText(), rects))
        return nullptr;
    auto *review = new OfdGraphicsReview(kind);
    // ID text that is not an unsigned number gives 0.
    review->SetAnnotId(int(annot->GetID().toUInt()));
    // A save replaces the stored element instead of adding a second one.
    review->SetSourceAnnot(annot);
    review->SetAnnotVisible(annot->IsVisible());
    review->SetPageScene(Scene());
    review->SetTextRects(boundary, rects);
    // The date and time as written beside the schema's date, else the stored LastModDate.
    const QSharedPointer<OfdXmlAnnotParameters> parameters = annot->GetParameters();
    const QString dateTime = parameters ? parameters->GetParameter(QStringLiteral("LastModDateTime")) : QString();
    review->SetDateAndCreator(annot->GetCreator(), dateTime.isEmpty() ? annot->GetLastModDate() : dateTime);
    const XmlNodePtr remark = ChildOf(node, "Remark");
    review->SetRemark(remark ? remark->GetText() : QString());
    review->InitRemarkEdit();
    return review;
}

bool AnnotPageLayer::AreReviewMarksShown() const
{
    OfdPageScene *scene = Scene();
    const QSharedPointer<OfdViewStatus> status = scene ? scene->GetViewStatus() : nullptr;
    // False when there is no scene or no view status.
    return status && status->IsReviewMarksShown();
}

QList<OfdGraphicsAnnot *> AnnotPageLayer::ReviewMarks() const
{
    QList<OfdGraphicsAnnot *> marks;
    for (OfdGraphicsAnnot *annot : _annotItems) {
        // Matched by type alone, whatever the review kind.
        if (dynamic_cast<OfdGraphicsReview *>(annot))
            marks.append(annot);
    }
    return marks;
}

bool AnnotPageLayer::SetReviewMarksShown(bool shown)
{
    const QList<OfdGraphicsAnnot *> marks = ReviewMarks();
    for (OfdGraphicsAnnot *mark : marks)
        mark->setVisible(shown);
    // The result tells whether the page has any review mark, not whether any visibility changed.
    return !marks.isEmpty();
}

bool AnnotPageLayer::DeleteReviewMarks()
{
    const QList<OfdGraphicsAnnot *> marks = ReviewMarks();
    if (marks.isEmpty())
        return false;
    OfdPageScene *scene = Scene();
    GetAnnotOpers()->clearSelect();
    // With a command stack, all marks go in one delete command. Without one, each mark is
    // forgotten at once.
    if (scene->GetCommandStack()) {
        scene->GetCommandStack()->Push(new OfdAnnotDeleteCmd(scene, marks));
    } else {
        for (OfdGraphicsAnnot *mark : marks)
            ForgetAnnot(mark);
    }
    scene->SetFileModified();
    RefreshSelectionFrame();
    return true;
}

QRectF AnnotPageLayer::FindReviewMarkRect(int annotId) const
{
    for (OfdGraphicsAnnot *annot : _annotItems) {
        if (annot->GetAnnotId() != annotId)
            continue;
        if (const auto *review = dynamic_cast<const OfdGraphicsReview *>(annot))
            return review->GetMarkRect();
    }
    return QRectF();
}
