#ifndef OFDCLIPPATH_H
#define OFDCLIPPATH_H

#include "model/OfdPathCommand.h"

#include <QPainterPath>
#include <QSharedPointer>
#include <QTransform>

#include <mutex>

class XmlNode;

class OfdTypeCTM;

// One "Path" of a clip "Area": its outline in millimetres through its own CTM, offset
// by its Boundary.
class OfdClipPath
{
public:
    // The path in device pixels at the calling thread's DPI, under the pixel
    // transform of its area; null without data. Cached per DPI: a path is always
    // asked with the transform of its own area.
    QSharedPointer<QPainterPath> GetPath(const QTransform &transform = QTransform());
    // False when its own CTM collapses the path: it then covers nothing.
    bool CoversArea() const;

    QSharedPointer<XmlNode> Node;
    OfdPathCommandListPtr Commands;
    // The path's own CTM; null without one.
    QSharedPointer<OfdTypeCTM> CTM;
    QSharedPointer<QPainterPath> CachedPath;
    double CachedDpi = -1;

private:
    QPainterPath BuildMillimetrePath() const;

    std::mutex cacheMutex;
};

#endif // OFDCLIPPATH_H
