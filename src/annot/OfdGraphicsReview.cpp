/*
 * Builds, places and paints a review mark: an orange tint over the union of the marked text
 * rectangles, a memo box (caption bar over an editable memo) and a callout polygon that outlines
 * the box and points at the mark. A mark is made either by drawing (UpdateDraw, SetTextRect,
 * FinishDraw) or by the loader (SetTextRects, SetDateAndCreator, SetRemark, InitRemarkEdit). Both
 * paths end in EnsureRemarkEdit, which creates the child memo editor once and places it through
 * InitialRemarkRect. That placement calls PlaceRemarkRect for a preferred spot and then
 * FreeRemarkRect, which asks the page scene which rows are free. boundingRect, paint,
 * CalloutPolygon and DistanceTo all derive from markRect and the editor's geometry, so the
 * editor's position is the state that drags change.
 */
#include "annot/OfdGraphicsReview.h"

#include "annot/AnnotPageLayer.h"
#include "annot/OfdAnnotOpers.h"
#include "annot/OfdGraphicsReviewEdit.h"
#include "core/OfdCommon.h"
#include "model/OfdTypeFont.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// For one review kind, the Subtype written to the Annot element and the word that opens the
// caption.
struct ReviewKindNames
{
    const char *subtype;
    const char *word;
};

// Indexed by kind minus AnnotKindReviewFirst, so the entries must stay in the order of the kind
// constants.
const std::array<ReviewKindNames, AnnotKindReviewLast - AnnotKindReviewFirst + 1> kindNames = {{
    {"ReviewMemo", "批注"},
    {"ReviewRemove", "删除"},
    {"ReviewInsert", "插入"},
    {"ReviewReplace", "替换"},
    {"ReviewMove", "移动"},
    {"ReviewRowBig", "增大间距"},
    {"ReviewRowSmall", "缩小间距"},
    {"ReviewBackward", "后移"},
    {"ReviewForward", "前移"},
}};

// New marks stamp their date in this form, and SetDateAndCreator parses stored dates back with it.
const QString dateFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
// Scene-pixel distances: gap keeps the memo clear of the mark, captionHeight is the bar above the
// memo area, memoWidth and memoHeight are the default memo area, pageMargin is kept from the page
// edges, and pointerBase is the callout's width where it leaves the box.
const qreal gap = 20;
const qreal captionHeight = 20;
const qreal memoWidth = 250;
const qreal memoHeight = 100;
const qreal pageMargin = 10;
const qreal pointerBase = 10;
// The caption's text height in pixels, and the room beside it in the bar.
const int captionPixelSize = 12;
const qreal captionPadding = 8;
// The steps a memo box moves by while it looks for a free place.
const qreal searchStep = 20;
// The tint is painted in multiply mode; the caption and outline colours each have a variant for a
// selected mark.
const QColor markColor(255, 128, 0);
const QColor captionColor(192, 192, 192);
const QColor captionSelectedColor(192, 192, 255);
const QColor outlineColor(128, 128, 128);
const QColor outlineSelectedColor(128, 128, 255);

// Which edge of the memo box the callout leaves from; each name tells where the box lies relative
// to the mark.
enum CalloutSide { CalloutNone, CalloutLeft, CalloutRight, CalloutAbove, CalloutBelow };

// Conditions with the gap come first: a box well clear on one side wins over a nearer one.
CalloutSide ChooseSide(const QRectF &box, const QRectF &mark)
{
    // The first pass demands the full gap and the second accepts any separation. Example: box
    // right 100, mark left 110, and nothing clear by 20 on any side: the first pass fails, then
    // 110 > 100 gives CalloutLeft.
    for (const qreal room : {gap, qreal(0)}) {
        if (mark.left() > box.right() + room)
            return CalloutLeft;
        if (box.left() > mark.right() + room)
            return CalloutRight;
        if (mark.top() > box.bottom() + room)
            return CalloutAbove;
        if (box.top() > mark.bottom() + room)
            return CalloutBelow;
    }
    // The box and the mark overlap on both axes; CalloutFor then draws the plain rectangle.
    return CalloutNone;
}

