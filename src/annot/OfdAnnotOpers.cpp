/*
 * Keeps the selection as guarded pointers, so a destroyed annotation reads null: the read-only
 * queries skip it, and each method that edits the selection first calls PruneInvalidSelected to
 * drop it. The toggle path of select keeps every selected annotation on the scene of the first
 * live entry. Deleting goes through RemoveSelectedWhere, which splits the live selection into
 * review marks and the rest. A drag is one StartMove, which stores the page bounds and each item's
 * origin, then any number of Move calls, each measured from those origins rather than from the
 * previous step.
 */
#include "annot/OfdAnnotOpers.h"

#include "annot/OfdGraphicsAnnot.h"
#include "view/OfdPageScene.h"

#include <QDebug>

OfdAnnotOpers::OfdAnnotOpers(QObject *parent)
    : QObject(parent)
{
}

// Only live entries can match, so a null guarded pointer is never found; -1 for a null argument or
// an annotation that is not selected.
int OfdAnnotOpers::IndexOf(const OfdGraphicsAnnot *annot) const
{
    if (!annot)
        return -1;
    for (int i = 0; i < selection.size(); ++i) {
        if (selection.at(i) && selection.at(i).data() == annot)
            return i;
    }
    return -1;
}

bool OfdAnnotOpers::IsSelected(const OfdGraphicsAnnot *annot) const
{
    return annot && IndexOf(annot) >= 0;
}

bool OfdAnnotOpers::HasSelection() const
{
    for (const QPointer<OfdGraphicsAnnot> &entry : selection) {
        if (entry)
            return true;
    }
    return false;
}

QList<OfdGraphicsAnnot *> OfdAnnotOpers::GetSelectedAnnots() const
{
    QList<OfdGraphicsAnnot *> live;
    for (const QPointer<OfdGraphicsAnnot> &entry : selection) {
        if (entry)
            live.append(entry.data());
    }
    return live;
}

OfdPageScene *OfdAnnotOpers::GetSelectionScene() const
{
    // The first live entry decides the scene; on the toggle path of select, an annotation from
    // another scene is refused.
    for (const QPointer<OfdGraphicsAnnot> &entry : selection) {
        if (entry)
            return entry->GetPageScene();
    }
    return nullptr;
}

void OfdAnnotOpers::PruneInvalidSelected(const char *caller)
{
    int removed = 0;
    // Walks backwards so removeAt does not shift entries that have not been checked yet.
    for (int i = selection.size() - 1; i >= 0; --i) {
        if (!selection.at(i)) {
            selection.removeAt(i);
            ++removed;
        }
    }
    if (removed > 0)
        qWarning().noquote() << "OfdAnnotOpers::PruneInvalidSelected -" << caller << "removed" << removed
                             << "dangling annot pointers";
}

bool OfdAnnotOpers::select(OfdGraphicsAnnot *annot, bool toggle)
{
    // Pruned first so the stored list holds only live entries before it is edited or tested for
    // emptiness.
    PruneInvalidSelected("select");
    // Toggle: an already selected annotation is removed; a new one joins only when nothing is
    // selected or it is on the same scene, else false and nothing changes.
    if (toggle) {
        if (!annot)
            return false;
        const int index = IndexOf(annot);
        if (index >= 0) {
            selection.removeAt(index);
            return true;
        }
        OfdPageScene *current = GetSelectionScene();
        if (current && annot->GetPageScene() != current)
            return false;
        selection.append(annot);
        return true;
    }
    // Single select: false when the annotation is already the only live one. Example: with {A},
    // select(A, false) changes nothing; with {A, B} it leaves {A} and returns true. A null
    // annotation clears, which is true only if something was selected.
    const QList<OfdGraphicsAnnot *> live = GetSelectedAnnots();
    if (annot) {
        if (live.size() == 1 && live.first() == annot)
            return false;
        selection.clear();
        selection.append(annot);
        return true;
    }
    if (live.isEmpty())
        return false;
    selection.clear();
    return true;
}

bool OfdAnnotOpers::clearSelect()
{
    PruneInvalidSelected("clearSelect");
    if (selection.isEmpty())
        return false;
    // The scene is read before clearing because it comes from the selection itself; afterwards it
    // repaints without the selection.
    OfdPageScene *scene = GetSelectionScene();
    selection.clear();
    if (scene)
        scene->update();
    return true;
}

bool OfdAnnotOpers::ClearSelectForScene(OfdPageScene *scene)
{
    PruneInvalidSelected("ClearSelectForScene");
    // A selection on another scene is left untouched and gives false.
    if (!scene || selection.isEmpty() || GetSelectionScene() != scene)
        return false;
    selection.clear();
    scene->update();
    return true;
}

