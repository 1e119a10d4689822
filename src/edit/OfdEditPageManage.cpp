/*
 * Keeps one edit page per page widget and routes the editor's traffic to them. AddEditPage builds
 * each edit page in a fixed set-up order and connects its two signals straight to OnEditChange and
 * OnViewStatus. Panel and tool-bar actions are filtered by the edit type and go either to every
 * page (mode changes) or to the current edit page. Mouse and key events find their page by scene
 * and make it current first. The manager also holds the pending insertion (text or image bytes),
 * which the edit pages read back through its getters.
 */
#include "edit/OfdEditPageManage.h"

#include "edit/EditActionEvent_Block.h"
#include "edit/EditActionEvent_Font.h"
#include "edit/EditActionEvent_Image.h"
#include "edit/EditActionEvent_Model.h"
#include "edit/EditActionEvent_Operation.h"
#include "edit/EditActionEvent_Path.h"
#include "edit/EditActionEvent_Toolbar.h"
#include "edit/EditLog.h"
#include "edit/EditViewStatus.h"
#include "edit/OfdEditPage.h"
#include "edit/TextBlockEditInfo.h"
#include "view/FileSaveContextBase.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"
#include "view/SceneMosueEvent.h"

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>

namespace {
// Where a key acts when the pointer is off the page.
const double KeyFallbackPos = 20;
// Positions in the outer tenth of the page count as off it.
const double KeyInnerShare = 0.9;
// Compared with SceneMosueEvent::eventType; a move arrives here only while a button is held, so
// hover moves never reach an edit page.
const int MouseMove = 2;

// Each axis on its own: with extent 1000 the limit is 900, so 300 stays 300, while 900, 950 and -5
// all become 20; with extent 0 every value becomes 20.
double ClampKeyCoordinate(double value, double extent)
{
    return (value < 0 || value >= KeyInnerShare * extent) ? KeyFallbackPos : value;
}
} // namespace

OfdEditPageManage::OfdEditPageManage(QObject *parent)
    : QObject(parent)
{
}

OfdEditPageManage::~OfdEditPageManage() = default;

void OfdEditPageManage::SetViewStatus(const QSharedPointer<OfdViewStatus> &status)
{
    viewStatus = status;
}

// Existing pages are switched here; pages made later get the stored type in AddEditPage.
void OfdEditPageManage::SetEditType(int type)
{
    editType = type;
    for (const QSharedPointer<OfdEditPage> &editPage : qAsConst(editPages))
        editPage->SetEditType(type);
}

// EditAll counts for all three kinds; EditNothing and any unknown value make all three false,
// which is the state until SetEditType is called, since editType starts at 0.
bool OfdEditPageManage::IsTextEditable() const
{
    return editType == OfdEditPage::EditAll || editType == OfdEditPage::EditTextOnly;
}

bool OfdEditPageManage::IsImageEditable() const
{
    return editType == OfdEditPage::EditAll || editType == OfdEditPage::EditImagesOnly;
}

bool OfdEditPageManage::IsPathEditable() const
{
    return editType == OfdEditPage::EditAll || editType == OfdEditPage::EditPathsOnly;
}

// Nothing happens for a null page, a page without a scene, or a scene that has not painted all its
// text; a later call can still make the edit page.
void OfdEditPageManage::AddEditPageIfReady(FormOfdPage *page)
{
    const QSharedPointer<OfdPageScene> scene = page ? page->GetPageScene() : nullptr;
    if (scene && scene->IsAllTextPainted())
        AddEditPage(page);
}

