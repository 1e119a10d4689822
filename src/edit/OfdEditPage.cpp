/*
 * Runs editing for one page scene. StartEditing gathers the lines of the path items into
 * pageLines, then sorts the page's text characters into line cells. In Select mode it leaves the
 * characters loose; in other modes it groups them into EditTextBlocks, then applies the edit type.
 * The page keeps three overlays in the scene: the page-line item, the rubber-band selector, and a
 * layer that paints new characters not held by a block. It also forwards the blocks' statuses and
 * makes other selected blocks follow one block's undo and moves. ReleaseItems, ReattachItems and
 * RemoveItems handle the scene items when the scene changes or editing ends.
 */
#include "edit/OfdEditPage.h"

#include "edit/EditActionEvent_Model.h"
#include "edit/EditCharBlockLists.h"
#include "edit/EditCharInfoExist.h"
#include "edit/EditGraphicsPageLine.h"
#include "edit/EditGraphicsSelector.h"
#include "edit/EditImageManage.h"
#include "edit/EditLineCell.h"
#include "edit/EditLog.h"
#include "edit/EditMouseState.h"
#include "edit/EditNewCharLayer.h"
#include "edit/EditPathManage.h"
#include "edit/EditTextBlock.h"
#include "edit/EditTextBlockBuilder.h"
#include "edit/EditViewStatus_Text.h"
#include "edit/TextBlockEditInfo.h"
#include "itemedit/EditPageLines.h"
#include "model/OfdPageItemText.h"
#include "render/OfdGraphicsPath.h"
#include "render/OfdGraphicsText.h"
#include "render/OfdGraphicsTextInfo.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"


namespace {

// The page-line overlay's extent; it draws nothing, so the size only keeps it in the scene.
const QRectF PageLineItemRect(0, 0, 1024, 1024);

// The text items of the page's own content, topmost first. A template is shared by pages
// and saved as it is stored, so its text takes no edits.
QVector<OfdGraphicsText *> PageTextItems(const QGraphicsScene &scene)
{
    QVector<OfdGraphicsText *> texts;
    for (QGraphicsItem *item : scene.items(Qt::DescendingOrder)) {
        auto *text = dynamic_cast<OfdGraphicsText *>(item);
        // Annotation text and template text are left out, so neither can be edited as page text.
        if (text && !text->IsAnnotationKind() && !text->IsTemplateContent())
            texts.append(text);
    }
    return texts;
}

} // namespace

OfdEditPage::OfdEditPage(QObject *parent)
    : QObject(parent), mouseState(QSharedPointer<EditMouseState>::create()),
      imageManage(QSharedPointer<EditImageManage>::create()), pathManage(QSharedPointer<EditPathManage>::create())
{
    // Both managers get a pointer back to this page; the page owns them through shared pointers.
    imageManage->SetEditPage(this);
    pathManage->SetEditPage(this);
}

OfdEditPage::~OfdEditPage() = default;

// A null scene still gives an empty, non-null line set. One path item can return several line
// sets, and all are merged into one allLines.
QSharedPointer<EditPageLines> OfdEditPage::CollectPageLines(QGraphicsScene *scene)
{
    auto lines = QSharedPointer<EditPageLines>::create();
    if (!scene)
        return lines;
    for (QGraphicsItem *item : scene->items()) {
        auto *path = dynamic_cast<OfdGraphicsPath *>(item);
        if (!path)
            continue;
        QList<QSharedPointer<EditPageLines>> itemLines;
        path->CollectPageLines(itemLines);
        for (const QSharedPointer<EditPageLines> &collected : itemLines)
            AppendPageLines(lines->allLines, collected->allLines);
    }
    return lines;
}

bool OfdEditPage::StartEditing(int mode, int type)
{
    const QSharedPointer<OfdPageScene> scene = GetPageScene();
    if (!scene) {
        qCWarning(lcEdit) << "[OfdEditPage::StartEditing] the page has no scene";
        return false;
    }
    // Lines come first because InitChars assigns each character a cell from pageLines. The type
    // comes last so the blocks InitChars builds get the new editable flag.
    Init(CollectPageLines(scene.data()));
    InitChars(mode);
    SetEditType(type);
    return true;
}

void OfdEditPage::Init(const QSharedPointer<EditPageLines> &lines)
{
    // A null line set is replaced with an empty one, so later code can always dereference
    // pageLines.
    pageLines = lines ? lines : QSharedPointer<EditPageLines>::create();
    pageLines->ClassifyLines();
    CreatePageLineItem();
}

