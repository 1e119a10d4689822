/*
 * A test rig that owns one MainWindow and keeps a pointer to the document view that is currently
 * open. The expected order is Show(), then Open() or work on copies made by Copy()/CopyUnsigned(),
 * then CloseTab() or Close(). Every helper that touches view needs a successful Open() first. The
 * accessors reach from the view down to the page manager, the document view, the viewport and the
 * scene of a page. The action helpers click real widgets with QTest and answer any modal dialogs
 * through drivers and hooks.
 */
#include "support/MainWindowRig.h"

#include "support/DragOnPage.h"
#include "support/ModalDialogDriver.h"
#include "support/EventWait.h"
#include "support/PackageWithoutSignatures.h"
#include "support/PagePointInView.h"
#include "support/PopplerTools.h"
#include "support/RecordingNotifier.h"
#include "support/SaveDialogAnswers.h"
#include "support/TypeText.h"

#include "app/DialogCloseTip.h"
#include "app/MainWindow.h"
#include "core/OfdCommon.h"
#include "docwindow/FormOfdView.h"
#include "panels/CustomtagItem.h"
#include "panels/FormOfdBookmark.h"
#include "panels/FormHeaderCustomtag.h"
#include "panels/FormOfdCustomtag.h"
#include "docwindow/OfdToolManager.h"
#include "security/DialogOfdEncrypt.h"
#include "edit/OfdEditPage.h"
#include "edit/EditPageTool.h"
#include "edit/OfdEditPageManage.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>

MainWindowRig::MainWindowRig() = default;
MainWindowRig::~MainWindowRig() = default;

bool MainWindowRig::Show()
{
    // Messages left by an earlier test are dropped, so checks only see this window's messages.
    RecordingNotifier::Current()->messages.clear();
    window = std::make_unique<MainWindow>();
    window->resize(1400, 900);
    window->show();
    window->activateWindow();
    return EventWait::Exposed(window.get());
}

bool MainWindowRig::Close()
{
    // Every close-tip question is answered with Discard, so destroying the window never blocks on
    // a prompt. The hook is removed again right after.
    DialogCloseTip::SetAskHook([](const QString &, const QString &) { return DialogCloseTip::Answer_Discard; });
    window.reset();
    DialogCloseTip::SetAskHook({});
    // The view belonged to the destroyed window.
    view = nullptr;
    // Close waits for background tasks in the global pool, up to OpenTimeoutMs, and fails if they
    // are still running.
    return QThreadPool::globalInstance()->waitForDone(OpenTimeoutMs);
}

bool MainWindowRig::Open(const QString &path)
{
    if (!window->OpenFile(path))
        return false;
    view = window->CurrentDocumentView();
    // The tool panel comes right after the first page is on the screen.
    return view && EventWait::Until([this] {
               // Ready means the open state is Ready, page 0 and its scene exist, and the tool
               // manager has chosen a current tool.
               return view->GetOpenState() == FormOfdView::OpenState_Ready && Pages() && Pages()->GetPageAt(0)
                      && Scene() && !view->findChild<OfdToolManager *>()->CurrentToolId().isEmpty();
           }, OpenTimeoutMs);
}

bool MainWindowRig::CloseTab()
{
    // The tab is found through the view's "fileId" property. view is cleared whether or not the
    // close succeeds.
    const bool closed = window->RequestTabClose(view->property("fileId").toInt());
    view = nullptr;
    return closed;
}

QString MainWindowRig::Copy(const QString &source, const QString &name) const
{
    const QString path = folder.filePath(name.isEmpty() ? QFileInfo(source).fileName() : name);
    // QFile::copy does not overwrite, so any earlier copy is removed first. The owner read/write
    // permissions make read-only sources editable. An empty string means the copy failed.
    QFile::remove(path);
    if (!QFile::copy(source, path) || !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
        return QString();
    return path;
}

QString MainWindowRig::CopyUnsigned(const QString &source, const QString &name) const
{
    const QString path = Copy(source, name);
    // The copy is rewritten with its signatures stripped. Any failure gives an empty path.
    if (path.isEmpty() || !WriteFileBytes(path, PackageWithoutSignatures(FileBytes(path))))
        return QString();
    return path;
}

QByteArray MainWindowRig::FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

FormPageManage *MainWindowRig::Pages() const
{
    return view->GetPageManage();
}

OfdDocumentView *MainWindowRig::DocumentView() const
{
    return Pages()->findChild<OfdDocumentView *>();
}

QWidget *MainWindowRig::Viewport() const
{
    return DocumentView()->viewport();
}

OfdPageScene *MainWindowRig::Scene(int page) const
{
    FormOfdPage *shown = Pages()->GetPageAt(page);
    // Null when the page widget at that index has not been created.
    return shown ? shown->GetPageScene().data() : nullptr;
}

QPoint MainWindowRig::ViewportPoint(const QPointF &pagePoint, int page) const
{
    return PagePointInView(DocumentView(), Scene(page), pagePoint);
}

void MainWindowRig::Tool(int viewType) const
{
    view->DealMainToolbarAction(MainToolbarAction::CreateViewType(viewType));
}

void MainWindowRig::Drag(const QPointF &from, const QPointF &to) const
{
    // Uses Scene() with its default page.
    DragOnPage(DocumentView(), Scene(), from, to);
}

void MainWindowRig::Click(const QPointF &pagePoint, int page) const
{
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, ViewportPoint(pagePoint, page));
}