void OfdEditPageManage::AddEditPage(FormOfdPage *page)
{
    // Runs on every call, for new and existing edit pages alike, before their items are put back
    // or built.
    if (const QSharedPointer<OfdPageScene> scene = page ? page->GetPageScene() : nullptr)
        scene->ExpandBatchLayers();
    // One edit page per page widget: a second call reuses the existing one, so blocks and edits
    // survive a rebuilt scene.
    if (const QSharedPointer<OfdEditPage> existing = FindEditPage(page)) {
        existing->ReattachItems();
        existing->SetEditType(editType);
        return;
    }
    const QSharedPointer<OfdPageScene> scene = page ? page->GetPageScene() : nullptr;
    if (!scene) {
        qCWarning(lcEdit) << "[OfdEditPageManage::AddEditPage] the page has no scene";
        return;
    }
    auto editPage = QSharedPointer<OfdEditPage>::create();
    editPage->SetEditPageManage(this);
    editPage->SetFormOfdPage(page);
    // The line index is taken from the scene before InitChars, so the characters can be placed
    // against classified lines.
    editPage->Init(OfdEditPage::CollectPageLines(scene.data()));
    editPage->SetViewStatus(viewStatus);
    // The edit page is the context object, so both connections end when it is destroyed;
    // DirectConnection makes the status handling finish inside the emit.
    OfdEditPage *context = editPage.data();
    connect(context, &OfdEditPage::SignalEditChange, context,
            [this](OfdEditPage *sender, QSharedPointer<TextBlockEditInfo> info) { OnEditChange(sender, info); },
            Qt::DirectConnection);
    connect(context, &OfdEditPage::SignalViewStatus, context,
            [this](OfdEditPage *sender, QSharedPointer<EditViewStatus> status) { OnViewStatus(sender, status); },
            Qt::DirectConnection);
    // The manager's current mode applies, so a page made after a mode change starts in that mode.
    editPage->InitChars(editMode);
    editPage->SetEditType(editType);
    editPages.append(editPage);
}

void OfdEditPageManage::ReleasePageItems(FormOfdPage *page)
{
    if (const QSharedPointer<OfdEditPage> editPage = FindEditPage(page))
        editPage->ReleaseItems();
}

// RemoveItems must run while the page is still known, before it leaves the list; an unknown page
// is ignored.
void OfdEditPageManage::RemoveEditPage(FormOfdPage *page)
{
    const QSharedPointer<OfdEditPage> editPage = FindEditPage(page);
    if (!editPage)
        return;
    editPage->RemoveItems();
    editPages.removeOne(editPage);
}

// A null page or context fails at once.
bool OfdEditPageManage::SavePage(const QSharedPointer<FileSaveContextBase> &context, FormOfdPage *page)
{
    if (!page || !context)
        return false;
    QSharedPointer<OfdEditPage> editPage = FindEditPage(page);
    // A painted but unopened page gets its edit page here, so its save still goes through
    // OfdEditPage::SavePage.
    if (!editPage && page->GetPageScene() && page->IsAllTextPainted()) {
        AddEditPage(page);
        editPage = FindEditPage(page);
    }
    if (editPage)
        return editPage->SavePage(context);
    // Unedited: the run writes the page as the document holds it.
    if (!context->HasPage(page->GetPageId())) {
        qCWarning(lcEdit) << "FormOfdPage::SavePage - xmlPage is null, pageId=" << page->GetPageId();
        return false;
    }
    return true;
}

