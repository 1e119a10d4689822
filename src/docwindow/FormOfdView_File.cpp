#include "docwindow/FormOfdView.h"

#include "organise/FormPagesMerge.h"

#include "docwindow/OfdViewHost.h"
#include "core/FileReplace.h"
#include "core/OfdCommon.h"
#include "core/OfdFileDialogs.h"
#include "core/OfdNotifier.h"
#include "docwindow/DocwindowLog.h"
#include "organise/FormPagesMerge.h"
#include "print/FormOfdPrint.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/LastSavePath.h"
#include "view/MainToolbarAction.h"
#include "view/OfdCommandStack.h"
#include "view/OfdViewStatus.h"
#include "view/DocumentExport.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QScopedPointer>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>

#include <utility>

namespace {
// The failed files a failure box names before it only counts the rest.
const int ListedFailures = 5;

FormOfdView::LeavePromptHook &LeaveHook()
{
    static FormOfdView::LeavePromptHook hook;
    return hook;
}

// The path with ".suffix" appended unless it already ends so, in any letter case.
QString WithSuffix(const QString &path, const QString &suffix)
{
    const QString ending = QLatin1Char('.') + suffix;
    return path.endsWith(ending, Qt::CaseInsensitive) ? path : path + ending;
}

// The image format an export action asks for; empty for other actions.
QString ImageFormatOf(int actionId)
{
    switch (actionId) {
    case ToolbarAction_ExportBmp:
        return QStringLiteral("bmp");
    case ToolbarAction_ExportPng:
        return QStringLiteral("png");
    case ToolbarAction_ExportJpg:
        return QStringLiteral("jpg");
    case ToolbarAction_ExportGif:
        return QStringLiteral("gif");
    case ToolbarAction_ExportTiff:
        return QStringLiteral("tiff");
    default:
        return QString();
    }
}

QString ImageExportMessage(const DocumentExport::ImageExportResult &result)
{
    const QStringList &files = result.exportedFiles;
    QString message = files.size() == 1
                          ? QObject::tr("导出完成！\n文件已保存至：\n") + files.first()
                          : QObject::tr("导出完成！共 %1 页\n首个文件：\n%2\n最后一个文件：\n%3")
                                .arg(result.exportedCount)
                                .arg(files.value(0), files.value(files.size() - 1));
    if (!result.hintText.isEmpty())
        message += QObject::tr("\n\n提示：") + result.hintText;
    return message;
}
} // namespace

void FormOfdView::SetLeavePromptHook(const LeavePromptHook &hook)
{
    LeaveHook() = hook;
}

void FormOfdView::InitFileActions()
{
    connect(ui->btnFileSave, &QPushButton::clicked, this, &FormOfdView::OnSaveButtonClicked);
    connect(ui->btnDocProperty, &QPushButton::clicked, this, &FormOfdView::OnPropertyButtonClicked);
    connect(ui->btnFilePrint, &QPushButton::clicked, this, &FormOfdView::OnPrintButtonClicked);
    connect(ui->btnFileCreate, &QPushButton::clicked, this, &FormOfdView::ShowFilePanel);
    AddShortcut(QKeySequence::Open, [] {
        if (OfdViewHost *shell = OfdViewHost::Instance())
            shell->OpenFilesFromDialog();
    });
    AddShortcut(QKeySequence::Print, [this] { Print(); });
    // Wherever the focus is in the main window (a panel button, the tab bar, the organiser):
    // only the shown tab's window matches, as hidden widgets take no shortcut.
    auto *save = new QShortcut(QKeySequence::Save, this);
    save->setContext(Qt::WindowShortcut);
    connect(save, &QShortcut::activated, this, &FormOfdView::SaveCurrentTab);
}

// The main window saves its current tab; a window outside a main window saves itself.
void FormOfdView::SaveCurrentTab()
{
    if (OfdViewHost *shell = OfdViewHost::Instance())
        shell->SaveCurrentFile();
    else
        SaveFile(false);
}

