#include "support/RecordingModelTool.h"

#include "view/FormPageManage.h"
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

namespace {

QList<FormOfdPage *> VisiblePages(const FormPageManage *view)
{
    QList<FormOfdPage *> pages;
    // A copy of the page pointers taken at call time, so later changes to the view do not alter
    // calls already recorded.
    for (const FormPageManage::VisiblePageEntry &entry : view->GetVisiblePages())
        pages.append(entry.page);
    return pages;
}

} // namespace

void RecordingModelTool::ModelChanged(FormPageManage *view, int modelType)
{
    Call call{QStringLiteral("ModelChanged"), VisiblePages(view)};
    call.value = modelType;
    calls.append(call);
}

void RecordingModelTool::PagesShown(FormPageManage *view)
{
    calls.append({QStringLiteral("PagesShown"), VisiblePages(view)});
}

void RecordingModelTool::PagePainted(FormOfdPage *page)
{
    // {page} makes a one-element page list.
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
        // The scene comes from the event itself, unlike ModelKey, which receives it as an
        // argument. A null event leaves scene null and value -1.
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
    // A null key event is recorded as -1.
    call.value = event ? event->key() : -1;
    call.pos = posOfScene;
    calls.append(call);
}
