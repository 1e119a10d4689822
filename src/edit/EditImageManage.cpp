/*
 * Carries out image edits on the selected item of one page. Each setter fetches the selection
 * again through GetSelectedImage and hands the value to the EditImageBase. It then either calls
 * RefreshStatus or sends an image status and marks the document modified. Corner resizing keeps
 * the press point and the start frame set by BeginResize, and ResizeTo recomputes the frame from
 * them on each move until EndResize or ClearSelection. Menu entries that open a dialog take a
 * guard on the selection first and check it again after the dialog returns. Inserted images are
 * EditGraphicsImage items added to the scene and restacked by z value among themselves.
 */
#include "edit/EditImageManage.h"

#include "core/OfdCommon.h"
#include "core/OfdFileDialogs.h"
#include "edit/EditActionEvent_Image.h"
#include "edit/EditGraphicsImage.h"
#include "edit/EditViewStatus.h"
#include "edit/OfdEditPage.h"
#include "itemedit/EditImageBase.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// ResizeTo leaves the image's X or Y untouched when the left or top edge moved by this much or
// less, so a right-side or bottom-side drag never rewrites the position.
constexpr double PositionTolerance = 0.01;

// A null image when the bytes are not a readable PNG; callers check isNull before using it.
QImage DecodePng(const QByteArray &png)
{
    return QImage::fromData(png, "PNG");
}

// The box takes the range [minimum, maximum] and the start value, and joins the form under the
// label, so it lives and dies with the dialog.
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
    // The dialog lives on the stack and exec blocks until the user closes it. The spin boxes keep
    // the start inside the picture and each side at least one pixel.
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
    // A cancelled dialog gives a null rectangle, which CropSelected treats as empty and so stops.
    if (dialog.exec() != QDialog::Accepted)
        return QRect();
    // The spin boxes allow a start plus a side past the picture, so the result is clipped. For
    // example, with a size of 100 × 80, left 90 and width 50, the rectangle (90, 0, 50, 80)
    // clipped to (0, 0, 100, 80) gives (90, 0, 10, 80).
    return QRect(left->value(), top->value(), width->value(), height->value()).intersected(QRect(QPoint(), size));
}

} // namespace

EditImageManage::EditImageManage() = default;

EditImageManage::~EditImageManage() = default;

void EditImageManage::SelectImage(EditImageBase *image)
{
    Select(image);
}

EditImageBase *EditImageManage::GetSelectedImage()
{
    // Null when nothing is selected or the selected object is not an EditImageBase.
    return dynamic_cast<EditImageBase *>(GetSelectedObject());
}

void EditImageManage::ClearSelection()
{
    EditObjectManage::ClearSelection();
    // A corner drag ends with the selection, so IsResizing turns false.
    resizeCorner = NoCorner;
}

void EditImageManage::Reset()
{
    EditObjectManage::Reset();
    // The press and start frame of the last drag are zeroed; BeginResize sets them all again
    // before the next ResizeTo.
    resizeStartX = resizeStartY = resizeStartWidth = resizeStartHeight = 0;
    resizePressX = resizePressY = 0;
}

void EditImageManage::SendStatus() const
{
    // Without an edit page there is nobody to tell, and the change still stands.
    if (editPage)
        editPage->EmitImageStatus(EditViewStatus::Changed);
}

double EditImageManage::GetAlpha()
{
    EditImageBase *image = GetSelectedImage();
    return image ? image->GetAlpha() : 1.0;
}

bool EditImageManage::SetAlpha(double alpha)
{
    EditImageBase *image = GetSelectedImage();
    // The status is refreshed only when the image accepted the value; a refused alpha returns
    // false with no refresh.
    if (!image || !image->SetAlpha(alpha))
        return false;
    RefreshStatus(true);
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
        RefreshStatus(true);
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
    // Unlike the other setters, a move is refused while the manager is disabled.
    EditImageBase *image = IsEnabled() ? GetSelectedImage() : nullptr;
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
    RefreshStatus(true);
}

void EditImageManage::FlipHorizontal()
{
    if (EditImageBase *image = GetSelectedImage()) {
        image->FlipHorizontal();
        RefreshStatus(true);
    }
}

void EditImageManage::FlipVertical()
{
    if (EditImageBase *image = GetSelectedImage()) {
        image->FlipVertical();
        RefreshStatus(true);
    }
}

void EditImageManage::DealImageAction(const QSharedPointer<EditActionEvent_Image> &action)
{
    // Each setter looks up the selection again, so a message that arrives with nothing selected
    // changes nothing. Height is applied last, after width, with the same keepRatio.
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

// Everything ResizeTo needs is captured here, so each move recomputes the frame from the press and
// never adds up rounding from earlier moves.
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
    // Any corner value outside CornerTopLeft..CornerBottomRight does nothing, as after EndResize.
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
    // The dragged edge stops MinResizeSide short of the fixed edge. For example, with start x 100
    // and width 50, the right edge is 150. A top-left drag with dx +45 gives min(140, 145) = 140,
    // so the left edge is 140 and the width is 10.
    const double left = movesLeft ? std::min(right - MinResizeSide, resizeStartX + dx) : resizeStartX;
    const double top = movesTop ? std::min(bottom - MinResizeSide, resizeStartY + dy) : resizeStartY;
    // A right or bottom corner keeps the start position and only grows or shrinks the side,
    // clamped to at least MinResizeSide.
    const double width = movesLeft ? right - left : std::max(resizeStartWidth + dx, MinResizeSide);
    const double height = movesTop ? bottom - top : std::max(resizeStartHeight + dy, MinResizeSide);
    if (std::fabs(left - resizeStartX) > PositionTolerance)
        image->SetX(left);
    if (std::fabs(top - resizeStartY) > PositionTolerance)
        image->SetY(top);
    // The ratio is not kept here, because the corner already fixed both sides.
    image->SetWidth(width, false);
    image->SetHeight(height, false);
    MarkFileModified();
}