// The pointer's base on an edge from low to high, centred on the tip and kept on the edge.
QPair<qreal, qreal> PointerBase(qreal tip, qreal low, qreal high)
{
    // Example with low 0, high 100 and a base of 10: tip 2 gives 0..10, tip 98 gives 90..100, tip
    // 50 gives 45..55. An edge shorter than 10 yields the whole edge.
    if (tip - pointerBase / 2 < low)
        return {low, std::min(high, low + pointerBase)};
    if (tip + pointerBase / 2 > high)
        return {std::max(low, high - pointerBase), high};
    return {tip - pointerBase / 2, tip + pointerBase / 2};
}

// Of two coordinates, the one strictly nearer the centre; the second on a tie.
qreal Nearer(qreal first, qreal second, qreal centre)
{
    return std::abs(first - centre) < std::abs(second - centre) ? first : second;
}

// Outline for a box beside the mark. It starts at one end of the pointer base on the edge facing
// the mark, runs round the four corners, and returns to the other end of the base. It then goes
// out to the tip: the mark's facing side, at whichever of the mark's top or bottom is nearer the
// box's vertical centre.
QPolygonF SideCallout(const QRectF &r, const QRectF &m, bool left)
{
    const qreal edge = left ? r.right() : r.left();
    const QPointF tip(left ? m.left() : m.right(), Nearer(m.top(), m.bottom(), (r.top() + r.bottom()) / 2));
    const QPair<qreal, qreal> base = PointerBase(tip.y(), r.top(), r.bottom());
    const qreal nearX = left ? r.right() : r.left();
    const qreal farX = left ? r.left() : r.right();
    return QPolygonF({QPointF(edge, base.first), QPointF(nearX, r.top()), QPointF(farX, r.top()),
                      QPointF(farX, r.bottom()), QPointF(nearX, r.bottom()), QPointF(edge, base.second), tip});
}

// The same outline for a box above or below the mark. The base lies on the horizontal edge facing
// the mark, and the tip is at the mark's left or right end, whichever is nearer the box's
// horizontal centre.
QPolygonF EdgeCallout(const QRectF &r, const QRectF &m, bool above)
{
    const qreal edge = above ? r.bottom() : r.top();
    const QPointF tip(Nearer(m.left(), m.right(), (r.left() + r.right()) / 2), above ? m.top() : m.bottom());
    const QPair<qreal, qreal> base = PointerBase(tip.x(), r.left(), r.right());
    const qreal nearY = above ? r.bottom() : r.top();
    const qreal farY = above ? r.top() : r.bottom();
    return QPolygonF({QPointF(base.first, edge), QPointF(r.left(), nearY), QPointF(r.left(), farY),
                      QPointF(r.right(), farY), QPointF(r.right(), nearY), QPointF(base.second, edge), tip});
}

} // namespace

// An out-of-range kind falls back to the first review kind, which keeps the kindNames index in
// range.
OfdGraphicsReview::OfdGraphicsReview(int reviewKind)
    : kind(reviewKind >= AnnotKindReviewFirst && reviewKind <= AnnotKindReviewLast ? reviewKind : AnnotKindReviewFirst)
    , date(QDateTime::currentDateTime().toString(dateFormat))
{
    // The creator is set before BuildCaption because the caption includes it, along with the kind
    // word and the date.
    creator = CurrentUserName();
    BuildCaption();
}

// The memo editor is a child item and goes with the mark.
OfdGraphicsReview::~OfdGraphicsReview() = default;

QString OfdGraphicsReview::GetSubtype() const
{
    return QLatin1String(kindNames[size_t(kind - AnnotKindReviewFirst)].subtype);
}

