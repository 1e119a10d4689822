/*
 * Routes main toolbar actions and named commands for one document view to the file, seal, export,
 * view and edit handlers. It also runs seal login and placement, picture stamps, text search and
 * outline navigation. DealMainToolbarAction is the hub: file actions run even without a page view,
 * and any other action first needs one. Seal work goes through a sign back-end made on demand and
 * a login, then SealPlacingPages places each chosen placement, and a written signed file is opened
 * in its place. Outline goto events turn millimetre positions into pixels, change the zoom first
 * where needed and scroll after the new layout.
 */
#include "docwindow/FormOfdView.h"

#include "core/LaunchMode.h"

#include "core/OfdFileDialogs.h"
#include "core/OfdUnits.h"
#include "docwindow/DocwindowLog.h"
#include "docwindow/FormSealSelect.h"
#include "docwindow/OfdViewHost.h"
#include "edit/EditActionEvent_Operation.h"
#include "edit/EditPageTool.h"
#include "edit/OfdEditPageManage.h"
#include "core/OfdNotifier.h"
#include "sign/FormSealLogin.h"
#include "sign/OfdSignatureWriter.h"
#include "sign/OfdSignBase.h"
#include "sign/SealPlacingPages.h"
#include "sign/SignatureCheckRun.h"
#include "sign/SignBackendFactory.h"
#include "model/OfdFileManage.h"
#include "pictures/DialogImgSealAnnot.h"
#include "pictures/DialogPreSeal.h"
#include "pictures/DialogSignSealAnnot.h"
#include "pictures/DialogStampAnnot.h"
#include "model/OfdOuline_ActionEventGoto.h"
#include "model/OfdOutlineAction.h"
#include "model/OfdOutlineElem.h"
#include "view/FormPageManage.h"
#include "view/OfdPageId.h"
#include "view/OfdViewStatus.h"
#include "view/DocumentSearch.h"

#include <QDebug>
#include <QDir>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {
// Only this destination type is followed from the outline.
const char *const OutlineXyzType = "XYZ";

bool IsFileOperation(int id)
{
    // Relies on the file action ids being contiguous from ToolbarAction_FileNew to
    // ToolbarAction_FileRecent.
    return id >= ToolbarAction_FileNew && id <= ToolbarAction_FileRecent;
}

bool IsExportOperation(int id)
{
    return id >= ToolbarAction_ExportPdf && id <= ToolbarAction_ExportSvg;
}

bool IsSealOperation(int id)
{
    // ToolbarAction_CheckSignatures is matched on its own; the other seal ids form the contiguous
    // range AddSeal to PlaceSignature.
    return id == ToolbarAction_CheckSignatures || (id >= ToolbarAction_AddSeal && id <= ToolbarAction_PlaceSignature);
}

// The number in the text, 0 when it is none.
double NumberOrZero(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    // "12.5" gives 12.5, while an empty or non-numeric text such as "abc" gives 0.
    return ok ? value : 0;
}

// The tool tab of a named command that needs none.
const int NoTab = -1;

// An action id a named command stands for, and the tool tab it needs first.
struct NamedAction
{
    // Dispatched through DealMainToolbarAction as a new action of this id.
    int actionId;
    // NoTab, or the main tab that SwitchMainTab must reach before dispatching.
    int tab;
};
} // namespace

void FormOfdView::DealMainToolbarAction(const QSharedPointer<MainToolbarAction> &action)
{
    if (!action)
        return;
    const int type = action->type;
    // File actions work before the page view exists: opening another file, closing this one.
    if (IsFileOperation(type)) {
        DealFileAction(action);
        return;
    }
    // Without a page view, any non-file action only brings up the document view and is otherwise
    // dropped.
    if (!pageManage) {
        ShowDocumentView();
        return;
    }
    // When CoalesceViewChange returns true, the action counts as handled and action states are not
    // updated here.
    if (CoalesceViewChange(action))
        return;
    if (type == ToolbarAction_FullScreen)
        ShowPageView(true);
    else if (IsSealOperation(type))
        DealSealAction(action);
    else if (IsExportOperation(type))
        DealExportAction(action);
    else
        pageManage->DealAction(action);
    // Runs after each dispatched action, so toolbar states follow the new view state.
    UpdateActionStates();
}