void OfdEditPage::CreatePageLineItem()
{
    // An existing item is reused and only given the new lines.
    if (pageLineItem) {
        pageLineItem->SetPageLines(pageLines);
        return;
    }
    // Without a scene no item is made; ReattachItems makes it later when pageLineItem is still
    // empty.
    if (!GetPageScene())
        return;
    auto *item = new EditGraphicsPageLine;
    item->SetPageLines(pageLines);
    item->SetRect(PageLineItemRect);
    pageLineItem = item;
    AddSceneItem(item);
}

void OfdEditPage::AddSceneItem(QGraphicsItem *item) const
{
    const QSharedPointer<OfdPageScene> scene = GetPageScene();
    if (!scene) {
        // Without a scene the item is deleted, so the caller must not use it after this call.
        delete item;
        return;
    }
    // Adding an item to an indexed scene of a whole page is slow; the index is restored after.
    const QGraphicsScene::ItemIndexMethod method = scene->itemIndexMethod();
    scene->SetItemIndexed(false);
    scene->addItem(item);
    // The BSP index comes back only when the scene had it before; a scene that had none stays
    // without one.
    scene->SetItemIndexed(method == QGraphicsScene::BspTreeIndex);
}

void OfdEditPage::InitChars(int mode)
{
    // Old blocks and loose characters are cleared first, so a second call does not keep characters
    // twice.
    DropTextBlocks();
    looseChars.clear();
    editMode = mode;
    const CharList chars = CollectSceneChars();
    AssignLineCells(chars);
    // Select mode keeps every character loose for rubber-band picking; other modes group them into
    // blocks.
    if (mode == EditActionEvent_Model::Select)
        looseChars = chars;
    else
        BuildTextBlocks(mode, chars);
}

OfdEditPage::CharList OfdEditPage::CollectSceneChars() const
{
    CharList chars;
    const QSharedPointer<OfdPageScene> scene = GetPageScene();
    if (!scene)
        return chars;
    for (OfdGraphicsText *text : PageTextItems(*scene)) {
        QVector<QSharedPointer<OfdGraphicsTextInfo>> infos;
        // An item that never painted has no character records yet.
        if (text->GetCharInfos(infos) == 0) {
            text->MeasureLayout();
            text->GetCharInfos(infos);
        }
        for (const QSharedPointer<OfdGraphicsTextInfo> &info : qAsConst(infos)) {
            // Records that Create cannot turn into a character come back null and are skipped.
            if (const QSharedPointer<EditCharInfo> ch = EditCharInfoExist::Create(info))
                chars.append(ch);
        }
    }
    return chars;
}

void OfdEditPage::AssignLineCells(const CharList &chars) const
{
    const EditPageLines empty;
    // With no line set, every character is looked up in an empty one.
    const EditPageLines &lines = pageLines ? *pageLines : empty;
    for (const QSharedPointer<EditCharInfo> &ch : chars) {
        const QPointF pos = ch->GetAbsolutePos();
        ch->SetLineCell(FindLineCell(lines, pos.x(), pos.y()));
    }
}

void OfdEditPage::SetEditMode(int mode)
{
    // Asking for the current mode does nothing.
    if (mode == editMode)
        return;
    editMode = mode;
    CharList chars = CollectBlockChars();
    // Only characters taken from blocks have their origins reset; the loose ones are added after.
    ResetCharOrigins(chars);
    chars += looseChars;
    looseChars.clear();
    DropTextBlocks();
    AssignLineCells(chars);
    if (mode == EditActionEvent_Model::Select) {
        // In Select mode no block paints the new characters, so the layer is filled with them.
        looseChars = chars;
        UpdateNewCharLayer(looseChars);
        return;
    }
    // The new characters go back into blocks, which paint them: the layer must not as well.
    if (newCharLayer)
        UpdateNewCharLayer({});
    BuildTextBlocks(mode, chars);
}

void OfdEditPage::DropTextBlocks()
{
    for (const QSharedPointer<EditTextBlock> &block : qAsConst(textBlocks)) {
        // Disconnected before deletion, so a dropped block can no longer report to the page.
        block->disconnect(this);
        block->DeleteGraphicsBlock();
    }
    textBlocks.clear();
}

