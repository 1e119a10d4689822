/*
 * Answers panels, the tool bar, the context menu and the clipboard for one edit page. Selection
 * changes come back as view statuses that carry the image or path manager, which a panel can read.
 * Character settings reach every text block through ApplyToBlocks, while block geometry applies
 * only to selected blocks. Image and path actions go to their managers. Paste and insert create
 * items at a scene point and mark the document modified. Undo without selected blocks picks the
 * newest image or path deletion.
 */
#include "edit/OfdEditPage.h"

#include "core/OfdCommon.h"
#include "core/OfdFileDialogs.h"
#include "core/OfdNotifier.h"
#include "edit/EditActionEvent_Toolbar.h"
#include "edit/EditGraphicsImage.h"
#include "edit/EditImageManage.h"
#include "edit/EditInsertImage.h"
#include "edit/EditLog.h"
#include "edit/EditPathManage.h"
#include "edit/EditTextBlock.h"
#include "edit/EditViewStatus_Image.h"
#include "edit/EditViewStatus_Path.h"
#include "edit/OfdEditPageManage.h"

#include <QClipboard>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

namespace {
// Style sheet of the right-click page menu.
const char *const PageMenuStyle =
    "QMenu::item:selected{background-color:rgb(248,248,248);} "
    "QMenu::item{padding-left:15px;padding-right:15px;padding-top:5px;padding-bottom:5px;}";
} // namespace

void OfdEditPage::SelectImage(EditImageBase *image)
{
    // Null is passed on too, so the manager deselects; a status is sent only when a real image
    // ended up selected.
    imageManage->SelectImage(image);
    if (image && imageManage->HasSelection())
        EmitImageStatus(EditViewStatus::Changed);
}

void OfdEditPage::SelectPath(EditPathBase *path)
{
    pathManage->SelectPath(path);
    if (path && pathManage->HasSelection())
        EmitPathStatus(EditViewStatus::Changed);
}

// The status carries the manager, so the panel reads the selection from it rather than from the
// status.
void OfdEditPage::EmitImageStatus(int state)
{
    auto status = QSharedPointer<EditViewStatus_Image>::create(state);
    status->imageManage = imageManage;
    emit SignalViewStatus(this, status);
}

void OfdEditPage::EmitPathStatus(int state)
{
    auto status = QSharedPointer<EditViewStatus_Path>::create(state);
    status->pathManage = pathManage;
    emit SignalViewStatus(this, status);
}

void OfdEditPage::ShowImageProperties()
{
    EmitImageStatus(EditViewStatus::ShowProperties);
}

void OfdEditPage::ShowPathProperties()
{
    EmitPathStatus(EditViewStatus::ShowProperties);
}

void OfdEditPage::EmitNothingSelected()
{
    // No image or path is selected, so a path-type status carries the NothingSelected state
    // without a manager.
    emit SignalViewStatus(this, QSharedPointer<EditViewStatus_Path>::create(EditViewStatus::NothingSelected));
}

void OfdEditPage::ApplyToBlocks(const std::function<bool(EditTextBlock &)> &apply)
{
    bool changed = false;
    // A copy: a block that changes may report, and the reports may touch the list.
    const BlockList blocks = textBlocks;
    for (const QSharedPointer<EditTextBlock> &block : blocks)
        changed = apply(*block) || changed;
    if (changed)
        SetFileModified(true);
}

void OfdEditPage::ApplyToSelectedBlocks(const std::function<void(EditTextBlock &)> &apply)
{
    const BlockList selected = GetSelectedBlocks();
    for (const QSharedPointer<EditTextBlock> &block : selected)
        apply(*block);
    // Marks modified whenever a block was selected, whether or not its values changed.
    if (!selected.isEmpty())
        SetFileModified(true);
}

// Each block's handler returns whether it changed anything; the page does no selection filtering
// itself.
void OfdEditPage::SetFont(const QFont &font)
{
    ApplyToBlocks([&font](EditTextBlock &block) { return block.SetFont(font); });
}

