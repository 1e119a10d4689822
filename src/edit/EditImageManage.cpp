#include "edit/EditImageManage.h"

#include "core/OfdCommon.h"
#include "core/OfdFileDialogs.h"
#include "edit/EditActionEvent_Image.h"
#include "edit/EditActionEvent_Toolbar.h"
#include "edit/EditGraphicsImage.h"
#include "edit/EditLog.h"
#include "edit/EditViewStatus.h"
#include "edit/OfdEditPage.h"
#include "itemedit/EditImageBase.h"
#include "view/OfdPageScene.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QDebug>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double PositionTolerance = 0.01;

const char *const MenuStyle = "QMenu::item:selected{background-color:rgb(248,248,248);} "
                              "QMenu::item{padding-left:15px;padding-right:15px;padding-top:5px;padding-bottom:5px;}";

QImage DecodePng(const QByteArray &png)
{
    return QImage::fromData(png, "PNG");
}

QSpinBox *AddCropRow(QFormLayout *form, const QString &label, int minimum, int maximum, int value)
{
    auto *box = new QSpinBox;
    box->setRange(minimum, maximum);
    box->setValue(value);
    form->addRow(label, box);
    return box;
}

// The part of the picture the user keeps; an empty rectangle when cancelled or nothing is left.
QRect AskCropRect(const QSize &size)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("裁剪图像"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("原图尺寸：%1 × %2 px").arg(size.width()).arg(size.height())));
    auto *form = new QFormLayout;
    QSpinBox *left = AddCropRow(form, QStringLiteral("左起点 (px)"), 0, size.width() - 1, 0);
    QSpinBox *top = AddCropRow(form, QStringLiteral("上起点 (px)"), 0, size.height() - 1, 0);
    QSpinBox *width = AddCropRow(form, QStringLiteral("宽度   (px)"), 1, size.width(), size.width());
    QSpinBox *height = AddCropRow(form, QStringLiteral("高度   (px)"), 1, size.height(), size.height());
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return QRect();
    return QRect(left->value(), top->value(), width->value(), height->value()).intersected(QRect(QPoint(), size));
}

} // namespace

EditImageManage::EditImageManage() = default;

EditImageManage::~EditImageManage() = default;

void EditImageManage::SetEnabled(bool value)
{
    enabled = value;
    if (enabled)
        return;
    if (EditImageBase *image = GetSelectedImage())
        image->SetSelected(false);
    ClearSelection();
}

void EditImageManage::SelectImage(EditImageBase *image)
{
    if (!enabled)
        return;
    EditImageBase *current = GetSelectedImage();
    if (!image) {
        if (current)
            current->SetSelected(false);
        ClearSelection();
        return;
    }
    if (image == current)
        return;
    if (current)
        current->SetSelected(false);
    ClearSelection();
    QObject *object = dynamic_cast<QObject *>(image);
    if (!object) {
        qCWarning(lcEdit) << "[EditImageManage] selected image is not QObject backed";
        return;
    }
    selectedImage = image;
    selectedGuard = object;
    image->SetSelected(true);
}

EditImageBase *EditImageManage::GetSelectedImage()
{
    if (selectedImage && selectedGuard)
        return selectedImage;
    if (selectedImage)
        ClearSelection();
    return nullptr;
}

bool EditImageManage::HasSelection()
{
    return GetSelectedImage() != nullptr;
}

void EditImageManage::ClearSelection()
{
    selectedImage = nullptr;
    selectedGuard.clear();
    resizeCorner = NoCorner;
}

void EditImageManage::Reset()
{
    ClearSelection();
    resizeStartX = resizeStartY = resizeStartWidth = resizeStartHeight = 0;
    resizePressX = resizePressY = 0;
    deletions.clear();
}

void EditImageManage::Repaint() const
{
    if (!editPage)
        return;
    if (const QSharedPointer<OfdPageScene> scene = editPage->GetPageScene())
        scene->RequestRepaint();
}

void EditImageManage::SendStatus() const
{
    if (editPage)
        editPage->EmitImageStatus(EditViewStatus::Changed);
}

void EditImageManage::MarkFileModified()
{
    if (editPage)
        editPage->SetFileModified(true);
}

void EditImageManage::AfterChange()
{
    Repaint();
    SendStatus();
    MarkFileModified();
}

double EditImageManage::GetAlpha()
{
    EditImageBase *image = GetSelectedImage();
    return image ? image->GetAlpha() : 1.0;
}