void OfdEditPage::UpdateNewCharLayer(const CharList &chars)
{
    // The layer is made on first use and then cleared and refilled on each call, keeping only
    // characters marked new.
    if (!newCharLayer) {
        newCharLayer = QSharedPointer<EditNewCharLayer>::create();
        newCharLayer->SetEditPage(this);
        newCharLayer->SetPageScene(GetPageScene());
    }
    newCharLayer->ClearChars();
    for (const QSharedPointer<EditCharInfo> &ch : chars) {
        if (ch->IsNewChar())
            newCharLayer->AddChar(ch);
    }
    newCharLayer->UpdateItem();
}

bool OfdEditPage::TextEditable() const
{
    return editType == EditAll || editType == EditTextOnly;
}

void OfdEditPage::SetEditType(int type)
{
    editType = type;
    // A value outside EditNothing..EditPathsOnly is stored but changes nothing. For example,
    // EditPathsOnly makes text read-only, disables images and enables paths.
    if (type < EditNothing || type > EditPathsOnly)
        return;
    for (const QSharedPointer<EditTextBlock> &block : qAsConst(textBlocks))
        block->SetEditable(TextEditable());
    imageManage->SetEnabled(type == EditAll || type == EditImagesOnly);
    pathManage->SetEnabled(type == EditAll || type == EditPathsOnly);
}

void OfdEditPage::ReleaseItems()
{
    // Unlike RemoveItems, this only forgets the overlays without deleting them; blocks and
    // managers just drop their scene state.
    pageLineItem = nullptr;
    selector = nullptr;
    mouseState->Reset();
    for (const QSharedPointer<EditTextBlock> &block : qAsConst(textBlocks))
        block->ReleaseGraphicsBlock();
    if (newCharLayer)
        newCharLayer->ReleaseItem();
    imageManage->Reset();
    pathManage->Reset();
}

void OfdEditPage::ReattachItems()
{
    const QSharedPointer<OfdPageScene> scene = GetPageScene();
    if (!scene)
        return;
    // The line item is made again only when it was forgotten and a line set exists.
    if (!pageLineItem && pageLines)
        CreatePageLineItem();
    for (const QSharedPointer<EditTextBlock> &block : qAsConst(textBlocks)) {
        block->SetPageScene(scene);
        block->EnsureGraphicsBlock();
    }
    // The layer is put back only when some character is still new.
    if (newCharLayer && !CollectNewChars().isEmpty()) {
        newCharLayer->SetPageScene(scene);
        newCharLayer->UpdateItem();
    }
}

void OfdEditPage::RemoveItems()
{
    // Both overlays are hidden, taken out of their scene and deleted; a null one is skipped.
    for (QGraphicsItem *item : {static_cast<QGraphicsItem *>(pageLineItem.data()),
                                static_cast<QGraphicsItem *>(selector.data())}) {
        if (!item)
            continue;
        item->hide();
        if (item->scene())
            item->scene()->removeItem(item);
        delete item;
    }
    for (const QSharedPointer<EditTextBlock> &block : qAsConst(textBlocks))
        block->RemoveGraphicsBlock();
}

QSharedPointer<OfdPageScene> OfdEditPage::GetPageScene() const
{
    // With no page form there is no scene, and callers treat a null result as "nothing to do".
    return formOfdPage ? formOfdPage->GetPageScene() : QSharedPointer<OfdPageScene>();
}

void OfdEditPage::SetFileModified(bool modified)
{
    // Without a view status the modified flag goes nowhere.
    if (viewStatus)
        viewStatus->SetEditModified(modified);
}

void OfdEditPage::UndoOtherSelectedBlocks(EditTextBlock *sender)
{
    bool followed = false;
    // A copy: a block that follows may report, and the reports may touch the list.
    const BlockList blocks = textBlocks;
    for (const QSharedPointer<EditTextBlock> &block : blocks) {
        // The sender already did the step itself, and blocks that are not selected do not follow.
        if (block.data() == sender || !block->IsSelected())
            continue;
        block->FollowUndo();
        followed = true;
    }
    // The file counts as modified only if at least one other block followed.
    if (followed)
        SetFileModified(true);
}

// Same rules as UndoOtherSelectedBlocks: only other selected blocks move by dx, dy, and the list
// is copied.
void OfdEditPage::MoveOtherSelectedBlocks(EditTextBlock *sender, double dx, double dy)
{
    bool followed = false;
    const BlockList blocks = textBlocks;
    for (const QSharedPointer<EditTextBlock> &block : blocks) {
        if (block.data() == sender || !block->IsSelected())
            continue;
        block->FollowMove(dx, dy);
        followed = true;
    }
    if (followed)
        SetFileModified(true);
}

