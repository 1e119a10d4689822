/*
 * Turns characters gathered for copying into plain text. The characters are stably sorted by the
 * top of their rectangles, and the sort is redone only after new additions. They are then walked
 * from top to bottom. A character starts a new line when its vertical overlap with the current
 * line's first character is less than 0.6 of the smaller height. Each finished line is sorted left
 * to right and its characters are joined, and lines are separated by CR LF with none after the
 * last.
 */
#include "OfdCopyTextCollector.h"

#include <algorithm>

void OfdCopyTextCollector::Add(const QSharedPointer<OfdCopyTextChar> &copyChar)
{
    _chars.append(copyChar);
    // Any addition makes the next BuildText sort again. Calling BuildText twice with no addition
    // in between reuses the existing order.
    _sorted = false;
}

void OfdCopyTextCollector::AddAll(const QVector<QSharedPointer<OfdCopyTextChar>> &copyChars)
{
    for (const QSharedPointer<OfdCopyTextChar> &copyChar : copyChars)
        Add(copyChar);
}

QString OfdCopyTextCollector::BuildText()
{
    if (!_sorted) {
        std::stable_sort(_chars.begin(), _chars.end(),
                         [](const QSharedPointer<OfdCopyTextChar> &a, const QSharedPointer<OfdCopyTextChar> &b) {
                             return a->rect.top() < b->rect.top();
                         });
        _sorted = true;
    }
    QString text;
    QVector<QSharedPointer<OfdCopyTextChar>> line;
    for (const QSharedPointer<OfdCopyTextChar> &copyChar : qAsConst(_chars)) {
        // Empty characters are skipped, so they neither start nor split a line; with nothing
        // collected the result is an empty string.
        if (!copyChar || copyChar->ch.isEmpty())
            continue;
        if (!line.isEmpty() && !IsSameTextLine(copyChar->rect, line.first()->rect)) {
            text += LineText(line) + QStringLiteral("\r\n");
            line.clear();
        }
        line.append(copyChar);
    }
    return text + LineText(line);
}

QString OfdCopyTextCollector::LineText(QVector<QSharedPointer<OfdCopyTextChar>> &line)
{
    // The first character stays the line's reference only while the line is built.
    std::stable_sort(line.begin(), line.end(),
                     [](const QSharedPointer<OfdCopyTextChar> &a, const QSharedPointer<OfdCopyTextChar> &b) {
                         return a->rect.left() < b->rect.left();
                     });
    QString text;
    for (const QSharedPointer<OfdCopyTextChar> &copyChar : qAsConst(line))
        text += copyChar->ch;
    return text;
}

double RectVerticalOverlapRatio(const QRectF &a, const QRectF &b)
{
    const double aTop = a.y();
    const double aBottom = a.y() + a.height();
    const double bTop = b.y();
    const double bBottom = b.y() + b.height();
    if (aTop > bBottom || bTop > aBottom)
        return 0;
    if ((bTop >= aTop && bBottom <= aBottom) || (bTop <= aTop && bBottom >= aBottom))
        return 1;
    // Example: a spans y 0..10 and b spans 6..16, so overlap = 20 - 16 = 4 and the ratio is 0.4,
    // which means different lines. With b at 3..13 the overlap is 7 and the ratio 0.7, which means
    // the same line.
    const double overlap = a.height() + b.height() - (std::max(aBottom, bBottom) - std::min(aTop, bTop));
    return std::max(overlap / b.height(), overlap / a.height());
}

bool IsSameTextLine(const QRectF &a, const QRectF &b)
{
    return RectVerticalOverlapRatio(a, b) >= 0.6;
}
