/*
 * Switches the page view between the read model and the other models, and routes input to the
 * model tool. ChangeModel clears selections and, for any model other than read, turns off tile
 * mode on the scene of every built page; then it tells each tool of the change. Tools lists the
 * page tool and the model tool. ConnectModelToolEvents forwards a canvas item's mouse and key
 * events to whichever model tool is set when the event arrives.
 */
#include "view/FormPageManage.h"

#include "view/FormOfdPage.h"
#include "view/OfdPageCanvasItem.h"
#include "view/OfdPageScene.h"
#include "view/OfdPageTool.h"
#include "view/OfdViewStatus.h"

void FormPageManage::ChangeModel(int modelType)
{
    // A selection made in the other model would be copied or marked up from stale text.
    ClearSelections();
    ClearAllSelectText();
    // Editing paints pages directly, with or without a model tool.
    if (modelType != OfdModelType_Read) {
        for (FormOfdPage *page : BuiltPages()) {
            if (const QSharedPointer<OfdPageScene> scene = page->GetPageScene())
                scene->DeactivateTileMode();
        }
    }
    for (OfdPageTool *tool : Tools())
        tool->ModelChanged(this, modelType);
}

void FormPageManage::SetModelTool(OfdPageTool *tool)
{
    _modelTool = tool;
}

OfdPageTool *FormPageManage::GetModelTool() const
{
    return _modelTool.data();
}

QList<OfdPageTool *> FormPageManage::Tools() const
{
    QList<OfdPageTool *> tools;
    if (_pageTool)
        tools.append(_pageTool.data());
    // A tool set as both page tool and model tool is listed once, so it gets ModelChanged only
    // once.
    if (_modelTool && _modelTool != _pageTool)
        tools.append(_modelTool.data());
    return tools;
}

void FormPageManage::ConnectModelToolEvents(OfdPageCanvasItem *item)
{
    // Direct connections run the tool inside the emit, so the raw QKeyEvent pointer and the event
    // object are used while the emitter still holds them.
    connect(
        item, &OfdPageCanvasItem::SignalSceneMouseEvent, this,
        [this](QSharedPointer<SceneMosueEvent> event) {
            if (_modelTool && event)
                _modelTool->ModelPointer(event);
        },
        Qt::DirectConnection);
    connect(
        item, &OfdPageCanvasItem::SignalKeyPressEvent, this,
        [this](OfdPageScene *scene, QKeyEvent *event, QPointF pos) {
            if (_modelTool)
                _modelTool->ModelKey(scene, event, pos);
        },
        Qt::DirectConnection);
}