void OfdAnnotOpers::RemoveSelectedAnnot()
{
    PruneInvalidSelected("RemoveSelectedAnnot");
    RemoveSelectedWhere(false);
}

OfdPageScene *OfdAnnotOpers::RemoveSelectedReview()
{
    PruneInvalidSelected("RemoveSelectedReview");
    return RemoveSelectedWhere(true);
}

bool OfdAnnotOpers::IsReviewMark(const OfdGraphicsAnnot *annot)
{
    // Kinds 16 through 24 inclusive count as review marks.
    const int kind = annot->GetAnnotKind();
    return kind >= AnnotKindReviewFirst && kind <= AnnotKindReviewLast;
}

OfdPageScene *OfdAnnotOpers::RemoveSelectedWhere(bool reviewMarks)
{
    if (selection.isEmpty())
        return nullptr;
    // The scene is taken before any deletion, since the deleted items may be the only live
    // entries.
    OfdPageScene *scene = GetSelectionScene();
    QList<QPointer<OfdGraphicsAnnot>> kept;
    bool deleted = false;
    // Iterates a snapshot of the live items, so deleting from the scene does not disturb the loop;
    // kept ends up holding only the other family, in order.
    for (OfdGraphicsAnnot *annot : GetSelectedAnnots()) {
        if (IsReviewMark(annot) != reviewMarks) {
            kept.append(annot);
            continue;
        }
        annot->DeleteFromScene();
        deleted = true;
    }
    selection = kept;
    if (deleted && scene) {
        // The frame may still be bound to a deleted annotation.
        scene->RefreshAnnotSelectItem();
        scene->update();
    }
    return scene;
}

void OfdAnnotOpers::StartMove(OfdPageScene *scene, const QRectF &bounds)
{
    PruneInvalidSelected("StartMove");
    // The bounds serve every later Move until the next StartMove; only items on the given scene
    // record an origin.
    moveBounds = bounds;
    for (OfdGraphicsAnnot *annot : GetSelectedAnnots()) {
        if (annot->GetPageScene() == scene)
            annot->SaveDragOrigin();
    }
}

// Text markups and links stay on the text or area they mark.
bool OfdAnnotOpers::IsMovable(const OfdGraphicsAnnot *annot)
{
    const int kind = annot->GetAnnotKind();
    // Kinds 10 through 14, from highlight to link, are never moved.
    return kind < AnnotKindHighlight || kind > AnnotKindLink;
}

QList<OfdGraphicsAnnot *> OfdAnnotOpers::MovingAnnots(OfdPageScene *scene) const
{
    QList<OfdGraphicsAnnot *> moving;
    for (OfdGraphicsAnnot *annot : GetSelectedAnnots()) {
        if (annot->GetPageScene() == scene && IsMovable(annot))
            moving.append(annot);
    }
    return moving;
}

// One offset is shared by all moving items. Each item's move rect, placed at its drag origin, may
// narrow dx or dy so that the rect's edge stays inside the bounds, and the group keeps its shape.
// Example: bounds left 0, rect x 10, origin x 5, dx -30: 0 > -30 + 15, so dx becomes 0 - 15 = -15
// and the left edge lands on 0.
void OfdAnnotOpers::Move(OfdPageScene *scene, qreal dx, qreal dy)
{
    PruneInvalidSelected("Move");
    const QList<OfdGraphicsAnnot *> moving = MovingAnnots(scene);
    const QRectF &b = moveBounds;
    for (OfdGraphicsAnnot *annot : moving) {
        const QPointF o = annot->DragOrigin();
        const QRectF r = annot->GetMoveRect();
        if (dx < 0) {
            if (b.left() > dx + (r.x() + o.x()))
                dx = b.left() - (r.x() + o.x());
        } else if (dx + (r.x() + r.width() + o.x()) > b.left() + b.width()) {
            dx = b.left() + b.width() - (r.x() + r.width() + o.x());
        }
        if (dy < 0) {
            if (b.top() > dy + (r.y() + o.y()))
                dy = b.top() - (r.y() + o.y());
        } else if (dy + (r.y() + r.height() + o.y()) > b.top() + b.height()) {
            dy = b.top() + b.height() - (r.y() + r.height() + o.y());
        }
    }
    // Each item goes to its origin plus the final offset, so repeated Move calls in one drag do
    // not add up.
    for (OfdGraphicsAnnot *annot : moving)
        annot->MoveBy(dx, dy);
    if (!moving.isEmpty() && scene)
        scene->update();
}
