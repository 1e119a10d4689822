#include "edit/EditPathManage.h"

#include "edit/EditActionEvent_Path.h"
#include "edit/EditActionEvent_Toolbar.h"
#include "edit/EditGraphicsPath.h"
#include "edit/EditLog.h"
#include "edit/EditViewStatus.h"
#include "edit/OfdEditPage.h"
#include "itemedit/EditPathBase.h"
#include "render/EditPathInfo.h"
#include "view/OfdPageScene.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QMimeData>

namespace {

const char *const MenuStyle = "QMenu::item:selected{background-color:rgb(248,248,248);} "
                              "QMenu::item{padding-left:15px;padding-right:15px;padding-top:5px;"
                              "padding-bottom:5px;}";

// Above every layer of the page's own objects, as inserted images are: a pasted path is
// seen where it was put.
constexpr double PastedPathZ = 11000;

QObject *BackingObject(EditPathBase *path)
{
    return dynamic_cast<QObject *>(path);
}

} // namespace

EditPathManage::EditPathManage() = default;

EditPathManage::~EditPathManage() = default;

QString EditPathManage::PathMimeType()
{
    // Private: image readers of other programs never see the stream as a broken picture.
    return QStringLiteral("application/x-pelmoraofd-path");
}

QMimeData *EditPathManage::CreatePathMimeData(const QSharedPointer<EditPathInfo> &pathInfo)
{
    if (!pathInfo)
        return nullptr;
    auto *mimeData = new QMimeData;
    mimeData->setData(PathMimeType(), pathInfo->SerializeStyle());
    return mimeData;
}

QByteArray EditPathManage::ReadPathMimeData(const QMimeData *mimeData)
{
    if (!mimeData || !mimeData->hasFormat(PathMimeType()))
        return {};
    return mimeData->data(PathMimeType());
}

void EditPathManage::SetEnabled(bool value)
{
    enabled = value;
    if (enabled)
        return;
    if (EditPathBase *path = GetSelectedPath())
        path->SetSelected(false);
    ClearSelection();
}

void EditPathManage::SelectPath(EditPathBase *path)
{
    if (!enabled || (path && path == GetSelectedPath()))
        return;
    if (EditPathBase *current = GetSelectedPath())
        current->SetSelected(false);
    ClearSelection();
    if (!path)
        return;
    QObject *object = BackingObject(path);
    if (!object) {
        qCWarning(lcEdit) << "[EditPathManage] selected path is not QObject backed";
        return;
    }
    selectedPath = path;
    selectedGuard = object;
    path->SetSelected(true);
}

EditPathBase *EditPathManage::GetSelectedPath()
{
    if (!selectedGuard)
        ClearSelection();
    return selectedPath;
}

bool EditPathManage::HasSelection()
{
    return GetSelectedPath() != nullptr;
}

void EditPathManage::ClearSelection()
{
    selectedPath = nullptr;
    selectedGuard.clear();
}

void EditPathManage::Reset()
{
    ClearSelection();
    deletions.clear();
}

void EditPathManage::RefreshStatus(bool modified)
{
    if (!editPage)
        return;
    if (const QSharedPointer<OfdPageScene> scene = editPage->GetPageScene())
        scene->RequestRepaint();
    editPage->EmitPathStatus(EditViewStatus::Changed);
    if (modified)
        MarkFileModified();
}

void EditPathManage::MarkFileModified()
{
    if (editPage)
        editPage->SetFileModified(true);
}

double EditPathManage::GetAlpha()
{
    EditPathBase *path = GetSelectedPath();
    return path ? path->GetAlpha() : 1.0;
}

void EditPathManage::SetAlpha(double alpha)
{
    if (EditPathBase *path = GetSelectedPath())
        RefreshStatus(path->SetAlpha(alpha));
}

double EditPathManage::GetRotation()
{
    EditPathBase *path = GetSelectedPath();
    return path ? path->GetRotation() : 0.0;
}

void EditPathManage::SetRotation(double degrees)
{
    if (EditPathBase *path = GetSelectedPath()) {
        path->SetRotation(degrees);
        RefreshStatus(true);
    }
}

QSharedPointer<QColor> EditPathManage::GetColor()
{
    EditPathBase *path = GetSelectedPath();
    return path ? path->GetColor() : nullptr;
}

void EditPathManage::SetColor(const QColor &color)
{
    if (EditPathBase *path = GetSelectedPath()) {
        path->SetColor(color);
        RefreshStatus(true);
    }
}