void OfdEditPage::ToggleBold()
{
    ApplyToBlocks([](EditTextBlock &block) { return block.ToggleBold(); });
}

void OfdEditPage::ToggleItalic()
{
    ApplyToBlocks([](EditTextBlock &block) { return block.ToggleItalic(); });
}

void OfdEditPage::SetFontSize(double size)
{
    ApplyToBlocks([size](EditTextBlock &block) { return block.SetFontSize(size); });
}

void OfdEditPage::SetLineSpacing(double factor)
{
    ApplyToBlocks([factor](EditTextBlock &block) { return block.SetLineSpacing(factor); });
}

void OfdEditPage::SetLetterSpacing(double factor)
{
    ApplyToBlocks([factor](EditTextBlock &block) { return block.SetLetterSpacing(factor); });
}

void OfdEditPage::SetCharAlign(int kind)
{
    ApplyToBlocks([kind](EditTextBlock &block) { return block.SetCharAlign(kind); });
}

void OfdEditPage::SetLineAlign(int kind)
{
    ApplyToBlocks([kind](EditTextBlock &block) { return block.SetLineAlign(kind); });
}

void OfdEditPage::SetColor(const QColor &color)
{
    ApplyToBlocks([&color](EditTextBlock &block) { return block.SetColor(color); });
}

// Geometry setters go to the selected blocks only, and none of them reports a change.
void OfdEditPage::SetBlockX(double x)
{
    ApplyToSelectedBlocks([x](EditTextBlock &block) { block.SetPosX(x); });
}

void OfdEditPage::SetBlockY(double y)
{
    ApplyToSelectedBlocks([y](EditTextBlock &block) { block.SetPosY(y); });
}

void OfdEditPage::SetBlockWidth(double width)
{
    ApplyToSelectedBlocks([width](EditTextBlock &block) { block.SetWidth(width); });
}

void OfdEditPage::SetBlockWidthFixed(bool fixed)
{
    ApplyToSelectedBlocks([fixed](EditTextBlock &block) { block.SetWidthFixed(fixed); });
}

void OfdEditPage::DealImageAction(const QSharedPointer<EditActionEvent_Image> &action)
{
    imageManage->DealImageAction(action);
}

void OfdEditPage::DealPathAction(const QSharedPointer<EditActionEvent_Path> &action)
{
    pathManage->DealPathAction(action);
}

void OfdEditPage::DealToolbarAction(const QSharedPointer<EditActionEvent_Toolbar> &action)
{
    if (!action)
        return;
    const BlockList selected = GetSelectedBlocks();
    // Selected blocks get every command first, before the cases below.
    for (const QSharedPointer<EditTextBlock> &block : selected)
        block->DealToolbarAction(action);
    // Undo and paste act once: in the selected blocks, else on the newest image or path
    // edit and at one point; handing them to every receiver would undo or paste twice.
    switch (action->command) {
    case EditActionEvent_Toolbar::Undo:
        if (selected.isEmpty())
            UndoNewestObjectEdit();
        return;
    case EditActionEvent_Toolbar::Paste:
        if (selected.isEmpty())
            imageManage->DealToolbarAction(action);
        return;
    default:
        // Every other command reaches both managers as well as the selected blocks.
        imageManage->DealToolbarAction(action);
        pathManage->DealToolbarAction(action);
    }
}

void OfdEditPage::ShowContextMenu(QGraphicsSceneMouseEvent *event)
{
    if (!event)
        return;
    // The click point is stored so the menu's actions, which run later, act where the menu was
    // opened.
    contextPos = event->scenePos();
    auto *menu = new QMenu;
    // The menu has no parent and is deleted when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(QString::fromLatin1(PageMenuStyle));
    auto *paste = new QAction(tr("粘贴    Ctrl + V"), this);
    auto *separator = new QAction(QString(), this);
    separator->setSeparator(true);
    auto *insertImage = new QAction(tr("插入图片"), this);
    auto *insertText = new QAction(tr("插入文字"), this);
    // The actions outlive the menu; each is dropped with it.
    for (QAction *action : {paste, separator, insertImage, insertText}) {
        menu->addAction(action);
        connect(menu, &QObject::destroyed, action, &QObject::deleteLater);
    }
    connect(paste, &QAction::triggered, this, &OfdEditPage::PasteAtContextPos);
    // Its file dialog runs once the menu is closed, which a dialog's event loop would delete.
    connect(insertImage, &QAction::triggered, this, &OfdEditPage::InsertImage, Qt::QueuedConnection);
    connect(insertText, &QAction::triggered, this, &OfdEditPage::InsertTextAtContextPos);
    // popup does not block, so this returns while the menu is still shown.
    menu->popup(event->screenPos());
}