bool EditImageManage::SetAlpha(double alpha)
{
    EditImageBase *image = GetSelectedImage();
    if (!image || !image->SetAlpha(alpha))
        return false;
    AfterChange();
    return true;
}

double EditImageManage::GetRotation()
{
    EditImageBase *image = GetSelectedImage();
    return image ? image->GetRotation() : 0.0;
}

void EditImageManage::SetRotation(double degrees)
{
    EditImageBase *image = GetSelectedImage();
    if (image && image->SetRotation(degrees))
        AfterChange();
}

void EditImageManage::SetX(double x)
{
    if (EditImageBase *image = GetSelectedImage()) {
        image->SetX(x);
        SendStatus();
        MarkFileModified();
    }
}

void EditImageManage::SetY(double y)
{
    if (EditImageBase *image = GetSelectedImage()) {
        image->SetY(y);
        SendStatus();
        MarkFileModified();
    }
}

void EditImageManage::MoveBy(double dx, double dy)
{
    EditImageBase *image = enabled ? GetSelectedImage() : nullptr;
    if (!image)
        return;
    image->MoveBy(dx, dy);
    SendStatus();
    MarkFileModified();
}

void EditImageManage::SetWidth(double width, bool keepRatio)
{
    if (EditImageBase *image = GetSelectedImage()) {
        image->SetWidth(width, keepRatio);
        SendStatus();
        MarkFileModified();
    }
}

void EditImageManage::SetHeight(double height, bool keepRatio)
{
    if (EditImageBase *image = GetSelectedImage()) {
        image->SetHeight(height, keepRatio);
        SendStatus();
        MarkFileModified();
    }
}

QRectF EditImageManage::GetRect()
{
    EditImageBase *image = GetSelectedImage();
    return image ? image->GetRect() : QRectF();
}

QByteArray EditImageManage::GetPngData()
{
    EditImageBase *image = GetSelectedImage();
    return image ? image->GetPngData() : QByteArray();
}

void EditImageManage::ReplaceImage(const QByteArray &data)
{
    EditImageBase *image = GetSelectedImage();
    if (!image || data.isEmpty())
        return;
    image->ReplaceImage(data);
    AfterChange();
}

void EditImageManage::FlipHorizontal()
{
    if (EditImageBase *image = GetSelectedImage()) {
        image->FlipHorizontal();
        AfterChange();
    }
}

void EditImageManage::FlipVertical()
{
    if (EditImageBase *image = GetSelectedImage()) {
        image->FlipVertical();
        AfterChange();
    }
}

void EditImageManage::RefreshStatus(bool modified)
{
    if (!editPage)
        return;
    Repaint();
    SendStatus();
    if (modified)
        MarkFileModified();
}

void EditImageManage::DealImageAction(const QSharedPointer<EditActionEvent_Image> &action)
{
    if (!action || !HasSelection())
        return;
    if (const QSharedPointer<double> alpha = action->GetAlpha())
        SetAlpha(*alpha);
    if (const QSharedPointer<double> rotation = action->GetRotation())
        SetRotation(*rotation);
    if (const QSharedPointer<double> x = action->GetX())
        SetX(*x);
    if (const QSharedPointer<double> y = action->GetY())
        SetY(*y);
    if (const QSharedPointer<double> width = action->GetWidth())
        SetWidth(*width, action->IsKeepRatio());
    if (const QSharedPointer<double> height = action->GetHeight())
        SetHeight(*height, action->IsKeepRatio());
}

void EditImageManage::DealToolbarAction(const QSharedPointer<EditActionEvent_Toolbar> &action)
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

void EditImageManage::MoveByArrow(const QSharedPointer<EditActionEvent_Toolbar> &action)
{
    EditImageBase *image = GetSelectedImage();
    if (!image || !action)
        return;
    const QPointF step = action->ArrowStep();
    if (step.isNull())
        return;
    image->MoveBy(step.x(), step.y());
    MarkFileModified();
}

void EditImageManage::DealContextMenu(EditImageBase *image, QGraphicsSceneMouseEvent *event)
{
    if (!enabled || !image)
        return;
    if (GetSelectedImage() != image)
        SelectImage(image);
    ShowContextMenu(image, event);
}

void EditImageManage::BeginResize(int corner, double x, double y, const QRectF &rect)
{
    resizeCorner = corner;
    resizePressX = x;
    resizePressY = y;
    resizeStartX = rect.x();
    resizeStartY = rect.y();
    resizeStartWidth = rect.width();
    resizeStartHeight = rect.height();
}