void FormOfdView::DealSealAction(const QSharedPointer<MainToolbarAction> &action)
{
    if (!action)
        return;
    switch (action->type) {
    case ToolbarAction_CheckSignatures:
        DealCheckSign();
        break;
    case ToolbarAction_AddSeal:
        DealAddSeal();
        break;
    case ToolbarAction_AddStampPicture:
    case ToolbarAction_AddPreSeal:
    case ToolbarAction_AddImageStamp:
    case ToolbarAction_AddSignatureSeal:
        DealPickPicture(action->type);
        break;
    case ToolbarAction_AddWatermark:
        DealAddWatermark();
        break;
    case ToolbarAction_ClearWatermarks:
        DealClearWatermarks();
        break;
    case ToolbarAction_EncryptDocument:
        DealEncryptDocument();
        break;
    case ToolbarAction_PlaceSignature:
        // A signature placement becomes a blank view-type action that carries its text; an empty
        // text does nothing.
        if (!action->text.isEmpty())
            DealMainToolbarAction(MainToolbarAction::CreateViewType(OfdViewType_Blank, action->text));
        break;
    default:
        DealMainToolbarAction(action);
        break;
    }
}

void FormOfdView::DealCheckSign()
{
    if (pageManage)
        SignatureCheckRun::Of(pageManage)->DealCheckSign();
}

bool FormOfdView::EnsureSealLogin()
{
    // The back-end is created once and kept. A failed Initialize warns the user with its error and
    // resets it, so the next attempt creates a fresh one.
    if (!signProvider) {
        signProvider = SignBackendFactory::CreateSignBackend();
        QString error;
        if (!signProvider->Initialize(error)) {
            qCWarning(lcDocwindow).noquote() << "[FormOfdView::EnsureSealLogin] back-end not ready:" << error;
            OfdNotifier::Instance()->Show(QMessageBox::Warning, nullptr, tr("警告"), error, QMessageBox::Yes,
                                          QMessageBox::Yes);
            signProvider.reset();
            return false;
        }
    }
    // A back-end that needs no login is ready at once; otherwise the login runs with the
    // remembered sealLoginText.
    if (!signProvider->NeedsLogin())
        return true;
    return FormSealLogin::LoginUntilAccepted(*signProvider, sealLoginText);
}

bool FormOfdView::DealAddSeal()
{
    if (!EnsureSealLogin())
        return false;
    // The chooser is kept between calls; its page count is set only when it is made.
    if (!sealSelect) {
        sealSelect.reset(new FormSealSelect());
        sealSelect->SetOfdView(this);
        sealSelect->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        sealSelect->SetPageCount(GetPageCount());
    }
    // Handed over on every call, since signProvider may have changed since the chooser was made.
    sealSelect->SetSignBackend(signProvider);
    sealSelect->RefreshSealList();
    const int result = sealSelect->exec();
    // A reconfiguration in the chooser brought its own back-end and login: sign with those.
    if (sealSelect->GetSignBackend() != signProvider) {
        signProvider = sealSelect->GetSignBackend();
        sealLoginText = sealSelect->GetLoginPassword();
    }
    // Called whatever the result; PlaceChosenSeals returns early unless the dialog was accepted.
    PlaceChosenSeals(result);
    return result == QDialog::Accepted;
}

void FormOfdView::PlaceChosenSeals(int result)
{
    if (result != QDialog::Accepted || !sealSelect || !pageManage)
        return;
    const SealPlacementList placements = sealSelect->GetSealPlacements();
    if (!placements || placements->isEmpty())
        return;
    // The list is kept in chosenPlacements, and each placement is passed to PlaceSeals in order
    // after the password is set.
    chosenPlacements = placements;
    SealPlacingPages *placing = SealPlacingPages::Of(pageManage);
    placing->SetSealPassword(sealLoginText);
    for (const QSharedPointer<SealPlacement> &placement : qAsConst(*placements))
        placing->PlaceSeals(placement);
}

void FormOfdView::ConnectSigning()
{
    SealPlacingPages *placing = SealPlacingPages::Of(pageManage);
    // Requires pageManage. The save path is asked for through the lambda when the file is written,
    // so it reflects GetSavePath at that moment.
    placing->SetSignedPackageMaker(&OfdSignatureWriter::SignPackage);
    placing->SetSavePathProvider([this] { return GetSavePath(); });
    connect(placing, &SealPlacingPages::SignalSignedFileWritten, this, &FormOfdView::OnSignedFileWritten);
}

void FormOfdView::OnSignedFileWritten(const QString &path)
{
    // The signed package is the document now: show it with its new seals.
    displayPath = path;
    viewStatus->SetFileModified(false);
    const bool opened = OpenFile(path);
    // A signing that worked says so; a failed one has said why already.
    if (!opened)
        return;
    OfdNotifier::Instance()->Information(this, tr("提示"), tr("签章成功，已保存到：%1").arg(QDir::toNativeSeparators(path)));
    // A document a link or a host program handed over is done once signed: its tab closes.
    if (IsExternalLaunchMode() && host)
        host->AddPendingClose(this);
}