bool OfdEditPage::PasteAt(double x, double y)
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    // Clipboard contents are tried in a fixed order: image, then text, then a copied path; a
    // failed image creation returns false without trying text.
    const QImage image = clipboard->image();
    if (!image.isNull()) {
        if (!imageManage->CreateImageItem(image, x, y))
            return false;
        SetFileModified(true);
        return true;
    }
    const QString text = clipboard->text();
    if (!text.isEmpty()) {
        // The block is created at the point before the text goes in, so the text takes the block's
        // new-block font.
        const QSharedPointer<EditTextBlock> block = CreateTextBlockAt(QPointF(x, y));
        block->InsertText(text);
        SetFileModified(true);
        return true;
    }
    const QByteArray pathData = EditPathManage::ReadPathMimeData(clipboard->mimeData());
    // Empty path data and a failed creation both give false with nothing marked modified.
    if (pathData.isEmpty() || !pathManage->CreatePathItem(pathData, x, y))
        return false;
    SetFileModified(true);
    return true;
}

bool OfdEditPage::PasteAtContextPos()
{
    return PasteAt(contextPos.x(), contextPos.y());
}

bool OfdEditPage::InsertImage()
{
    // Pending bytes from the manager win; the dialog opens only when there are none, and the bytes
    // are not cleared here.
    QByteArray bytes = editPageManage ? editPageManage->GetInsertImageData() : QByteArray();
    if (bytes.isEmpty()) {
        const QString path = ChooseOpenFile(nullptr, tr("打开图片"), QString(), tr("图片 (*.png *.bmp *.jpg)"));
        // A cancelled dialog returns false without a message.
        if (path.isEmpty())
            return false;
        bytes = ReadFileBytes(path);
    }
    QString error;
    const QImage image = EditInsertImage::Decode(bytes, &error);
    if (image.isNull()) {
        OfdNotifier::Instance()->Warning(nullptr, tr("插入图片"), error);
        return false;
    }
    if (!imageManage->CreateImageItem(image, contextPos.x(), contextPos.y())) {
        qCWarning(lcEdit) << "[OfdEditPage::InsertImage] the page has no scene";
        return false;
    }
    SetFileModified(true);
    return true;
}

QSharedPointer<EditTextBlock> OfdEditPage::InsertTextAtContextPos()
{
    return CreateTextBlockAt(contextPos);
}

void OfdEditPage::MoveSelectedImage(const QPointF &delta)
{
    imageManage->MoveBy(delta.x(), delta.y());
}

void OfdEditPage::MoveSelectedPath(const QPointF &delta)
{
    pathManage->MoveBy(delta.x(), delta.y());
}

void OfdEditPage::UndoNewestObjectEdit()
{
    // With no image deletion the path manager undoes, whatever its own count; the reverse holds
    // for paths.
    if (imageManage->GetDeletionCount() < 1) {
        pathManage->UndoDeletion();
        return;
    }
    if (pathManage->GetDeletionCount() < 1) {
        imageManage->UndoDeletion();
        return;
    }
    // The later deletion wins: an image deleted at time 5 and a path at time 8 give 5 < 8, so the
    // path comes back; on equal times the image does.
    if (imageManage->GetLastDeletionTime() < pathManage->GetLastDeletionTime())
        pathManage->UndoDeletion();
    else
        imageManage->UndoDeletion();
}
