#ifndef SCENEMOUSERECORDER_H
#define SCENEMOUSERECORDER_H

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointF>

// Installed as an event filter on a scene: records the type and scene position of every
// mouse event that reaches it.
class SceneMouseRecorder : public QObject
{
public:
    QList<QPair<QEvent::Type, QPointF>> events;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

#endif // SCENEMOUSERECORDER_H