// Takes rectangles in scene pixels and tints their bounding box. Example: (10,10,20,5) and
// (15,20,30,5) give (10,10,35,15). With an empty list or a zero extent, it falls back to the
// rectangle spanned by the drag's start and end points.
void OfdGraphicsReview::SetTextRect(const QList<QRectF> &rects)
{
    // boundingRect is built from markRect, so the scene is told before markRect changes.
    prepareGeometryChange();
    textRects = rects;
    qreal left = 100000, top = 100000, right = -100000, bottom = -100000;
    for (const QRectF &rect : rects) {
        left = std::min(left, rect.x());
        top = std::min(top, rect.y());
        right = std::max(right, rect.x() + rect.width());
        bottom = std::max(bottom, rect.y() + rect.height());
    }
    markRect = right > left && bottom > top
                   ? QRectF(left, top, right - left, bottom - top)
                   : RectFromCornersF(startPoint.x(), startPoint.y(), endPoint.x(), endPoint.y());
}

// Loader path: the rectangles arrive relative to the boundary's corner and are shifted into page
// pixels. markRect starts as the first rectangle and grows as their union.
void OfdGraphicsReview::SetTextRects(const QRectF &boundary, const QList<QRectF> &rects)
{
    prepareGeometryChange();
    startPoint = boundary.topLeft();
    endPoint = boundary.bottomRight();
    textRects.clear();
    markRect = QRectF();
    for (const QRectF &rect : rects) {
        const QRectF placed = rect.translated(boundary.topLeft());
        textRects.append(placed);
        markRect = markRect.isNull() ? placed : markRect.united(placed);
    }
}

// Only the drag's end point follows the mouse while the button is held; markRect changes only
// through SetTextRect or SetTextRects.
void OfdGraphicsReview::UpdateDraw(bool pressed, const QPointF &scenePos)
{
    if (!pressed)
        return;
    prepareGeometryChange();
    endPoint = scenePos;
}

void OfdGraphicsReview::FinishDraw(const QPointF &scenePos)
{
    Q_UNUSED(scenePos)
    prepareGeometryChange();
    finished = true;
    // Creates the memo editor if none exists yet; the new editor is placed through
    // InitialRemarkRect.
    EnsureRemarkEdit();
    // A page scene shown through the document view is not active by itself; the memo
    // takes the keys only in an active scene.
    if (QGraphicsScene *owner = scene(); owner && !owner->isActive()) {
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(owner, &activate);
    }
    // Focus goes to the memo, so typing lands in it right after the drawing ends.
    remarkEdit->setFocus(Qt::OtherFocusReason);
}

void OfdGraphicsReview::SetDateAndCreator(const QString &creatorName, const QString &dateText)
{
    creator = creatorName;
    date = dateText;
    // The annotation list shows the stored date too.
    // A date-time as this program wrote it before, or the schema's date alone.
    const QDateTime stored = QDateTime::fromString(dateText, dateFormat);
    const QDate storedDate = QDate::fromString(dateText, QStringLiteral("yyyy-MM-dd"));
    // Text with a time of day parses in the full form. A date alone fails that and is taken as
    // midnight of its day. Text matching neither form leaves lastModDate unchanged.
    if (stored.isValid())
        lastModDate = stored;
    else if (storedDate.isValid())
        lastModDate = QDateTime(storedDate, QTime(0, 0));
    // Rebuilt because the creator and the date are part of the caption.
    BuildCaption();
}

void OfdGraphicsReview::BuildCaption()
{
    // The caption reads: kind word, a hyphen, the creator, a space, then the date.
    caption = QStringLiteral("%1-%2 %3")
                  .arg(QString::fromUtf8(kindNames[size_t(kind - AnnotKindReviewFirst)].word), creator, date);
}

QString OfdGraphicsReview::GetRemark() const
{
    return remarkEdit ? remarkEdit->toPlainText() : QString();
}