bool FormOfdView::DealPickPicture(int actionId)
{
    // Each picture dialog hands back a picture file; it then follows the pointer until it is placed.
    QString path;
    // Each dialog is modal through exec; a cancelled dialog leaves the path empty, so no picture
    // action is sent and false is returned.
    if (actionId == ToolbarAction_AddStampPicture) {
        DialogStampAnnot dialog(this);
        if (dialog.exec() == QDialog::Accepted)
            path = dialog.GetStampImagePath();
    } else if (actionId == ToolbarAction_AddPreSeal) {
        DialogPreSeal dialog(this);
        if (dialog.exec() == QDialog::Accepted)
            path = dialog.GetSealImagePath();
    } else if (actionId == ToolbarAction_AddImageStamp) {
        DialogImgSealAnnot dialog(this);
        dialog.LoadSeals();
        if (dialog.exec() == QDialog::Accepted)
            path = dialog.GetSelectedImagePath();
    } else if (actionId == ToolbarAction_AddSignatureSeal) {
        DialogSignSealAnnot dialog(this);
        if (dialog.exec() == QDialog::Accepted)
            path = dialog.GetSelectedImagePath();
    }
    if (!path.isEmpty())
        DealMainToolbarAction(MainToolbarAction::CreateViewType(OfdViewType_Picture, path));
    return !path.isEmpty();
}

bool FormOfdView::RunNamedCommand(const QString &name)
{
    // Built once; names are matched exactly after trimming, so case matters.
    static const QHash<QString, NamedAction> actions = {
        {QStringLiteral("add_watermark"), {ToolbarAction_AddWatermark, MainTab_Sign}},
        {QStringLiteral("clear_watermark"), {ToolbarAction_ClearWatermarks, MainTab_Sign}},
        {QStringLiteral("save_as"), {ToolbarAction_FileSaveAs, NoTab}},
        {QStringLiteral("export_pdf"), {ToolbarAction_ExportPdf, NoTab}},
        {QStringLiteral("export_text"), {ToolbarAction_ExportText, NoTab}},
        {QStringLiteral("export_png"), {ToolbarAction_ExportPng, NoTab}},
        {QStringLiteral("export_jpg"), {ToolbarAction_ExportJpg, NoTab}},
    };
    const QString command = name.trimmed();
    // Print and the two edit commands are handled before the table lookup.
    if (command == QLatin1String("print")) {
        Print();
        return true;
    }
    if (command == QLatin1String("edit_add_text") || command == QLatin1String("edit_add_image")) {
        // If the edit tab cannot be reached, no insertion is armed and false is returned.
        if (!SwitchMainTab(MainTab_Edit))
            return false;
        if (command == QLatin1String("edit_add_text"))
            InsertTextAtClick();
        else
            InsertImageAtClick();
        return true;
    }
    const auto found = actions.constFind(command);
    if (found == actions.constEnd())
        return false;
    // "add_watermark" switches to MainTab_Sign before dispatching ToolbarAction_AddWatermark;
    // "save_as" dispatches at once; an unknown name returns false.
    if (found->tab != NoTab && !SwitchMainTab(found->tab))
        return false;
    DealMainToolbarAction(QSharedPointer<MainToolbarAction>::create(found->actionId));
    return true;
}

void FormOfdView::InsertTextAtClick()
{
    auto operation = QSharedPointer<EditActionEvent_Operation>::create();
    operation->SetInsertText(true);
    SendEditAction(operation);
}

// The image bytes come with the panel's own request; this one only arms the insertion.
void FormOfdView::InsertImageAtClick()
{
    auto operation = QSharedPointer<EditActionEvent_Operation>::create();
    operation->SetInsertImage(true);
    SendEditAction(operation);
}

void FormOfdView::SendEditAction(const QSharedPointer<EditActionEvent> &event)
{
    // Ignored without a page view or while parseWatcher is set.
    if (!event || !pageManage || parseWatcher)
        return;
    // Dropped until the editor is made.
    if (const QSharedPointer<OfdEditPageManage> editor = EditPageTool::EditorOf(*pageManage))
        editor->DealEditAction(event);
}

void FormOfdView::EmitEditViewStatus(OfdEditPageManage *, const QSharedPointer<EditViewStatus> &viewStatus)
{
    if (viewStatus)
        emit SignalEditViewStatus(this, viewStatus);
}

