/*
 * Groups a page's drawn characters into text lines and answers a drag between two scene points
 * with the characters it covers. The constructor drops unusable records, sorts the rest by top and
 * builds the lines once. Locate maps each end point to a line and an x, IsBefore orders the two
 * points, and Select walks the lines between them, taking whole lines in the middle and clipping
 * the first and last lines by x.
 */
#include "view/TextFlowSelection.h"

#include "view/OfdCopyTextCollector.h"

#include <algorithm>
#include <limits>

namespace {

// As an x, this stands before every character of a line, since any right edge is greater than it.
const double LineStart = -std::numeric_limits<double>::infinity();

// Records with zero, negative or NaN width or height never enter a line.
bool IsUsableRect(const QRectF &rect)
{
    return rect.width() > 0 && rect.height() > 0;
}

} // namespace

TextFlowSelection::TextFlowSelection(const QVector<QSharedPointer<OfdGraphicsTextInfo>> &chars)
{
    QVector<QSharedPointer<OfdGraphicsTextInfo>> sorted;
    for (const QSharedPointer<OfdGraphicsTextInfo> &record : chars) {
        if (record && record->textItem && IsUsableRect(record->sceneRect))
            sorted.append(record);
    }
    // Stable, so characters with equal tops keep their input order; the first character of each
    // line is then its topmost one.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        return a->sceneRect.top() < b->sceneRect.top();
    });
    // Lines as the copied text makes them: by overlap with the line's topmost character.
    for (const QSharedPointer<OfdGraphicsTextInfo> &record : qAsConst(sorted)) {
        const QRectF &rect = record->sceneRect;
        if (_lines.isEmpty() || !IsSameTextLine(rect, _lines.last().chars.first()->sceneRect))
            _lines.append({rect.top(), rect.bottom(), {}});
        Line &line = _lines.last();
        line.chars.append(record);
        line.top = qMin(line.top, rect.top());
        line.bottom = qMax(line.bottom, rect.bottom());
    }
}

TextFlowSelection::FlowPoint TextFlowSelection::Locate(const QPointF &point) const
{
    for (int i = 0; i < _lines.size(); ++i) {
        if (point.y() <= _lines.at(i).bottom)
            return {i, point.y() >= _lines.at(i).top ? point.x() : LineStart};
    }
    // A point below every line lies past the end, so the loop in Select stops at the last real
    // line.
    return {int(_lines.size()), LineStart};
}

bool TextFlowSelection::IsBefore(const FlowPoint &a, const FlowPoint &b)
{
    return a.line < b.line || (a.line == b.line && a.x < b.x);
}

QHash<QObject *, QVector<int>> TextFlowSelection::Select(const QPointF &from, const QPointF &to) const
{
    FlowPoint start = Locate(from);
    FlowPoint end = Locate(to);
    if (IsBefore(end, start))
        std::swap(start, end);
    QHash<QObject *, QVector<int>> selected;
    for (int i = start.line; i <= end.line && i < _lines.size(); ++i) {
        for (const QSharedPointer<OfdGraphicsTextInfo> &record : _lines.at(i).chars) {
            // A character is taken when the drag passes over part of its width.
            const bool afterStart = i > start.line || record->sceneRect.right() > start.x;
            const bool beforeEnd = i < end.line || record->sceneRect.left() < end.x;
            if (afterStart && beforeEnd)
                selected[record->textItem.data()].append(record->charIndex);
        }
    }
    return selected;
}