void OfdGraphicsReview::InitRemarkEdit()
{
    // The stored remark is copied in only when it is non-empty; otherwise the editor keeps
    // whatever text it already has.
    EnsureRemarkEdit();
    if (!remark.isEmpty())
        remarkEdit->setPlainText(remark);
}

void OfdGraphicsReview::EnsureRemarkEdit()
{
    if (!remarkEdit)
        CreateRemarkEdit();
}

// Only the author may change the memo.
void OfdGraphicsReview::CreateRemarkEdit()
{
    prepareGeometryChange();
    remarkEdit = new OfdGraphicsReviewEdit(this);
    remarkEdit->SetAnnot(this);
    // A text item starts with no text interaction, so memos by other users stay read-only.
    if (creator == CurrentUserName())
        remarkEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextEditable);
    QFont memoFont = remarkEdit->font();
    // Replaces the family set in the editor's constructor with the font's default family.
    memoFont.setFamily(memoFont.defaultFamily());
    remarkEdit->setFont(memoFont);
    remarkEdit->setVisible(true);
    remarkEdit->setEnabled(true);
    remarkEdit->SetGeometry(InitialRemarkRect());
    // The memo text takes the mark's colour.
    remarkEdit->setDefaultTextColor(color);
}

// Describes the editor's current font for the saved TextObjects. It reads remarkEdit directly, so
// the editor must exist; CreateAnnotNode checks this before the writer calls here.
QSharedPointer<OfdTypeFont> OfdGraphicsReview::GetFontRecord() const
{
    auto font = QSharedPointer<OfdTypeFont>::create();
    font->FontName = remarkEdit->GetFontFamily();
    font->FamilyName = remarkEdit->GetFontFamily();
    font->Serif = false;
    font->Bold = remarkEdit->IsBold();
    font->Italic = remarkEdit->IsItalic();
    return font;
}

void OfdGraphicsReview::SelectFromEditor(bool toggle)
{
    // Selection happens only in the annotation-select view, and only when the page layer supplies
    // operations; otherwise the press changes nothing here.
    const QSharedPointer<OfdViewStatus> status = pageScene ? pageScene->GetViewStatus() : nullptr;
    OfdAnnotOpers *opers = status && status->IsAnnotSelectView() ? AnnotPageLayer::OpersOf(pageScene) : nullptr;
    if (!opers)
        return;
    opers->select(this, toggle);
    // Repaints the page so the selected caption and outline colours show.
    pageScene->update();
}

// The bar of captionHeight sits directly above the memo area. With no editor it is a zero-width
// strip just above the origin.
QRectF OfdGraphicsReview::CaptionRect() const
{
    const QRectF memo = remarkEdit ? remarkEdit->GetGeometry() : QRectF();
    return QRectF(memo.x(), memo.y() - captionHeight, memo.width(), captionHeight);
}

// Example: a memo at (300,200) sized 250x100 gives a box at (300,180) sized 250x120.
QRectF OfdGraphicsReview::RemarkBoxRect() const
{
    const QRectF memo = remarkEdit ? remarkEdit->GetGeometry() : QRectF();
    return QRectF(memo.x(), memo.y() - captionHeight, memo.width(), memo.height() + captionHeight);
}

QRectF OfdGraphicsReview::InitialRemarkRect() const
{
    // Without a page scene the page size is empty, and the preferred rectangle is returned without
    // the collision search.
    const QSizeF page = pageScene ? QSizeF(pageScene->GetPageWidth(), pageScene->GetPageHeight()) : QSizeF();
    QRectF preferred = PlaceRemarkRect(markRect, page);
    // As wide as its caption, so that the bar shows it whole.
    const qreal captionWidth = QFontMetricsF(CaptionFont()).horizontalAdvance(caption) + captionPadding;
    if (captionWidth > preferred.width()) {
        if (preferred.left() > page.width() / 2)
            preferred.moveRight(page.width() - pageMargin);
        preferred.setWidth(captionWidth);
    }
    return pageScene ? FreeRemarkRect(preferred, page) : preferred;
}

