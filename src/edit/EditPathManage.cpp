/*
 * Implements the path kind on top of EditObjectManage. It reads and writes the selected path's
 * properties, applies panel actions, copies through a private clipboard format and makes pasted
 * items. Each setter fetches the selection through GetSelectedPath, changes the item, then
 * refreshes the page and status. SetAlpha marks the document modified only when the item reports a
 * change; the other setters always mark it. Copying stores SerializeStyle bytes under
 * PathMimeType, and pasting turns them back into a new EditGraphicsPath above the page objects.
 */
#include "edit/EditPathManage.h"

#include "edit/EditActionEvent_Path.h"
#include "edit/EditGraphicsPath.h"
#include "edit/EditViewStatus.h"
#include "edit/OfdEditPage.h"
#include "itemedit/EditPathBase.h"
#include "render/EditPathInfo.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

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
    // The style bytes are the only format set on the mime data.
    mimeData->setData(PathMimeType(), pathInfo->SerializeStyle());
    return mimeData;
}

QByteArray EditPathManage::ReadPathMimeData(const QMimeData *mimeData)
{
    // Without the format the bytes are empty, and CreatePathItem refuses empty bytes.
    if (!mimeData || !mimeData->hasFormat(PathMimeType()))
        return {};
    return mimeData->data(PathMimeType());
}

void EditPathManage::SelectPath(EditPathBase *path)
{
    Select(path);
}

EditPathBase *EditPathManage::GetSelectedPath()
{
    // The cast gives null when the selection is an object of another kind.
    return dynamic_cast<EditPathBase *>(GetSelectedObject());
}

void EditPathManage::SendStatus() const
{
    if (editPage)
        editPage->EmitPathStatus(EditViewStatus::Changed);
}

double EditPathManage::GetAlpha()
{
    EditPathBase *path = GetSelectedPath();
    // With no path selected, the opacity reads as 1.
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
    // Each field the action carries is applied through its own setter and refresh; absent fields
    // come back as null pointers and are skipped.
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

void EditPathManage::CopyPath(EditPathBase *path)
{
    if (!path)
        return;
    if (QMimeData *mimeData = CreatePathMimeData(path->GetPathInfo()))
        QApplication::clipboard()->setMimeData(mimeData, QClipboard::Clipboard);
}

EditGraphicsPath *EditPathManage::CreatePathItem(const QByteArray &data, double x, double y)
{
    if (!editPage || !editPage->GetPageScene() || data.isEmpty())
        return nullptr;
    // The unique_ptr frees the record if reading stops; ownership then passes to the item's shared
    // pointer.
    std::unique_ptr<EditPathInfo> record = EditPathInfo::DeserializeStyle(data);
    if (!record)
        return nullptr;
    auto *item = new EditGraphicsPath;
    // x and y are the scene point where the item's own origin is placed.
    item->SetPathInfo(QSharedPointer<EditPathInfo>(record.release()), x, y);
    AddSceneItem(item);
    return item;
}

QVector<QSharedPointer<EditPathInfo>> EditPathManage::CollectPathInfos() const
{
    QVector<QSharedPointer<EditPathInfo>> infos;
    // Deleted items stay in the scene, so their records are collected as well.
    for (EditGraphicsPath *path : SceneItems<EditGraphicsPath>())
        infos.append(path->GetPathInfo());
    return infos;
}

void EditPathManage::CopySelected()
{
    if (EditPathBase *path = GetSelectedPath())
        CopyPath(path);
}

void EditPathManage::DeleteSelected()
{
    EditObjectManage::DeleteSelected();
    // After the shared soft delete, the path is also deselected.
    ClearSelection();
}

void EditPathManage::ShowProperties()
{
    if (editPage)
        editPage->ShowPathProperties();
}