void FormOfdView::InitSearchControls()
{
    connect(ui->searchText, &QLineEdit::returnPressed, this, &FormOfdView::SearchFromBox);
    connect(ui->btnTextSearch, &QPushButton::clicked, this, &FormOfdView::SearchFromBox);
    // F3 once, also where it is the platform's find-next key: a key bound twice fires neither.
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::FindNext);
    // F3 is added only when the platform's find-next bindings lack it.
    if (!keys.contains(QKeySequence(Qt::Key_F3)))
        keys.append(QKeySequence(Qt::Key_F3));
    for (const QKeySequence &key : qAsConst(keys))
        AddShortcut(key, [this] { SearchFromBox(); });
}

void FormOfdView::SearchFromBox()
{
    // Hidden views ignore the search.
    if (!isVisible() || !ui->searchText)
        return;
    const QString text = ui->searchText->text().trimmed();
    if (pageManage && !parseWatcher)
        SearchText(text);
}

void FormOfdView::SearchText(const QString &text)
{
    if (pageManage)
        DocumentSearch::Of(pageManage)->SearchText(text);
}

void FormOfdView::RunOutlineAction(const QSharedPointer<OfdOutlineElem> &element,
                                   const QSharedPointer<OfdOutlineAction> &action)
{
    // Later: the outline panel's EventOutlineAction slot handing its item's element here, with the navigation
    // side panels.
    if (!action)
        return;
    // Only goto events are acted on, each in turn; any other event kind is skipped.
    for (const QSharedPointer<OfdOuline_ActionEvent> &event : qAsConst(action->Events)) {
        if (const auto destination = event.dynamicCast<OfdOuline_ActionEventGoto>())
            GotoOutlineEvent(element, destination);
    }
}

bool FormOfdView::GotoOutlineEvent(const QSharedPointer<OfdOutlineElem> &element,
                                   const QSharedPointer<OfdOuline_ActionEventGoto> &destination)
{
    if (!destination || !pageManage || !document)
        return false;
    const QString &type = destination->Type;
    // XYZ is the only kind that takes zoom, left and top from the destination.
    const bool xyz = type == QLatin1String(OutlineXyzType);
    // The fit kinds go to their page and edge; the zoom is the reader's.
    const bool fit = type == QLatin1String("Fit") || type == QLatin1String("FitH") || type == QLatin1String("FitV")
                     || type == QLatin1String("FitR");
    if (!xyz && !fit)
        return false;
    const QSharedPointer<OfdFileManage> owner =
        element ? element->GetFileManage().dynamicCast<OfdFileManage>() : QSharedPointer<OfdFileManage>();
    const int pageIndex =
        pageManage->FindPageIndex(QSharedPointer<OfdPageId>::create(owner, destination->PageID.toInt()));
    if (pageIndex < 0)
        return false;
    const double zoom = xyz ? NumberOrZero(destination->Zoom) : 0.0;
    // A zoom of 0, missing or unparsable, keeps the reader's zoom; an equal zoom skips the
    // relayout as well.
    const bool zoomChanges = zoom != 0 && !qFuzzyCompare(zoom, viewStatus->GetZoom());
    if (zoomChanges) {
        DealMainToolbarAction(MainToolbarAction::Create(ToolbarAction_ZoomTo, zoom));
        // The page view lays out at the new zoom now, so the scroll below lands where it should.
        ApplyPendingViewChange();
    }
    // XYZ and FitR use both left and top, FitV only left, FitH only top, and Fit neither, which
    // scrolls to (0, 0). A Left of "10" mm at 4 pixels per mm gives x = 40.
    const bool usesLeft = xyz || type == QLatin1String("FitV") || type == QLatin1String("FitR");
    const bool usesTop = xyz || type == QLatin1String("FitH") || type == QLatin1String("FitR");
    const int x = usesLeft ? int(NumberOrZero(destination->Left) * PixelsPerMm()) : 0;
    const int y = usesTop ? int(NumberOrZero(destination->Top) * PixelsPerMm()) : 0;
    if (!zoomChanges) {
        pageManage->ScrollToPage(pageIndex, x, y);
        return true;
    }
    // The deferred scroll holds a QPointer, so it is skipped if the page view is deleted before it
    // runs.
    const QPointer<FormPageManage> view = pageManage;
    QTimer::singleShot(0, this, [view, pageIndex, x, y] {
        if (view)
            view->ScrollToPage(pageIndex, x, y);
    });
    return true;
}
