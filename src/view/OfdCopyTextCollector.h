#ifndef OFDCOPYTEXTCOLLECTOR_H
#define OFDCOPYTEXTCOLLECTOR_H

#include "render/OfdCopyTextChar.h"

#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QVector>

// Orders collected characters into lines for copying: lines by vertical overlap with
// a line's topmost character, characters by x within a line, lines joined by CR LF.
class OfdCopyTextCollector
{
public:
    void Add(const QSharedPointer<OfdCopyTextChar> &copyChar);
    void AddAll(const QVector<QSharedPointer<OfdCopyTextChar>> &copyChars);
    QString BuildText();

private:
    static QString LineText(QVector<QSharedPointer<OfdCopyTextChar>> &line);

    bool _sorted = false;
    QVector<QSharedPointer<OfdCopyTextChar>> _chars;
};

// The vertical intersection of two rectangles relative to the smaller height, in [0, 1].
double RectVerticalOverlapRatio(const QRectF &a, const QRectF &b);
bool IsSameTextLine(const QRectF &a, const QRectF &b);

#endif // OFDCOPYTEXTCOLLECTOR_H