void OfdEditPage::BuildTextBlocks(int mode, const CharList &chars)
{
    EditCharBlockLists lists;
    AppendChars(lists.chars, chars);
    // Callers drop the old blocks first (InitChars and SetEditMode both call DropTextBlocks), so
    // only the list needs clearing here.
    textBlocks.clear();
    // The leading :: calls the free builder, not this member of the same name.
    for (const QSharedPointer<EditTextBlock> &block : ::BuildTextBlocks(lists, mode))
        AttachTextBlock(block);
}

void OfdEditPage::AttachTextBlock(const QSharedPointer<EditTextBlock> &block)
{
    // An attached block is one the page holds: its statuses go up and it follows the others.
    if (!textBlocks.contains(block))
        textBlocks.append(block);
    block->SetEditPage(this);
    block->SetPageScene(GetPageScene());
    block->CreateGraphicsBlock();
    // Blocks made after the type was set follow it too.
    if (editType >= EditNothing && editType <= EditPathsOnly)
        block->SetEditable(TextEditable());
    // UniqueConnection stops a block that is attached again from reporting twice.
    connect(block.data(), &EditTextBlock::SignalEditStatus, this, &OfdEditPage::OnBlockEditStatus,
            Qt::UniqueConnection);
    connect(block.data(), &EditTextBlock::SignalViewStatus, this, &OfdEditPage::OnBlockViewStatus,
            Qt::UniqueConnection);
}

QSharedPointer<EditTextBlock> OfdEditPage::CreateTextBlockAt(const QPointF &point)
{
    // The point is the new block's top-left corner; it gets the default NewBlockWidth x
    // NewBlockHeight size.
    return CreateTextBlockInRect(QRectF(point, QSizeF(NewBlockWidth, NewBlockHeight)));
}

QSharedPointer<EditTextBlock> OfdEditPage::CreateTextBlockInRect(const QRectF &rect)
{
    EditCharBlockLists lists;
    const QSharedPointer<EditTextBlock> block = BuildTextBlock(lists, {});
    // The width stays at the rectangle's width.
    block->SetWidthFixed(true);
    block->SetBlockRect(rect);
    // Read from the blocks already held, before the new empty block joins them.
    const QFont font = GetNewBlockFont();
    AttachTextBlock(block);
    // The frame takes the font, so it goes after the frame is made.
    block->SetCaretFont(font);
    return block;
}

QSharedPointer<EditTextBlock> OfdEditPage::CreateTextBlockFromCharsInRect(const QRectF &rect)
{
    CharList hit;
    for (const QSharedPointer<EditCharInfo> &ch : qAsConst(looseChars)) {
        if (ch->IsHitByRect(rect))
            hit.append(ch);
    }
    // Returns null when no loose character lies in the rectangle, and no block is made.
    if (hit.isEmpty())
        return {};
    RemoveLooseChars(hit);
    EditCharBlockLists lists;
    const QSharedPointer<EditTextBlock> block = BuildTextBlock(lists, hit);
    AttachTextBlock(block);
    return block;
}

void OfdEditPage::RemoveLooseChars(const CharList &chars)
{
    bool newCharGone = false;
    for (const QSharedPointer<EditCharInfo> &ch : chars) {
        // A character that was not loose is skipped, as is one that is not new; only a removed new
        // character needs the layer redrawn.
        if (!looseChars.removeOne(ch) || !ch->IsNewChar())
            continue;
        newCharGone = true;
    }
    // The block paints them from now on.
    if (newCharGone && newCharLayer)
        UpdateNewCharLayer(looseChars);
}

OfdEditPage::BlockList OfdEditPage::GetSelectedBlocks() const
{
    BlockList selected;
    for (const QSharedPointer<EditTextBlock> &block : textBlocks) {
        if (block->IsSelected())
            selected.append(block);
    }
    return selected;
}

bool OfdEditPage::HasSelectedBlocks() const
{
    return !GetSelectedBlocks().isEmpty();
}

void OfdEditPage::ClearBlockSelection()
{
    for (const QSharedPointer<EditTextBlock> &block : qAsConst(textBlocks)) {
        // Every block, selected or not, redraws if it has pending changes.
        if (block->IsSelected())
            block->SetSelected(false);
        block->UpdateViewIfDirty();
    }
}

