/*
 * Shared geometry for text markups. MergeTextRectsIntoRows sorts the character rectangles by row,
 * groups them with AddRectToRowGroup by closeness of vertical centres, and unites each group into
 * one row rectangle. It then sorts the rows again. The other functions validate rectangles,
 * hit-test rows with a small slack, and draw the selection outline.
 */
#include "annot/TextMarkupRows.h"

#include "annot/AnnotLog.h"

#include <QPainter>
#include <QtAlgorithms>

#include <algorithm>
#include <cmath>

bool IsValidTextRect(const QRectF &rect)
{
    return rect.width() > 0 && rect.height() > 0 && std::isfinite(rect.x()) && std::isfinite(rect.y())
        && std::isfinite(rect.width()) && std::isfinite(rect.height());
}

bool TextRowLess(const QRectF &a, const QRectF &b)
{
    const double ca = a.y() + a.height() / 2;
    const double cb = b.y() + b.height() / 2;
    // Adding 1 to both centres lets qFuzzyCompare work when a centre is 0, where it would
    // otherwise need exact equality; centres equal within that tolerance are ordered by x.
    if (qFuzzyCompare(ca + 1, cb + 1))
        return a.x() < b.x();
    return ca < cb;
}

void AddRectToRowGroup(QList<QList<QRectF>> &groups, const QRectF &rect)
{
    int best = -1;
    float bestDistance = 0;
    for (int i = 0; i < groups.size(); ++i) {
        // Only the last rectangle of each group is compared, so a row follows its most recently
        // added character.
        const QRectF &last = groups.at(i).constLast();
        // Centres 10 and 13 with heights 8 and 10 give 3 / 10 = 0.3, which is below 0.5, so the
        // rect joins that group.
        const float distance = float(std::abs((last.y() + last.height() / 2) - (rect.y() + rect.height() / 2))
                                     / std::max(std::abs(rect.height()), std::abs(last.height())));
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    if (best >= 0 && bestDistance < 0.5f)
        groups[best].append(rect);
    else
        groups.append(QList<QRectF>{rect});
}

void MergeTextRectsIntoRows(const QList<QRectF> &source, QList<QRectF> &rows)
{
    QList<QRectF> sorted = source;
    // Sorting first means a character meets each group's last rectangle in reading order.
    std::stable_sort(sorted.begin(), sorted.end(), TextRowLess);
    QList<QList<QRectF>> groups;
    for (const QRectF &rect : qAsConst(sorted))
        AddRectToRowGroup(groups, rect);
    for (const QList<QRectF> &group : qAsConst(groups)) {
        QRectF row;
        for (const QRectF &rect : group)
            row = row.isNull() ? rect : row.united(rect);
        rows.append(row);
    }
    // The rows are sorted again because a union's centre can differ from the centre of the group's
    // first rectangle.
    std::stable_sort(rows.begin(), rows.end(), TextRowLess);
}

void RemoveInvalidTextRects(QList<QRectF> &rects, const char *prefix, int annotId, int kind)
{
    int removed = 0;
    // Walking backwards keeps removeAt from shifting the indexes still to be visited.
    for (int i = rects.size() - 1; i >= 0; --i) {
        const QRectF normal = rects.at(i).normalized();
        if (IsValidTextRect(normal)) {
            rects[i] = normal;
        } else {
            rects.removeAt(i);
            ++removed;
        }
    }
    if (removed > 0)
        qCWarning(lcAnnot) << prefix << "removed invalid text annot rects:" << removed << "remaining:" << rects.size()
                           << "annotId:" << annotId << "annotType:" << kind;
}

void DrawSelectionRect(QPainter *painter, const QRectF &rect)
{
    QPen outline(QColor(41, 128, 185));
    outline.setWidth(1);
    painter->setPen(outline);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect);
}

double DistanceToTextRects(const QList<QRectF> &rects, const QRectF &boundary, const QPointF &point)
{
    for (const QRectF &rect : rects) {
        // Each row gets 2 units of slack on every side.
        if (rect.adjusted(-2, -2, 2, 2).contains(point))
            return 0;
    }
    // Outside every row the boundary decides; 1e10 stands for no hit.
    return boundary.contains(point) ? 0 : 1e10;
}