EditGraphicsImage *EditImageManage::CreateImageItem(const QImage &image, double x, double y)
{
    // A null image gives no item at all.
    if (image.isNull())
        return nullptr;
    auto *item = new EditGraphicsImage;
    item->SetImage(image);
    item->SetPosition(x, y);
    // The frame is computed before the item joins the scene, so it has its bounds from the start.
    item->UpdateFrame();
    // When the scene refuses the item, it is deleted here and the caller gets null.
    if (!AddSceneItem(item)) {
        delete item;
        return nullptr;
    }
    return item;
}

QVector<QSharedPointer<EditImageInfo>> EditImageManage::CollectImageInfos() const
{
    QVector<QSharedPointer<EditImageInfo>> infos;
    // The order is the order in which SceneItems yields the items.
    for (EditGraphicsImage *image : SceneItems<EditGraphicsImage>())
        infos.append(image->GetImageInfo());
    return infos;
}

void EditImageManage::AfterArrowMove()
{
    MarkFileModified();
}

void EditImageManage::AddMenuEntries(QMenu *menu)
{
    // Entries that open a dialog run once the menu is closed: a dialog's event loop would
    // delete the menu while it still handles the click.
    menu->addAction(QStringLiteral("替换图像..."), this, [this] { QTimer::singleShot(0, this, &EditImageManage::ReplaceImageFromFile); });
    // Flips need no dialog, so they run at once from the menu.
    menu->addAction(QStringLiteral("水平翻转"), this, &EditImageManage::FlipHorizontal);
    menu->addAction(QStringLiteral("垂直翻转"), this, &EditImageManage::FlipVertical);
    menu->addAction(QStringLiteral("裁剪图像..."), this, [this] { QTimer::singleShot(0, this, &EditImageManage::CropSelected); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("置于顶层"), this, &EditImageManage::BringToFront);
    menu->addAction(QStringLiteral("置于底层"), this, &EditImageManage::SendToBack);
    menu->addSeparator();
}

void EditImageManage::CopySelected()
{
    EditImageBase *image = GetSelectedImage();
    if (!image)
        return;
    // The stored PNG is decoded so that the clipboard gets a picture. Nothing is copied when it
    // does not decode.
    const QImage picture = DecodePng(image->GetPngData());
    if (!picture.isNull())
        QGuiApplication::clipboard()->setImage(picture, QClipboard::Clipboard);
}

void EditImageManage::ReplaceImageFromFile()
{
    EditImageBase *image = GetSelectedImage();
    if (!image)
        return;
    // The file dialog runs its own event loop, during which the image may be deleted or
    // deselected. The guard lets IsStillSelected tell afterwards whether the pointer may still be
    // used.
    const QPointer<QObject> guard = GetSelectedGuard();
    const QString path =
        ChooseOpenFile(nullptr, QStringLiteral("打开图片"), QString(), QStringLiteral("图片 (*.png *.bmp *.jpg)"));
    if (path.isEmpty())
        return;
    const QByteArray bytes = ReadFileBytes(path);
    // Checked after the file is read and before the image is touched, since the image pointer may
    // be stale by now.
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
    // Taken before the crop dialog for the same reason as in ReplaceImageFromFile.
    const QPointer<QObject> guard = GetSelectedGuard();
    const QImage picture = DecodePng(image->GetPngData());
    if (picture.isNull())
        return;
    const QRect crop = AskCropRect(picture.size());
    if (crop.isEmpty() || !IsStillSelected(image, guard))
        return;
    // The cropped part is encoded as PNG in memory and replaces the image's data, as a file chosen
    // by the user would.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.copy(crop).save(&buffer, "PNG", -1);
    image->ReplaceImage(png);
    RefreshStatus(true);
}

void EditImageManage::MoveToStackEnd(bool front)
{
    // Only inserted image items have a z value to change; any other selected image is left alone.
    auto *item = dynamic_cast<EditGraphicsImage *>(GetSelectedImage());
    if (!item)
        return;
    // The result starts from the item's own z and takes the max (or min) over every inserted
    // image. For example, with z values 3, 5 and 7 and the item at 5, bringing it to the front
    // gives 8 and sending it to the back gives 2.
    double z = item->zValue();
    for (EditGraphicsImage *other : SceneItems<EditGraphicsImage>())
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
    // The edit page shows the dialog; without one nothing happens.
    if (editPage)
        editPage->ShowImageProperties();
}