void EditImageManage::ResizeTo(double x, double y)
{
    EditImageBase *image = GetSelectedImage();
    if (!image || resizeCorner < EditGraphicsImage::CornerTopLeft || resizeCorner > EditGraphicsImage::CornerBottomRight)
        return;
    const double right = resizeStartX + resizeStartWidth;
    const double bottom = resizeStartY + resizeStartHeight;
    const double dx = x - resizePressX;
    const double dy = y - resizePressY;
    const bool movesLeft = resizeCorner == EditGraphicsImage::CornerTopLeft
        || resizeCorner == EditGraphicsImage::CornerBottomLeft;
    const bool movesTop = resizeCorner == EditGraphicsImage::CornerTopLeft
        || resizeCorner == EditGraphicsImage::CornerTopRight;
    const double left = movesLeft ? std::min(right - MinResizeSide, resizeStartX + dx) : resizeStartX;
    const double top = movesTop ? std::min(bottom - MinResizeSide, resizeStartY + dy) : resizeStartY;
    const double width = movesLeft ? right - left : std::max(resizeStartWidth + dx, MinResizeSide);
    const double height = movesTop ? bottom - top : std::max(resizeStartHeight + dy, MinResizeSide);
    if (std::fabs(left - resizeStartX) > PositionTolerance)
        image->SetX(left);
    if (std::fabs(top - resizeStartY) > PositionTolerance)
        image->SetY(top);
    image->SetWidth(width, false);
    image->SetHeight(height, false);
    MarkFileModified();
}

EditGraphicsImage *EditImageManage::CreateImageItem(const QImage &image, double x, double y)
{
    const QSharedPointer<OfdPageScene> scene = editPage ? editPage->GetPageScene() : QSharedPointer<OfdPageScene>();
    if (!scene || image.isNull())
        return nullptr;
    auto *item = new EditGraphicsImage;
    item->SetImage(image);
    item->SetPosition(x, y);
    item->UpdateFrame();
    item->setZValue(InsertedImageZ);
    // Adding to an indexed scene of a whole page is slow; the index comes back after.
    const QGraphicsScene::ItemIndexMethod method = scene->itemIndexMethod();
    scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    scene->addItem(item);
    scene->setItemIndexMethod(method);
    MarkFileModified();
    return item;
}

QList<EditGraphicsImage *> EditImageManage::SceneImageItems() const
{
    QList<EditGraphicsImage *> images;
    const QSharedPointer<OfdPageScene> scene = editPage ? editPage->GetPageScene() : QSharedPointer<OfdPageScene>();
    if (!scene)
        return images;
    const QList<QGraphicsItem *> items = scene->items(Qt::DescendingOrder);
    for (QGraphicsItem *item : items) {
        if (auto *image = dynamic_cast<EditGraphicsImage *>(item))
            images.append(image);
    }
    return images;
}

QVector<QSharedPointer<EditImageInfo>> EditImageManage::CollectImageInfos() const
{
    QVector<QSharedPointer<EditImageInfo>> infos;
    for (EditGraphicsImage *image : SceneImageItems())
        infos.append(image->GetImageInfo());
    return infos;
}

void EditImageManage::RecordDeletion(EditImageBase *image)
{
    QObject *object = dynamic_cast<QObject *>(image);
    if (!object)
        return;
    auto deletion = QSharedPointer<EditImageDeletion>::create();
    deletion->image = image;
    deletion->guard = object;
    deletion->time = QDateTime::currentDateTime();
    deletions.append(deletion);
}

void EditImageManage::PurgeDeletions()
{
    for (int i = deletions.size() - 1; i >= 0; --i) {
        if (!deletions.at(i)->guard)
            deletions.remove(i);
    }
}

int EditImageManage::GetDeletionCount()
{
    PurgeDeletions();
    return deletions.size();
}

QDateTime EditImageManage::GetLastDeletionTime()
{
    PurgeDeletions();
    return deletions.isEmpty() ? QDateTime() : deletions.last()->time;
}

void EditImageManage::UndoDeletion()
{
    PurgeDeletions();
    if (deletions.isEmpty())
        return;
    const QSharedPointer<EditImageDeletion> newest = deletions.takeLast();
    newest->image->SetDeleted(false);
    newest->image->SetSelected(false);
    // A restored image shows no frame, so it must not stay the selection either.
    if (GetSelectedImage() == newest->image)
        ClearSelection();
    MarkFileModified();
}

