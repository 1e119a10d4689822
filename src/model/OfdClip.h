#ifndef OFDCLIP_H
#define OFDCLIP_H

#include <QPainterPath>
#include <QSharedPointer>
#include <QVector>

class OfdClipArea;

// One "Clip": the intersection of its areas.
class OfdClip
{
public:
    // In device pixels; null when no area restricts anything, an empty path when
    // the areas do not overlap (nothing may paint).
    QSharedPointer<QPainterPath> GetPath() const;
    // Adds one more restriction: null restricts nothing, so the other is kept.
    static QSharedPointer<QPainterPath> Intersect(const QSharedPointer<QPainterPath> &result,
                                                  const QSharedPointer<QPainterPath> &path);

    QVector<QSharedPointer<OfdClipArea>> Areas;
};

#endif // OFDCLIP_H