void OfdEditPageManage::DealEditAction(QSharedPointer<EditActionEvent> action)
{
    if (!action)
        return;
    // A local copy keeps the current page alive for the whole dispatch, even if a handler changes
    // currentEditPage.
    const QSharedPointer<OfdEditPage> current = currentEditPage;
    switch (action->GetActionType()) {
    case EditActionEvent::TypeModel:
        // A mode change reaches every edit page, not only the current one, and only while text is
        // editable.
        if (const auto model = action.dynamicCast<EditActionEvent_Model>(); model && IsTextEditable()) {
            editMode = model->GetModel();
            for (const QSharedPointer<OfdEditPage> &editPage : qAsConst(editPages))
                editPage->SetEditMode(editMode);
        }
        break;
    case EditActionEvent::TypeOperation:
        // No current page is required, since inserts only set the pending state; DealOperation
        // checks the page itself before a colour.
        if (IsTextEditable() || IsImageEditable())
            DealOperation(action.dynamicCast<EditActionEvent_Operation>());
        break;
    case EditActionEvent::TypeFont:
        // DealFont and DealBlock dereference currentEditPage without a check, so the null test
        // here guards them.
        if (current && IsTextEditable())
            DealFont(action.dynamicCast<EditActionEvent_Font>());
        break;
    case EditActionEvent::TypeBlock:
        if (current && IsTextEditable())
            DealBlock(action.dynamicCast<EditActionEvent_Block>());
        break;
    case EditActionEvent::TypeImage:
        if (current && IsImageEditable())
            current->DealImageAction(action.dynamicCast<EditActionEvent_Image>());
        break;
    case EditActionEvent::TypePath:
        if (current && IsPathEditable())
            current->DealPathAction(action.dynamicCast<EditActionEvent_Path>());
        break;
    case EditActionEvent::TypeToolbar:
        // Tool-bar commands pass whatever the edit type is.
        if (current)
            current->DealToolbarAction(action.dynamicCast<EditActionEvent_Toolbar>());
        break;
    default:
        break;
    }
}

void OfdEditPageManage::DealOperation(const QSharedPointer<EditActionEvent_Operation> &action)
{
    if (!action)
        return;
    // One operation does one thing: insert text wins over insert image, and the colour applies
    // only when neither is set.
    if (action->IsInsertText()) {
        insertState = InsertText;
    } else if (action->IsInsertImage()) {
        // The bytes stay held until ResetInsertImage(false); OfdEditPage::InsertImage reads them
        // through GetInsertImageData.
        insertImageData = action->GetImageData();
        insertState = InsertImage;
    } else if (currentEditPage && action->GetColor()) {
        currentEditPage->SetColor(*action->GetColor());
    }
}

// Every field present in the action is applied, in this order, so one action can carry several
// changes; the current page must be non-null.
void OfdEditPageManage::DealFont(const QSharedPointer<EditActionEvent_Font> &action)
{
    if (!action)
        return;
    OfdEditPage &page = *currentEditPage;
    if (action->GetFont())
        page.SetFont(*action->GetFont());
    if (action->IsToggleBold())
        page.ToggleBold();
    if (action->IsToggleItalic())
        page.ToggleItalic();
    if (action->GetFontSize())
        page.SetFontSize(*action->GetFontSize());
    if (action->GetLineSpacing())
        page.SetLineSpacing(*action->GetLineSpacing());
    if (action->GetLetterSpacing())
        page.SetLetterSpacing(*action->GetLetterSpacing());
    if (action->GetCharAlign())
        page.SetCharAlign(*action->GetCharAlign());
    if (action->GetLineAlign())
        page.SetLineAlign(*action->GetLineAlign());
}

// Same pattern for block geometry, which the page applies to its selected blocks only.
void OfdEditPageManage::DealBlock(const QSharedPointer<EditActionEvent_Block> &action)
{
    if (!action)
        return;
    OfdEditPage &page = *currentEditPage;
    if (action->GetX())
        page.SetBlockX(*action->GetX());
    if (action->GetY())
        page.SetBlockY(*action->GetY());
    if (action->GetWidth())
        page.SetBlockWidth(*action->GetWidth());
    if (action->GetWidthFixed())
        page.SetBlockWidthFixed(*action->GetWidthFixed());
}

void OfdEditPageManage::DealMouseEvent(OfdPageScene *sender, QSharedPointer<SceneMosueEvent> event)
{
    if (!event)
        return;
    // A null Qt event counts as no button held, so such a move is dropped too.
    const bool buttonHeld = event->mouseEvent && event->mouseEvent->buttons() != Qt::NoButton;
    if (event->eventType == MouseMove && !buttonHeld)
        return;
    const QSharedPointer<OfdEditPage> editPage = FindEditPageByScene(sender ? sender : event->scene);
    if (!editPage)
        return;
    // The page under the pointer becomes current before it handles the event, so later panel
    // actions reach it.
    currentEditPage = editPage;
    editPage->DealMouseEvent(event);
}

