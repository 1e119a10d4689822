/*
 * Gives OfdPageTool its optional hooks as no-ops and keeps one process-wide fallback tool in a
 * function-local static.
 */
#include "view/OfdPageTool.h"

#include <memory>

namespace {

// The static is built on the first call, and the tool it owns is deleted when it is replaced or at
// static destruction.
std::unique_ptr<OfdPageTool> &Fallback()
{
    static std::unique_ptr<OfdPageTool> fallback;
    return fallback;
}

} // namespace

OfdPageTool::OfdPageTool(QObject *parent)
    : QObject(parent)
{
}

OfdPageTool *OfdPageTool::GetFallback()
{
    return Fallback().get();
}

// reset deletes the former fallback; passing null leaves none.
void OfdPageTool::SetFallback(OfdPageTool *tool)
{
    Fallback().reset(tool);
}

PageTextEditor *OfdPageTool::ActiveTextEditor(const OfdPageScene *) const
{
    return nullptr;
}

bool OfdPageTool::ContextClick(OfdPageScene *, QGraphicsSceneMouseEvent *)
{
    return false;
}

void OfdPageTool::ModelChanged(FormPageManage *, int) {}

void OfdPageTool::PagesShown(FormPageManage *) {}

void OfdPageTool::PagePainted(FormOfdPage *) {}

void OfdPageTool::PageUnloaded(FormOfdPage *) {}

void OfdPageTool::PagesDropped(const QList<FormOfdPage *> &) {}

void OfdPageTool::ModelPointer(const QSharedPointer<SceneMosueEvent> &) {}

void OfdPageTool::ModelKey(OfdPageScene *, QKeyEvent *, QPointF) {}
