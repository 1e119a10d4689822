#include "support/RecordingEditPageManage.h"

#include "view/SceneMosueEvent.h"

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>

QList<RecordingEditPageManage::Call> RecordingEditPageManage::Named(const QString &name) const
{
    QList<Call> named;
    for (const Call &call : calls) {
        if (call.name == name)
            named.append(call);
    }
    return named;
}

void RecordingEditPageManage::SetViewStatus(const QSharedPointer<OfdViewStatus> &viewStatus)
{
    // Kept so that GetViewStatus hands back whatever was set.
    status = viewStatus;
    calls.append({QStringLiteral("SetViewStatus")});
}

void RecordingEditPageManage::SetEditType(int type)
{
    Call call{QStringLiteral("SetEditType")};
    call.value = type;
    calls.append(call);
}

void RecordingEditPageManage::AddEditPageIfReady(FormOfdPage *page)
{
    // Page calls fill in only the name and the page; the other fields keep their defaults.
    calls.append({QStringLiteral("AddEditPageIfReady"), page});
}

void RecordingEditPageManage::AddEditPage(FormOfdPage *page)
{
    calls.append({QStringLiteral("AddEditPage"), page});
}

void RecordingEditPageManage::ReleasePageItems(FormOfdPage *page)
{
    calls.append({QStringLiteral("ReleasePageItems"), page});
}

void RecordingEditPageManage::RemoveEditPage(FormOfdPage *page)
{
    calls.append({QStringLiteral("RemoveEditPage"), page});
}

void RecordingEditPageManage::DealMouseEvent(OfdPageScene *sender, QSharedPointer<SceneMosueEvent> event)
{
    // With a null event, value stays -1. With no inner mouse event, button stays 0 and pos stays a
    // null point.
    Call call{QStringLiteral("DealMouseEvent"), nullptr, sender};
    if (event) {
        call.value = event->eventType;
        if (event->mouseEvent) {
            call.button = int(event->mouseEvent->button());
            call.pos = event->mouseEvent->scenePos();
        }
    }
    calls.append(call);
}

void RecordingEditPageManage::DealKeyPressEvent(OfdPageScene *sender, QKeyEvent *event, QPointF posOfScene)
{
    Call call{QStringLiteral("DealKeyPressEvent"), nullptr, sender};
    // A null key event is recorded as -1.
    call.value = event ? event->key() : -1;
    call.pos = posOfScene;
    calls.append(call);
}

void RecordingEditPageManage::DealEditAction(QSharedPointer<EditActionEvent> action)
{
    // Only non-null actions are written down, and with no detail.
    if (action)
        calls.append({QStringLiteral("DealEditAction")});
}

bool RecordingEditPageManage::SavePage(const QSharedPointer<FileSaveContextBase> &, FormOfdPage *page)
{
    // The context is ignored, and saving always reports success.
    calls.append({QStringLiteral("SavePage"), page});
    return true;
}