bool MainWindowRig::EnterEditTab() const
{
    QTabBar *tabs = view->GetForm()->mainTabBar;
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(FormOfdView::MainTab_Edit).center());
    // True once the editor has an edit page for page 0, or false after OpenTimeoutMs.
    return EventWait::Until([this] { return EditPage() != nullptr; }, OpenTimeoutMs);
}

QSharedPointer<OfdEditPage> MainWindowRig::EditPage() const
{
    // No page view while the document comes back from a saved file.
    FormPageManage *pages = Pages();
    const auto editor = pages ? EditPageTool::EditorOf(*pages) : nullptr;
    return editor ? editor->FindEditPage(pages->GetPageAt(0)) : nullptr;
}

void MainWindowRig::ClickTab(int tab) const
{
    QTabBar *tabs = view->GetForm()->mainTabBar;
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab).center());
}

void MainWindowRig::AddTextWatermark(const QString &text) const
{
    ModalDialogDriver driver;
    // The handler selects the existing text, so the typed text replaces it. QVERIFY returns from
    // this function early on failure.
    driver.Then("FormWatermarkDesign", [text](QDialog *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("lineEditText"));
        edit->setFocus();
        edit->selectAll();
        TypeText(edit, text);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButtonOk")), Qt::LeftButton);
    });
    auto *button = view->findChild<QToolButton *>(QStringLiteral("btnAddWatermark"));
    QVERIFY(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(driver.Done());
    // As the window manager gives the window back its activation when the dialog closes.
    QApplication::setActiveWindow(window.get());
}

QImage MainWindowRig::ExportedPdfFirstPage(const QString &name) const
{
    const QString pdf = folder.filePath(name);
    // The save dialog is answered with the given path inside the rig's folder. The first page of
    // that PDF is rendered through Poppler.
    SaveDialogAnswers answers({pdf});
    view->DealExportAction(MainToolbarAction::Create(ToolbarAction_ExportPdf));
    // A slow export shows a progress dialog, which takes the activation: the window manager
    // gives it back when the dialog closes, and without one the window's shortcuts stay dead.
    QApplication::setActiveWindow(window.get());
    return PopplerTools::PageImage(pdf, 1, 50);
}

void MainWindowRig::SetPasswordThroughTool(const QString &password) const
{
    ModalDialogDriver driver;
    driver.Then("DialogOfdEncrypt", [password](QDialog *dialog) {
        const DialogOfdEncrypt::Form *form = static_cast<DialogOfdEncrypt *>(dialog)->GetForm();
        // The same password goes into both fields, so the confirmation matches.
        for (QLineEdit *edit : {form->lineEditPwd1, form->lineEditPwd2}) {
            edit->setFocus();
            TypeText(edit, password);
        }
        QTest::mouseClick(form->pushButtonOk, Qt::LeftButton);
    });
    auto *button = view->findChild<QToolButton *>(QStringLiteral("btnEncrypt"));
    QVERIFY(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(driver.Done());
    QApplication::setActiveWindow(window.get());
}

void MainWindowRig::AddBookmarkThroughPanel() const
{
    QTest::mouseClick(view->GetForm()->btnPageBookmark, Qt::LeftButton);
    QVERIFY(view->GetBookmarkPanel());
    QTest::mouseClick(view->GetBookmarkPanel()->GetAddButton(), Qt::LeftButton);
}

void MainWindowRig::AddFirstCustomTagThroughPanel(const QString &name) const
{
    QTest::mouseClick(view->GetForm()->btnCustomFlag, Qt::LeftButton);
    FormOfdCustomtag *panel = view->GetCustomTagPanel();
    QVERIFY(panel);
    // The panel fills at the next turn of the event loop; this runs after it.
    bool filled = false;
    // The single-shot is posted after the panel's fill, so once filled is true the fill has run.
    QTimer::singleShot(0, panel, [&filled] { filled = true; });
    QTRY_VERIFY(filled && panel->isVisible());
    // The prompt hook supplies the name and an empty page and accepts. It is removed right after
    // the click.
    FormOfdCustomtag::SetNodeNamePrompt([name](QWidget *, bool, QString *nodeName, QString *page) {
        *nodeName = name;
        page->clear();
        return true;
    });
    QTest::mouseClick(panel->GetHeader()->GetAddButton(), Qt::LeftButton);
    FormOfdCustomtag::SetNodeNamePrompt({});
    QTRY_VERIFY(panel->GetModel() && panel->GetModel()->rowCount() == 1);
}

void MainWindowRig::AddCustomTagThroughPanel(const QString &name) const
{
    QTest::mouseClick(view->GetForm()->btnCustomFlag, Qt::LeftButton);
    FormOfdCustomtag *panel = view->GetCustomTagPanel();
    QVERIFY(panel);
    // Expects the one root row left by AddFirstCustomTagThroughPanel() and inserts the new node as
    // a child of it.
    QTRY_VERIFY(panel->GetModel() && panel->GetModel()->rowCount() == 1);
    FormOfdCustomtag::SetNodeNamePrompt([name](QWidget *, bool, QString *nodeName, QString *page) {
        *nodeName = name;
        page->clear();
        return true;
    });
    panel->InsertChildNode(static_cast<CustomtagItem *>(panel->GetModel()->item(0)));
    FormOfdCustomtag::SetNodeNamePrompt({});
}