double EditPathManage::GetLineWidth()
{
    EditPathBase *path = GetSelectedPath();
    return path ? path->GetLineWidth() : 0.0;
}

void EditPathManage::SetLineWidth(double width)
{
    if (EditPathBase *path = GetSelectedPath()) {
        path->SetLineWidth(width);
        RefreshStatus(true);
    }
}

double EditPathManage::GetX()
{
    EditPathBase *path = GetSelectedPath();
    return path ? path->GetX() : 0.0;
}

double EditPathManage::GetY()
{
    EditPathBase *path = GetSelectedPath();
    return path ? path->GetY() : 0.0;
}

double EditPathManage::GetWidth()
{
    EditPathBase *path = GetSelectedPath();
    return path ? path->GetWidth() : 0.0;
}

double EditPathManage::GetHeight()
{
    EditPathBase *path = GetSelectedPath();
    return path ? path->GetHeight() : 0.0;
}

void EditPathManage::SetX(double x)
{
    if (EditPathBase *path = GetSelectedPath()) {
        path->SetX(x);
        RefreshStatus(true);
    }
}

void EditPathManage::SetY(double y)
{
    if (EditPathBase *path = GetSelectedPath()) {
        path->SetY(y);
        RefreshStatus(true);
    }
}

void EditPathManage::MoveBy(double dx, double dy)
{
    if (EditPathBase *path = GetSelectedPath()) {
        path->MoveBy(dx, dy);
        RefreshStatus(true);
    }
}

void EditPathManage::SetWidth(double width, bool keepRatio)
{
    if (EditPathBase *path = GetSelectedPath()) {
        path->SetWidth(width, keepRatio);
        RefreshStatus(true);
    }
}

void EditPathManage::SetHeight(double height, bool keepRatio)
{
    if (EditPathBase *path = GetSelectedPath()) {
        path->SetHeight(height, keepRatio);
        RefreshStatus(true);
    }
}

void EditPathManage::DealPathAction(const QSharedPointer<EditActionEvent_Path> &action)
{
    if (!action || !HasSelection())
        return;
    if (const QSharedPointer<double> value = action->GetAlpha())
        SetAlpha(*value);
    if (const QSharedPointer<double> value = action->GetRotation())
        SetRotation(*value);
    if (const QSharedPointer<QColor> value = action->GetColor())
        SetColor(*value);
    if (const QSharedPointer<double> value = action->GetLineWidth())
        SetLineWidth(*value);
    if (const QSharedPointer<double> value = action->GetX())
        SetX(*value);
    if (const QSharedPointer<double> value = action->GetY())
        SetY(*value);
    if (const QSharedPointer<double> value = action->GetWidth()) {
        SetWidth(*value, action->IsKeepRatio());
        RefreshStatus(false);
    }
    if (const QSharedPointer<double> value = action->GetHeight()) {
        SetHeight(*value, action->IsKeepRatio());
        RefreshStatus(false);
    }
}

void EditPathManage::DealToolbarAction(const QSharedPointer<EditActionEvent_Toolbar> &action)
{
    if (!action)
        return;
    switch (action->command) {
    case EditActionEvent_Toolbar::Undo:
        UndoDeletion();
        break;
    case EditActionEvent_Toolbar::Copy:
        CopySelected();
        break;
    case EditActionEvent_Toolbar::Cut:
        CutSelected();
        break;
    case EditActionEvent_Toolbar::Paste:
        PasteAtMenu();
        break;
    case EditActionEvent_Toolbar::MoveLeft:
    case EditActionEvent_Toolbar::MoveRight:
    case EditActionEvent_Toolbar::MoveUp:
    case EditActionEvent_Toolbar::MoveDown:
        if (HasSelection())
            MoveByArrow(action);
        break;
    default:
        break;
    }
}

void EditPathManage::MoveByArrow(const QSharedPointer<EditActionEvent_Toolbar> &action)
{
    EditPathBase *path = GetSelectedPath();
    if (!action || !path)
        return;
    const QPointF step = action->ArrowStep();
    if (step.isNull())
        return;
    path->MoveBy(step.x(), step.y());
    RefreshStatus(true);
}

void EditPathManage::DealContextMenu(EditPathBase *path, QGraphicsSceneMouseEvent *event)
{
    if (!enabled || !path)
        return;
    if (path != GetSelectedPath())
        SelectPath(path);
    ShowContextMenu(path, event);
}

