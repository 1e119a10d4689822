#include "support/RecordingModelTool.h"

#include "view/SceneMosueEvent.h"

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>

QList<RecordingModelTool::Call> RecordingModelTool::Named(const QString &name) const
{
    QList<Call> named;
    for (const Call &call : calls) {
        if (call.name == name)
            named.append(call);
    }
    return named;
}

void RecordingModelTool::ModelChanged(int modelType, const QList<FormOfdPage *> &visible)
{
    Call call{QStringLiteral("ModelChanged"), visible};
    call.value = modelType;
    calls.append(call);
}

void RecordingModelTool::PagesShown(const QList<FormOfdPage *> &visible)
{
    calls.append({QStringLiteral("PagesShown"), visible});
}

void RecordingModelTool::PagePainted(FormOfdPage *page)
{
    calls.append({QStringLiteral("PagePainted"), {page}});
}

void RecordingModelTool::PageUnloaded(FormOfdPage *page)
{
    calls.append({QStringLiteral("PageUnloaded"), {page}});
}

void RecordingModelTool::PagesDropped(const QList<FormOfdPage *> &pages)
{
    calls.append({QStringLiteral("PagesDropped"), pages});
}

void RecordingModelTool::ModelPointer(const QSharedPointer<SceneMosueEvent> &event)
{
    Call call{QStringLiteral("ModelPointer")};
    if (event) {
        call.scene = event->scene;
        call.value = event->eventType;
        if (event->mouseEvent) {
            call.button = int(event->mouseEvent->button());
            call.pos = event->mouseEvent->scenePos();
        }
    }
    calls.append(call);
}

void RecordingModelTool::ModelKey(OfdPageScene *scene, QKeyEvent *event, QPointF posOfScene)
{
    Call call{QStringLiteral("ModelKey"), {}, scene};
    call.value = event ? event->key() : -1;
    call.pos = posOfScene;
    calls.append(call);
}