void OfdEditPageManage::DealKeyPressEvent(OfdPageScene *sender, QKeyEvent *event, QPointF posOfScene)
{
    if (!event)
        return;
    qCDebug(lcEdit) << "[EditPageManage] DealKeyPressEvent: key=" << event->key() << "text=" << event->text()
                    << "_listEditPage.size=" << editPages.size();
    const QSharedPointer<OfdEditPage> editPage = FindEditPageByScene(sender);
    if (!editPage) {
        qCDebug(lcEdit) << "[EditPageManage] DealKeyPressEvent: editPage is NULL for sender=" << sender;
        return;
    }
    // The sender is non-null here because FindEditPageByScene returns null for a null scene.
    const QPointF pos = ClampKeyPosition(posOfScene, sender->sceneRect());
    currentEditPage = editPage;
    editPage->DealKeyPressEvent(event, pos.x(), pos.y());
}

// With a 600 × 800 scene rect, (550, 100) becomes (20, 100), since 550 is at least 540, while 100
// is below 720.
QPointF OfdEditPageManage::ClampKeyPosition(QPointF pos, const QRectF &sceneRect)
{
    return QPointF(ClampKeyCoordinate(pos.x(), sceneRect.width()), ClampKeyCoordinate(pos.y(), sceneRect.height()));
}

// False also ends a pending image insertion, but the held image bytes stay.
void OfdEditPageManage::SetInsertTextPending(bool pending)
{
    insertState = pending ? InsertText : InsertNone;
}

// True re-arms the bytes already held; false drops them.
void OfdEditPageManage::ResetInsertImage(bool pending)
{
    insertState = pending ? InsertImage : InsertNone;
    if (!pending)
        insertImageData.clear();
}

// Linear search; the first edit page of the widget wins.
QSharedPointer<OfdEditPage> OfdEditPageManage::FindEditPage(FormOfdPage *page) const
{
    for (const QSharedPointer<OfdEditPage> &editPage : editPages) {
        if (editPage->GetFormOfdPage() == page)
            return editPage;
    }
    return nullptr;
}

// Matches by the scene's address against each page's current scene; pages whose scene is unloaded
// never match.
QSharedPointer<OfdEditPage> OfdEditPageManage::FindEditPageByScene(const OfdPageScene *scene) const
{
    if (!scene)
        return nullptr;
    for (const QSharedPointer<OfdEditPage> &editPage : editPages) {
        const FormOfdPage *page = editPage->GetFormOfdPage();
        if (page && page->GetPageScene() && page->GetPageScene().data() == scene)
            return editPage;
    }
    return nullptr;
}

void OfdEditPageManage::OnEditChange(OfdEditPage *sender, const QSharedPointer<TextBlockEditInfo> &editInfo)
{
    // Starting an edit in one page makes it current and clears the block selection of every other
    // page, so one page at a time has selected blocks.
    if (editInfo && editInfo->kind == TextBlockEditInfo::KindEditStarted) {
        for (const QSharedPointer<OfdEditPage> &editPage : qAsConst(editPages)) {
            if (editPage.data() == sender)
                currentEditPage = editPage;
            else
                editPage->ClearBlockSelection();
        }
        return;
    }
    // Every other report marks the document modified.
    if (viewStatus)
        viewStatus->SetEditModified(true);
}

void OfdEditPageManage::OnViewStatus(OfdEditPage *sender, const QSharedPointer<EditViewStatus> &status)
{
    if (!status)
        return;
    for (const QSharedPointer<OfdEditPage> &editPage : qAsConst(editPages)) {
        if (editPage.data() == sender) {
            // The status gets the manager's own shared pointer to the page, so receivers can keep
            // it; a sender not in the list is not relayed.
            status->editPage = editPage;
            emit SignalEditViewStatus(this, status);
            return;
        }
    }
}