void OfdEditPage::ShowCaretInSelectedBlock()
{
    const BlockList selected = GetSelectedBlocks();
    // The caret goes to the first selected block in list order.
    if (!selected.isEmpty())
        selected.first()->ShowCursor();
}

OfdEditPage::CharList OfdEditPage::CollectBlockChars() const
{
    CharList chars;
    for (const QSharedPointer<EditTextBlock> &block : textBlocks)
        chars += block->GetChars();
    return chars;
}

QFont OfdEditPage::GetNewBlockFont() const
{
    // The first block whose first character has a named font family sets the font. Otherwise a
    // fixed family at 12 pt is used.
    for (const QSharedPointer<EditTextBlock> &block : textBlocks) {
        const CharList chars = block->GetChars();
        if (chars.isEmpty())
            continue;
        const QFont font = chars.first()->GetFont();
        if (!font.family().isEmpty())
            return font;
    }
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(12);
    return font;
}

void OfdEditPage::ShowSelector(const QRectF &rect)
{
    // The selector is made on first use; after that it is only shown and resized.
    if (!selector) {
        auto *item = new EditGraphicsSelector;
        selector = item;
        AddSceneItem(item);
    }
    // Checked again because AddSceneItem deletes the new item when the page has no scene.
    if (!selector)
        return;
    selector->setVisible(true);
    selector->SetRect(rect);
}

void OfdEditPage::HideSelector()
{
    if (selector)
        selector->setVisible(false);
}

OfdEditPage::CharList OfdEditPage::CollectNewChars() const
{
    CharList chars;
    // New characters can be held by blocks or lie loose, so both are searched.
    const CharList all = CollectBlockChars() + looseChars;
    for (const QSharedPointer<EditCharInfo> &ch : all) {
        if (ch->IsNewChar())
            chars.append(ch);
    }
    return chars;
}

QHash<int, EditCharShowListPtr> OfdEditPage::CollectCharShowLists() const
{
    QHash<int, EditCharShowListPtr> lists;
    const QSharedPointer<OfdPageScene> scene = GetPageScene();
    if (!scene)
        return lists;
    // Items sharing one text object id are joined into one list in topmost-first order. Items
    // without a text object or with no characters are skipped.
    for (OfdGraphicsText *text : PageTextItems(*scene)) {
        const EditCharShowListPtr list = text->GetEditCharInfos();
        if (!list || list->isEmpty() || !text->GetTextObject())
            continue;
        EditCharShowListPtr &joined = lists[text->GetTextObjectId()];
        if (!joined)
            joined = EditCharShowListPtr::create();
        *joined += *list;
    }
    return lists;
}

void OfdEditPage::OnBlockEditStatus(EditTextBlock *block, const QSharedPointer<TextBlockEditInfo> &editInfo)
{
    // Every status is passed upward before the checks below.
    emit SignalEditChange(this, editInfo);
    if (!editInfo || editInfo->kind != TextBlockEditInfo::KindEditStarted)
        return;
    // With Ctrl or Shift held the other blocks keep their edit and selection. Otherwise starting
    // an edit in one block ends editing in all others and deselects them.
    const bool keepOthers = editInfo->modifiers & (Qt::ControlModifier | Qt::ShiftModifier);
    // Copied because ending another block's edit may report back and change textBlocks.
    const BlockList blocks = textBlocks;
    for (const QSharedPointer<EditTextBlock> &other : blocks) {
        if (other.data() == block)
            continue;
        other->UpdateViewIfDirty();
        if (keepOthers)
            continue;
        other->EndEdit();
        other->SetSelected(false);
    }
}

void OfdEditPage::OnBlockViewStatus(EditTextBlock *block, const QSharedPointer<EditViewStatus> &status)
{
    // Only text statuses are passed on.
    const QSharedPointer<EditViewStatus_Text> textStatus = status.dynamicCast<EditViewStatus_Text>();
    if (!textStatus)
        return;
    // The status gets the page's own shared pointer to the block; a sender the page does not hold
    // is ignored and nothing is emitted.
    for (const QSharedPointer<EditTextBlock> &held : qAsConst(textBlocks)) {
        if (held.data() != block)
            continue;
        textStatus->textBlock = held;
        emit SignalViewStatus(this, status);
        return;
    }
}