QFont OfdGraphicsReview::CaptionFont()
{
    QFont font;
    font.setPixelSize(captionPixelSize);
    return font;
}

// Rows nearest the preferred one first, on the preferred side, then on the other side.
QRectF OfdGraphicsReview::FreeRemarkRect(const QRectF &preferred, const QSizeF &page) const
{
    // The other column is at the opposite page edge: the left margin when the preferred box starts
    // right of centre, otherwise aligned pageMargin from the right edge.
    const qreal otherX = preferred.left() > page.width() / 2 ? pageMargin : page.width() - preferred.width() - pageMargin;
    // Tops stay at least captionHeight plus pageMargin down, so the caption bar stays on the page;
    // the memo's bottom stays pageMargin above the page bottom.
    const qreal lowest = captionHeight + pageMargin;
    const qreal highest = page.height() - preferred.height() - pageMargin;
    QRectF best = preferred;
    int fewest = -1;
    for (const qreal x : {preferred.left(), otherX}) {
        for (qreal offset = 0; offset <= page.height(); offset += searchStep) {
            // For each column the offsets run 0, 20, 40 and so on up to the page height, trying
            // above and then below. Example: a preferred top of 100 tries 100, 100, 80, 120, 60,
            // 140. At offset 0 the same row is tested twice.
            for (const qreal y : {preferred.top() - offset, preferred.top() + offset}) {
                if (y < lowest || y > highest)
                    continue;
                const QRectF memo(x, y, preferred.width(), preferred.height());
                // The test covers the caption bar as well as the memo area.
                const int covered = CoveredBy(memo.adjusted(0, -captionHeight, 0, 0));
                // The first row that covers nothing is taken at once.
                if (covered == 0)
                    return memo;
                // Rows touching the mark or another memo (-1) are never chosen; if every row does,
                // the preferred rectangle is returned.
                if (covered > 0 && (fewest < 0 || covered < fewest)) {
                    fewest = covered;
                    best = memo;
                }
            }
        }
    }
    return best;
}

int OfdGraphicsReview::CoveredBy(const QRectF &box) const
{
    // Needs pageScene. Touching this mark's own tint rules the box out before the scene is
    // queried.
    if (box.intersects(markRect))
        return -1;
    // The scene query narrows the search to items whose bounding rect meets the box. Only visible
    // review marks other than this one that have a memo editor block the box. Their memo boxes are
    // moved by their pos into scene coordinates first.
    for (QGraphicsItem *item : pageScene->items(box, Qt::IntersectsItemBoundingRect)) {
        const auto *other = dynamic_cast<const OfdGraphicsReview *>(item);
        if (other && other != this && other->remarkEdit && other->isVisible()
            && other->RemarkBoxRect().translated(other->pos()).intersects(box))
            return -1;
    }
    QList<QRectF> text;
    // The score is the number of character rectangles the scene collects inside the box.
    pageScene->CollectCharRectsInRect(box, text);
    return text.size();
}

// Example: page 800x1000, mark (100,500,200,20). Its top 500 exceeds 140, so y = 500 - 120 = 380,
// leaving the caption and a 20-pixel gap above the mark. The room to the right, 500, exceeds the
// 100 on the left, so x = 10, giving (10,380,250,100).
QRectF OfdGraphicsReview::PlaceRemarkRect(const QRectF &mark, const QSizeF &page)
{
    const qreal room = captionHeight + memoHeight + gap;
    qreal y = pageMargin;
    if (mark.top() > room)
        y = mark.top() - (gap + memoHeight);
    else if (page.height() - mark.bottom() > room)
        y = mark.bottom() + captionHeight + gap;
    const qreal x = page.width() - mark.right() > mark.left() ? pageMargin : page.width() - memoWidth - pageMargin;
    return QRectF(x, y, memoWidth, memoHeight);
}

