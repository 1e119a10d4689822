#ifndef TEXTMARKUPROWS_H
#define TEXTMARKUPROWS_H

#include <QList>
#include <QPointF>
#include <QRectF>

class QPainter;

// Width and height positive and every coordinate finite.
bool IsValidTextRect(const QRectF &rect);
// Top to bottom by vertical centre, left to right on one centre line.
bool TextRowLess(const QRectF &a, const QRectF &b);
// Appends the rectangle to the group whose last rectangle is nearest in vertical centre,
// relative to the taller height, when nearer than half; otherwise starts a group.
void AddRectToRowGroup(QList<QList<QRectF>> &groups, const QRectF &rect);
// One rectangle per text row: the union of the characters of the row.
void MergeTextRectsIntoRows(const QList<QRectF> &source, QList<QRectF> &rows);
// Normalises the rectangles and drops the invalid ones, logging how many went.
void RemoveInvalidTextRects(QList<QRectF> &rects, const char *prefix, int annotId, int kind);
// 0 when the point is within 2 units of a rectangle or inside the boundary, otherwise far away.
double DistanceToTextRects(const QList<QRectF> &rects, const QRectF &boundary, const QPointF &point);
// The blue outline of a selected markup.
void DrawSelectionRect(QPainter *painter, const QRectF &rect);

#endif // TEXTMARKUPROWS_H
