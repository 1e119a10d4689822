#ifndef OFDCLIPAREA_H
#define OFDCLIPAREA_H

#include <QPainterPath>
#include <QSharedPointer>
#include <QVector>

class OfdClipPath;
class OfdTypeCTM;

// One "Area" of a clip: the union of its paths under its CTM.
class OfdClipArea
{
public:
    // In device pixels; null when no path gives an outline.
    QSharedPointer<QPainterPath> GetPath() const;

    QVector<QSharedPointer<OfdClipPath>> Paths;
    QSharedPointer<OfdTypeCTM> CTM;
};

#endif // OFDCLIPAREA_H
