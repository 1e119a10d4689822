/*
 * Keeps shared pointers to the registered tools by id and a raw pointer to the current one.
 * registerTool connects each tool's requestSwitchTool signal to switchTool, so a tool can hand
 * control to another by id. switchTool deactivates the old tool, activates the new one and then
 * reports both ids.
 */
#include "docwindow/OfdToolManager.h"

#include "docwindow/DocwindowLog.h"
#include "docwindow/OfdBaseTool.h"

#include <QDebug>

OfdToolManager::OfdToolManager(QObject *parent)
    : QObject(parent)
{
}

bool OfdToolManager::registerTool(const QSharedPointer<OfdBaseTool> &tool)
{
    if (!tool || tool->Id().isEmpty()) {
        qCWarning(lcDocwindow) << "[OfdToolManager::registerTool] a tool without an id is refused";
        return false;
    }
    const QString id = tool->Id();
    if (current && current->Id() == id) {
        qCWarning(lcDocwindow) << "OfdToolManager::registerTool: duplicate id" << id << "，当前工具不被覆盖";
        return false;
    }
    if (const QSharedPointer<OfdBaseTool> old = tools.value(id)) {
        qCWarning(lcDocwindow) << "OfdToolManager::registerTool: duplicate id" << id << "，旧工具被覆盖";
        // Only the old tool's connections to this manager are cut, so it can no longer request
        // switches; the insert below then drops the hash's reference to it.
        disconnect(old.data(), nullptr, this, nullptr);
    }
    tools.insert(id, tool);
    connect(tool.data(), &OfdBaseTool::requestSwitchTool, this, &OfdToolManager::switchTool);
    return true;
}

bool OfdToolManager::switchTool(const QString &id)
{
    const QSharedPointer<OfdBaseTool> target = tools.value(id);
    if (!target) {
        qCWarning(lcDocwindow) << "OfdToolManager::switchTool: 未注册的工具 id:" << id;
        return false;
    }
    // Switching to the tool that is already current calls neither step and emits nothing.
    if (current == target.data())
        return true;
    // Read before the change, so the first switch reports an empty from-id.
    const QString fromId = CurrentToolId();
    if (current)
        current->Deactivate();
    current = target.data();
    current->Activate();
    emit toolSwitched(fromId, id);
    return true;
}

QString OfdToolManager::CurrentToolId() const
{
    return current ? current->Id() : QString();
}