void EditPathManage::ShowContextMenu(EditPathBase *path, QGraphicsSceneMouseEvent *event)
{
    if (!event || !path || path != GetSelectedPath())
        return;
    menuSceneX = event->scenePos().x();
    menuSceneY = event->scenePos().y();
    auto *menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(QString::fromLatin1(MenuStyle));
    connect(menu->addAction(QStringLiteral("复制    Ctrl + C")), &QAction::triggered, this,
            &EditPathManage::CopySelected);
    connect(menu->addAction(QStringLiteral("剪切    Ctrl + X")), &QAction::triggered, this,
            &EditPathManage::CutSelected);
    connect(menu->addAction(QStringLiteral("粘贴    Ctrl + V")), &QAction::triggered, this,
            &EditPathManage::PasteAtMenu);
    connect(menu->addAction(QStringLiteral("删除    ")), &QAction::triggered, this, &EditPathManage::DeleteSelected);
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("属性")), &QAction::triggered, this, &EditPathManage::ShowProperties);
    menu->popup(event->screenPos());
}

void EditPathManage::CopyPath(EditPathBase *path)
{
    if (!path)
        return;
    if (QMimeData *mimeData = CreatePathMimeData(path->GetPathInfo()))
        QApplication::clipboard()->setMimeData(mimeData, QClipboard::Clipboard);
}

EditGraphicsPath *EditPathManage::CreatePathItem(const QByteArray &data, double x, double y)
{
    if (!editPage || data.isEmpty())
        return nullptr;
    std::unique_ptr<EditPathInfo> record = EditPathInfo::DeserializeStyle(data);
    if (!record)
        return nullptr;
    const QSharedPointer<OfdPageScene> scene = editPage->GetPageScene();
    if (!scene)
        return nullptr;
    auto *item = new EditGraphicsPath;
    item->SetPathInfo(QSharedPointer<EditPathInfo>(record.release()), x, y);
    item->setZValue(PastedPathZ);
    scene->addItem(item);
    MarkFileModified();
    return item;
}

QVector<QSharedPointer<EditPathInfo>> EditPathManage::CollectPathInfos() const
{
    QVector<QSharedPointer<EditPathInfo>> infos;
    const QSharedPointer<OfdPageScene> scene = editPage ? editPage->GetPageScene() : nullptr;
    if (!scene)
        return infos;
    for (QGraphicsItem *item : scene->items(Qt::DescendingOrder)) {
        if (auto *path = dynamic_cast<EditGraphicsPath *>(item))
            infos.append(path->GetPathInfo());
    }
    return infos;
}

void EditPathManage::RecordDeletion(EditPathBase *path)
{
    QObject *object = BackingObject(path);
    if (!object)
        return;
    auto deletion = QSharedPointer<EditPathDeletion>::create();
    deletion->path = path;
    deletion->guard = object;
    deletion->time = QDateTime::currentDateTime();
    deletions.append(deletion);
    MarkFileModified();
}

void EditPathManage::PurgeDeletions()
{
    for (int i = deletions.size() - 1; i >= 0; --i) {
        if (!deletions.at(i)->guard)
            deletions.removeAt(i);
    }
}

int EditPathManage::GetDeletionCount()
{
    PurgeDeletions();
    return deletions.size();
}

QDateTime EditPathManage::GetLastDeletionTime()
{
    PurgeDeletions();
    return deletions.isEmpty() ? QDateTime() : deletions.last()->time;
}

void EditPathManage::UndoDeletion()
{
    PurgeDeletions();
    if (deletions.isEmpty())
        return;
    const QSharedPointer<EditPathDeletion> deletion = deletions.takeLast();
    deletion->path->SetDeleted(false);
    deletion->path->SetSelected(false);
    MarkFileModified();
}

void EditPathManage::CopySelected()
{
    if (EditPathBase *path = GetSelectedPath())
        CopyPath(path);
}

void EditPathManage::CutSelected()
{
    EditPathBase *path = GetSelectedPath();
    if (!path)
        return;
    CopyPath(path);
    DeleteSelected();
}

void EditPathManage::DeleteSelected()
{
    EditPathBase *path = GetSelectedPath();
    if (!path)
        return;
    path->SetDeleted(true);
    RecordDeletion(path);
    ClearSelection();
    MarkFileModified();
}

void EditPathManage::PasteAtMenu()
{
    if (editPage)
        editPage->PasteAt(menuSceneX, menuSceneY);
}

void EditPathManage::ShowProperties()
{
    if (editPage)
        editPage->ShowPathProperties();
}