QPolygonF OfdGraphicsReview::CalloutPolygon() const
{
    return CalloutFor(RemarkBoxRect(), markRect);
}

QPolygonF OfdGraphicsReview::CalloutFor(const QRectF &box, const QRectF &mark)
{
    switch (ChooseSide(box, mark)) {
    case CalloutLeft:
        return SideCallout(box, mark, true);
    case CalloutRight:
        return SideCallout(box, mark, false);
    case CalloutAbove:
        return EdgeCallout(box, mark, true);
    case CalloutBelow:
        return EdgeCallout(box, mark, false);
    case CalloutNone:
        break;
    }
    // The box overlaps the mark, so the outline is a plain rectangle.
    return QPolygonF({box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()});
}

// A mark is picked by its memo box, never by its marked text.
double OfdGraphicsReview::DistanceTo(const QPointF &scenePos) const
{
    // The mark's pos is subtracted because the memo box is in item coordinates; 1e10 stands for a
    // point too far to pick.
    return remarkEdit && RemarkBoxRect().contains(scenePos - pos()) ? 0 : 1e10;
}

QPointF OfdGraphicsReview::SaveDragOrigin()
{
    // Records the memo's position as the base for MoveBy, so each MoveBy offset counts from this
    // call, not from the last step.
    if (remarkEdit)
        remarkEdit->SaveDragOrigin();
    return DragOrigin();
}

void OfdGraphicsReview::MoveBy(double dx, double dy)
{
    if (!remarkEdit)
        return;
    // Only the memo box moves; markRect stays on the text.
    SetFileModified(true);
    // boundingRect covers the memo box and the callout, so the scene must be told before the box
    // moves.
    prepareGeometryChange();
    remarkEdit->MoveBy(dx, dy);
}

QRectF OfdGraphicsReview::GetMoveRect() const
{
    // The editor's boundingRect starts at its own origin; without an editor the mark itself is
    // returned.
    return remarkEdit ? remarkEdit->boundingRect() : markRect;
}

QPointF OfdGraphicsReview::DragOrigin() const
{
    return remarkEdit ? remarkEdit->GetDragOrigin() : QPointF();
}

// The tint, the memo box and the callout between them: what paint covers, so that every
// part is repainted wherever the page is exposed.
QRectF OfdGraphicsReview::boundingRect() const
{
    if (!remarkEdit)
        return markRect;
    // One pixel of slack on each side covers the 1-pixel outline pen, which straddles the
    // polygon's edges.
    return markRect.united(RemarkBoxRect()).united(CalloutPolygon().boundingRect()).adjusted(-1, -1, 1, 1);
}

void OfdGraphicsReview::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    if (!IsAnnotPaintable() || textRects.isEmpty())
        return;
    painter->save();
    // Multiply darkens the page under the tint instead of hiding the text.
    painter->setCompositionMode(QPainter::CompositionMode_Multiply);
    painter->fillRect(markRect, markColor);
    if (remarkEdit) {
        const bool selected = IsAnnotSelected();
        const QRectF captionRect = CaptionRect();
        // The memo is read on white, whatever the page holds below it.
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter->fillRect(RemarkBoxRect(), Qt::white);
        painter->fillRect(captionRect, selected ? captionSelectedColor : captionColor);
        painter->setPen(QColor(0, 0, 0));
        painter->setFont(CaptionFont());
        // The text starts half the padding in from the bar's left edge.
        painter->drawText(captionRect.adjusted(captionPadding / 2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
        painter->setPen(QPen(selected ? outlineSelectedColor : outlineColor, 1.0));
        painter->setBrush(Qt::NoBrush);
        // The callout polygon doubles as the box's border, so there is no separate frame stroke.
        painter->drawPolygon(CalloutPolygon());
    }
    painter->restore();
}
