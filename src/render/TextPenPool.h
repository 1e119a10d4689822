#ifndef TEXTPENPOOL_H
#define TEXTPENPOOL_H

#include <QPen>
#include <QSharedPointer>

// One pen per colour for all text items of the process, so items of equal colour share
// it. The pool only grows. Any thread.
// Null for null; otherwise the pen stored for the pen's colour (ARGB) when it equals the
// given pen, else the given pen, which is stored when its colour has none yet. A pen that
// differs in more than colour (a stroke of another width) is never swapped for another.
QSharedPointer<QPen> SharePenByColor(const QSharedPointer<QPen> &pen);

#endif // TEXTPENPOOL_H