void EditImageManage::ShowContextMenu(EditImageBase *image, QGraphicsSceneMouseEvent *event)
{
    if (!event || !image || image != GetSelectedImage())
        return;
    menuSceneX = event->scenePos().x();
    menuSceneY = event->scenePos().y();
    auto *menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(QString::fromLatin1(MenuStyle));
    // Entries that open a dialog run once the menu is closed: a dialog's event loop would
    // delete the menu while it still handles the click.
    menu->addAction(QStringLiteral("复制    Ctrl + C"), this, &EditImageManage::CopySelected);
    menu->addAction(QStringLiteral("剪切    Ctrl + X"), this, &EditImageManage::CutSelected);
    menu->addAction(QStringLiteral("粘贴    Ctrl + V"), this, &EditImageManage::PasteAtMenu);
    menu->addAction(QStringLiteral("删除    "), this, &EditImageManage::DeleteSelected);
    menu->addSeparator();
    menu->addAction(QStringLiteral("替换图像..."), this, [this] { QTimer::singleShot(0, this, &EditImageManage::ReplaceImageFromFile); });
    menu->addAction(QStringLiteral("水平翻转"), this, &EditImageManage::FlipHorizontal);
    menu->addAction(QStringLiteral("垂直翻转"), this, &EditImageManage::FlipVertical);
    menu->addAction(QStringLiteral("裁剪图像..."), this, [this] { QTimer::singleShot(0, this, &EditImageManage::CropSelected); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("置于顶层"), this, &EditImageManage::BringToFront);
    menu->addAction(QStringLiteral("置于底层"), this, &EditImageManage::SendToBack);
    menu->addSeparator();
    menu->addAction(QStringLiteral("属性"), this, &EditImageManage::ShowProperties);
    menu->popup(event->screenPos());
}

void EditImageManage::CopySelected()
{
    EditImageBase *image = GetSelectedImage();
    if (!image)
        return;
    const QImage picture = DecodePng(image->GetPngData());
    if (!picture.isNull())
        QGuiApplication::clipboard()->setImage(picture, QClipboard::Clipboard);
}

void EditImageManage::CutSelected()
{
    if (!HasSelection())
        return;
    CopySelected();
    DeleteSelected();
}

void EditImageManage::PasteAtMenu()
{
    if (editPage)
        editPage->PasteAt(menuSceneX, menuSceneY);
}

void EditImageManage::DeleteSelected()
{
    EditImageBase *image = GetSelectedImage();
    if (!image)
        return;
    image->SetDeleted(true);
    RecordDeletion(image);
    MarkFileModified();
}

bool EditImageManage::IsStillSelected(EditImageBase *image, const QPointer<QObject> &guard)
{
    return guard && GetSelectedImage() == image;
}

void EditImageManage::ReplaceImageFromFile()
{
    EditImageBase *image = GetSelectedImage();
    if (!image)
        return;
    const QPointer<QObject> guard = selectedGuard;
    const QString path =
        ChooseOpenFile(nullptr, QStringLiteral("打开图片"), QString(), QStringLiteral("图片 (*.png *.bmp *.jpg)"));
    if (path.isEmpty())
        return;
    const QByteArray bytes = ReadFileBytes(path);
    if (!IsStillSelected(image, guard))
        return;
    image->ReplaceImage(bytes);
    RefreshStatus(true);
}

void EditImageManage::CropSelected()
{
    EditImageBase *image = GetSelectedImage();
    if (!image)
        return;
    const QPointer<QObject> guard = selectedGuard;
    const QImage picture = DecodePng(image->GetPngData());
    if (picture.isNull())
        return;
    const QRect crop = AskCropRect(picture.size());
    if (crop.isEmpty() || !IsStillSelected(image, guard))
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.copy(crop).save(&buffer, "PNG", -1);
    image->ReplaceImage(png);
    RefreshStatus(true);
}

void EditImageManage::MoveToStackEnd(bool front)
{
    auto *item = dynamic_cast<EditGraphicsImage *>(GetSelectedImage());
    if (!item)
        return;
    double z = item->zValue();
    for (EditGraphicsImage *other : SceneImageItems())
        z = front ? std::max(z, other->zValue()) : std::min(z, other->zValue());
    item->setZValue(front ? z + 1 : z - 1);
    MarkFileModified();
}

void EditImageManage::BringToFront()
{
    MoveToStackEnd(true);
}

void EditImageManage::SendToBack()
{
    MoveToStackEnd(false);
}

void EditImageManage::ShowProperties()
{
    if (editPage)
        editPage->ShowImageProperties();
}