bool FormOfdView::SaveFile(bool saveAs)
{
    const QString target = saveAs ? AskOfdSavePath() : GetSavePath();
    if (target.isEmpty())
        return false;
    if (IsOpenInOtherTab(target))
        return false;
    const bool fromOrganiser = IsPagesMergeShown();
    OfdSaveHandler::Report report;
    if (!WriteDocument(target, &report)) {
        // A save the user declined or stopped is no failure.
        if (report.declined || (fromOrganiser && pagesMerge && pagesMerge->WasSaveCancelled()))
            return false;
        return ReportSaveFailure(target, report.error);
    }
    filePath = target;
    displayPath = target;
    // The file holds every pending change now.
    viewStatus->SetFileModified(false);
    if (commandStack)
        commandStack->SetClean();
    pendingBeforeSignTab = false;
    if (OfdViewHost *shell = OfdViewHost::Instance())
        shell->UpdateTabTitle(this);
    // The organiser's pages read their document's package by path: the saved file replaced
    // it, so the document and the organiser come back from the new package, without asking
    // again for a password the save itself wrote.
    if (fromOrganiser)
        ReloadAfterEditSave(filePath);
    return true;
}

bool FormOfdView::ReportSaveFailure(const QString &target, const QString &cause)
{
    // The headline guesses nothing: the cause below is the real one.
    const QString text = tr("保存文件失败！") + QLatin1Char('\n')
                         + tr("文件：%1").arg(QDir::toNativeSeparators(target)) + QLatin1Char('\n')
                         + tr("原因：%1").arg(cause.isEmpty() ? tr("未知（详见日志）") : cause)
                         + QStringLiteral("\n\n") + tr("是否另存为其他位置？");
    const QMessageBox::StandardButton answer = OfdNotifier::Instance()->Show(
        QMessageBox::Warning, this, tr("警告"), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    return answer == QMessageBox::Yes && SaveFile(true);
}

bool FormOfdView::SaveFileTo(const QString &path)
{
    return !path.isEmpty() && WriteDocument(path, nullptr);
}

bool FormOfdView::IsOpenInOtherTab(const QString &target)
{
    OfdViewHost *shell = OfdViewHost::Instance();
    const QString tab = shell && !IsSameSaveFile(filePath, target) ? shell->FindOtherTabOf(target, this) : QString();
    if (tab.isEmpty())
        return false;
    // That tab's model would outlive the file it was read from; its next save would mix both.
    qCWarning(lcDocwindow) << "[FormOfdView::SaveFile] the target is open in another tab:" << target;
    OfdNotifier::Instance()->Warning(
        this, tr("警告"),
        tr("文件“%1”已在标签页“%2”中打开，不能保存到该文件。请先关闭该标签页，或另存为其他文件。")
            .arg(QDir::toNativeSeparators(target), tab));
    return true;
}

bool FormOfdView::WriteDocument(const QString &target, OfdSaveHandler::Report *report)
{
    OfdSaveHandler::Report made;
    OfdSaveHandler::Report &done = report ? *report : made;
    // The organiser writes while it is the current workspace; leaving it with changes asks to
    // save them first, so any other save goes to the page view.
    if (IsPagesMergeShown()) {
        const bool written = WritePagesMerge(target);
        done.error = written ? QString() : pagesMerge->GetSaveError();
        return written;
    }
    if (!pageManage) {
        qCWarning(lcDocwindow) << "[FormOfdView::WriteDocument] no document shown";
        done.error = tr("文档尚未打开完成。");
        return false;
    }
    pageManage->SetPasswordDigest(passwordDigest);
    const bool editSave = viewStatus->IsEditModel();
    if (!pageManage->SaveDocument(target, &done))
        return false;
    // Removed signatures leave the shown seals and the model's list behind: read the file anew.
    if (editSave || done.signaturesRemoved)
        ReloadAfterEditSave(target);
    return true;
}

QString FormOfdView::GetSavePath()
{
    if (!displayPath.isEmpty())
        return displayPath;
    // A downloaded document carries a bare name: never resolve it against the working folder.
    if (QFileInfo(filePath).isAbsolute() && IsExistingFile(filePath))
        return filePath;
    return AskOfdSavePath();
}

QString FormOfdView::AskOfdSavePath()
{
    if (GetLastSavePath().isEmpty())
        SetLastSavePath(filePath);
    const QString proposal = MakeCopyFileName(GetLastSavePath(), filePath);
    const QString chosen = ChooseSaveFile(this, tr("保存OFD文件"), proposal, QStringLiteral("ofd(*.ofd)"));
    if (chosen.isEmpty())
        return chosen;
    const QString target = WithSuffix(chosen, QStringLiteral("ofd"));
    SetLastSavePath(target);
    return target;
}

QString FormOfdView::ExportStartPath() const
{
    // Only a dot in the file name starts its suffix, not one in a folder name.
    const int dot = filePath.lastIndexOf(QLatin1Char('.'));
    return dot > filePath.lastIndexOf(QLatin1Char('/')) ? filePath.left(dot) : filePath;
}

QString FormOfdView::AskImageSavePath(const QString &format)
{
    if (!pageManage)
        return QString();
    const QString chosen = ChooseSaveFile(this, tr("将OFD保存为图片"), ExportStartPath(), tr("图片(*.%1)").arg(format));
    return chosen.isEmpty() ? chosen : WithSuffix(chosen, format);
}

void FormOfdView::ExportToPdf()
{
    if (!pageManage)
        return;
    const QString chosen = ChooseSaveFile(this, tr("将OFD转换为PDF"), ExportStartPath(), QStringLiteral("PDF(*.pdf)"));
    if (chosen.isEmpty())
        return;
    const QString path = WithSuffix(chosen, QStringLiteral("pdf"));
    // The inner export: this window reports the outcome itself.
    const DocumentExport::PdfExportResult result = DocumentExport::Of(pageManage)->SaveToPdfInner(path);
    if (result.canceled)
        return;
    if (result.success) {
        OfdNotifier::Instance()->Information(this, tr("导出成功"), tr("PDF 已保存至：\n") + path);
        return;
    }
    OfdNotifier::Instance()->Critical(this, tr("导出失败"),
                                      result.errorText.isEmpty() ? tr("PDF 导出失败，请检查磁盘空间或文件权限。")
                                                                 : result.errorText);
}

void FormOfdView::ExportToText()
{
    if (!pageManage)
        return;
    const QString chosen = ChooseSaveFile(this, tr("将OFD保存为文本"), ExportStartPath(), tr("文本(*.txt)"));
    if (chosen.isEmpty())
        return;
    // The text may be written later, once every page's text is ready; a failure is reported then.
    DocumentExport *exporter = DocumentExport::Of(pageManage);
    connect(exporter, &DocumentExport::SignalExportWriteFailed, this, &FormOfdView::OnExportWriteFailed,
            Qt::UniqueConnection);
    exporter->ExportText(WithSuffix(chosen, QStringLiteral("txt")));
}

void FormOfdView::ExportToSvg()
{
    QString path = AskImageSavePath(QStringLiteral("svg"));
    if (path.isEmpty())
        return;
    DocumentExport *exporter = DocumentExport::Of(pageManage);
    connect(exporter, &DocumentExport::SignalExportWriteFailed, this, &FormOfdView::OnExportWriteFailed,
            Qt::UniqueConnection);
    // One box for every page that failed, not one per page.
    QStringList failed;
    exportFailures = &failed;
    exporter->ExportSvg(path);
    exportFailures = nullptr;
    if (!failed.isEmpty())
        ShowExportFailure(failed);
}

void FormOfdView::OnExportWriteFailed(const QString &path)
{
    if (exportFailures)
        exportFailures->append(path);
    else
        ShowExportFailure(QStringList(path));
}

void FormOfdView::ShowExportFailure(const QStringList &files)
{
    QStringList listed = files.mid(0, ListedFailures);
    if (files.size() > ListedFailures)
        listed.append(tr("……共 %1 个文件").arg(files.size()));
    OfdNotifier::Instance()->Critical(
        this, tr("导出失败"),
        tr("无法写入以下文件：\n%1\n\n请检查文件夹是否存在、是否有写入权限以及磁盘空间。").arg(listed.join(QLatin1Char('\n'))));
}

void FormOfdView::ExportToImages(const QString &format)
{
    const QString path = AskImageSavePath(format);
    if (path.isEmpty())
        return;
    const DocumentExport::ImageExportResult result = DocumentExport::Of(pageManage)->SaveToImage(path, format, 0);
    if (result.canceled)
        return;
    if (result.exportedCount <= 0) {
        OfdNotifier::Instance()->Critical(this, tr("导出失败"),
                                          result.errorText.isEmpty() ? tr("图片导出失败，请检查磁盘空间或文件权限。")
                                                                     : result.errorText);
        return;
    }
    QString message = ImageExportMessage(result);
    if (result.success) {
        OfdNotifier::Instance()->Information(this, tr("导出成功"), message);
        return;
    }
    if (!result.errorText.isEmpty())
        message += QStringLiteral("\n\n") + result.errorText;
    OfdNotifier::Instance()->Warning(this, tr("部分成功"), message);
}

void FormOfdView::DealFileAction(const QSharedPointer<MainToolbarAction> &action)
{
    if (!action)
        return;
    OfdViewHost *shell = OfdViewHost::Instance();
    switch (action->type) {
    case ToolbarAction_FileOpen:
        if (shell)
            shell->OpenFilesFromDialog();
        break;
    case ToolbarAction_FileSave:
        SaveFile(false);
        break;
    case ToolbarAction_FileSaveAs:
        SaveFile(true);
        break;
    case ToolbarAction_FileClose:
        RequestClose();
        break;
    case ToolbarAction_FileProperties:
        ShowDocumentProperties(true);
        break;
    case ToolbarAction_FileRecent:
        if (shell)
            shell->ShowHomePage();
        break;
    default:
        // FileNew has nothing to do in a document window.
        break;
    }
}

void FormOfdView::DealExportAction(const QSharedPointer<MainToolbarAction> &action)
{
    if (!action)
        return;
    // Every export draws the pages with the document's annotation store.
    if (pageManage)
        pageManage->StoreAnnotations();
    switch (action->type) {
    case ToolbarAction_ExportPdf:
        ExportToPdf();
        break;
    case ToolbarAction_ExportText:
        ExportToText();
        break;
    case ToolbarAction_ExportSvg:
        ExportToSvg();
        break;
    default: {
        const QString format = ImageFormatOf(action->type);
        if (!format.isEmpty())
            ExportToImages(format);
        break;
    }
    }
}

void FormOfdView::Print()
{
    if (ui && ui->mainTabBar && !SwitchMainTab(MainTab_AllTools))
        return;
    if (!pageManage)
        return;
    QList<FormOfdPage *> pages;
    for (int i = 0; i < pageManage->GetPageCount(); ++i) {
        if (FormOfdPage *page = pageManage->GetPageAt(i))
            pages.append(page);
    }
    // The print draws the pages with the document's annotation store.
    pageManage->StoreAnnotations();
    QScopedPointer<FormOfdPrint> dialog(new FormOfdPrint(this));
    dialog->SetPages(pages);
    dialog->Init(pageManage->GetCurrentPageIndex());
    dialog->exec();
}

void FormOfdView::OnSaveButtonClicked()
{
    if (viewStatus && viewStatus->IsEditModel()) {
        if (SaveFile(false))
            SwitchMainTab(MainTab_AllTools);
        return;
    }
    SaveCurrentTab();
}

void FormOfdView::OnPropertyButtonClicked()
{
    if (SwitchMainTab(MainTab_AllTools))
        ShowDocumentProperties(false);
}

void FormOfdView::OnPrintButtonClicked()
{
    if (SwitchMainTab(MainTab_AllTools))
        Print();
}

void FormOfdView::RestoreMainTab(int index)
{
    if (!ui || !ui->mainTabBar)
        return;
    const QSignalBlocker blocker(ui->mainTabBar);
    ui->mainTabBar->setCurrentIndex(index);
}

bool FormOfdView::LeaveMainTab(int tab)
{
    switch (tab) {
    case MainTab_Edit:
        return LeaveEditTab();
    case MainTab_OrganisePages:
        return LeavePageOrganiserTab();
    case MainTab_Sign:
        return LeaveSignatureTab();
    default:
        return true;
    }
}

bool FormOfdView::LeaveEditTab()
{
    if (!viewStatus || !viewStatus->IsEditModel())
        return true;
    if (viewStatus->IsEditModified()) {
        LeaveAnswer answer = LeaveAnswer_Cancel;
        if (PromptOvertakenByClose(QString(), &answer))
            return true;
        if (answer == LeaveAnswer_Cancel)
            return false;
        if (answer == LeaveAnswer_Save && !SaveFile(false))
            return false;
    }
    LeaveEditModel();
    return true;
}

void FormOfdView::LeaveEditModel()
{
    // Only the page editor's edits are dropped: changes made before stay pending.
    viewStatus->SetEditModified(false);
    // Closes the page editor through the model-type connection.
    viewStatus->SetModelType(OfdModelType_Read);
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

bool FormOfdView::LeavePageOrganiserTab()
{
    // A page moved just now is marked on the event loop: left unmarked, its move would be
    // dropped silently by the next save.
    if (pagesMerge)
        pagesMerge->FlushIndexUpdate();
    if (!viewStatus || !viewStatus->IsOrganiseModified())
        return true;
    LeaveAnswer answer = LeaveAnswer_Cancel;
    if (PromptOvertakenByClose(tr("整理页面后文档已被修改，是否保存更改？"), &answer))
        return true;
    if (answer == LeaveAnswer_Cancel)
        return false;
    if (answer == LeaveAnswer_Save)
        return SaveFile(false);
    // Only the organiser's changes go: the organiser is built anew from the document, whose
    // other pending changes stay.
    viewStatus->SetOrganiseModified(false);
    DropPagesMerge();
    return true;
}

bool FormOfdView::LeaveSignatureTab()
{
    // Its changes stay pending with the earlier ones; the close still asks about them all.
    if (pendingBeforeSignTab)
        return true;
    return LeaveWithReopen(tr("电子签名尚未保存，是否保存更改？"));
}

bool FormOfdView::LeaveWithReopen(const QString &tipText)
{
    if (!viewStatus || !viewStatus->IsFileModified())
        return true;
    LeaveAnswer answer = LeaveAnswer_Cancel;
    if (PromptOvertakenByClose(tipText, &answer))
        return true;
    if (answer == LeaveAnswer_Cancel)
        return false;
    if (answer == LeaveAnswer_Save)
        return SaveFile(false);
    // The changes are dropped: the document comes back as it is on disk.
    viewStatus->SetFileModified(false);
    OpenFile(filePath);
    return true;
}

bool FormOfdView::PromptOvertakenByClose(const QString &tipText, LeaveAnswer *answer)
{
    // The window is closing already: nothing more is asked.
    if (closeRequestedDuringPrompt)
        return true;
    const QPointer<FormOfdView> self(this);
    savePromptActive = true;
    *answer = ExecLeavePrompt(tipText);
    if (!self)
        return true;
    savePromptActive = false;
    if (!closeRequestedDuringPrompt)
        return false;
    // A close arrived while the prompt was open: a chosen save still comes first.
    if (*answer == LeaveAnswer_Save)
        SaveFile(false);
    if (pendingClose)
        QTimer::singleShot(0, this, std::exchange(pendingClose, {}));
    return true;
}

FormOfdView::LeaveAnswer FormOfdView::ExecLeavePrompt(const QString &tipText)
{
    if (LeaveHook())
        return LeaveHook()(this, tipText);
    // Without a shell nothing can be asked, and nothing is lost by staying.
    OfdViewHost *shell = OfdViewHost::Instance();
    if (!shell)
        return LeaveAnswer_Cancel;
    switch (shell->AskClose(this, filePath, tipText)) {
    case OfdViewHost::CloseAnswer_Save:
        return LeaveAnswer_Save;
    case OfdViewHost::CloseAnswer_Discard:
        return LeaveAnswer_Discard;
    default:
        return LeaveAnswer_Cancel;
    }
}

bool FormOfdView::ConfirmLeave()
{
    if (!LeaveEditTab())
        return false;
    if (currentToolTab == MainTab_OrganisePages && !LeavePageOrganiserTab())
        return false;
    return currentToolTab != MainTab_Sign || LeaveSignatureTab();
}

void FormOfdView::RequestClose()
{
    if (!ConfirmLeave())
        return;
    // A close that arrived during a prompt is under way already.
    if (closeRequestedDuringPrompt)
        return;
    emit signalCloseFile(this);
}

void FormOfdView::FinishClose(const std::function<void()> &done)
{
    if (savePromptActive) {
        // The prompt runs the completion once its modal loop has ended.
        closeRequestedDuringPrompt = true;
        pendingClose = done;
        return;
    }
    if (done)
        done();
}
