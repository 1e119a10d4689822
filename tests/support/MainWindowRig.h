#ifndef MAINWINDOWRIG_H
#define MAINWINDOWRIG_H

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QSharedPointer>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class FormOfdView;
class FormPageManage;
class MainWindow;
class OfdDocumentView;
class OfdEditPage;
class OfdPageScene;
class QWidget;

// The program's main window as a user has it, with a document opened into a tab and driven
// with the mouse on its pages. A window test derives from it, calls Show() in init and Close()
// in cleanup.
struct MainWindowRig
{
    static constexpr int OpenTimeoutMs = 30000;

    QTemporaryDir folder;
    std::unique_ptr<MainWindow> window;
    // The document window of the tab opened last; null once its tab is closed.
    FormOfdView *view = nullptr;

    MainWindowRig();
    ~MainWindowRig();

    // A new main window, shown, active and exposed, with no message recorded yet.
    bool Show();
    // Closes the window discarding changes and waits for its background work.
    bool Close();

    // Opens the file into a tab and waits until its first page is shown.
    bool Open(const QString &path);
    bool CloseTab();
    // A writable copy of the file in the rig's folder, by its own name; empty on failure.
    QString Copy(const QString &source, const QString &name = QString()) const;
    // The same without the file's signatures (their reference taken out of OFD.xml), for saves
    // that are not about signatures and would otherwise ask to remove them.
    QString CopyUnsigned(const QString &source, const QString &name = QString()) const;
    static QByteArray FileBytes(const QString &path);

    FormPageManage *Pages() const;
    OfdDocumentView *DocumentView() const;
    QWidget *Viewport() const;
    OfdPageScene *Scene(int page = 0) const;
    // A point of a page (page-scene pixels) in the page view's viewport.
    QPoint ViewportPoint(const QPointF &pagePoint, int page = 0) const;

    // What the floating tool bar's buttons send.
    void Tool(int viewType) const;
    void Drag(const QPointF &from, const QPointF &to) const;
    void Click(const QPointF &pagePoint, int page = 0) const;

    // Clicks a tab of the document window's tab bar (FormOfdView::MainTab_…).
    void ClickTab(int tab) const;
    // "添加水印" with a text watermark of the given text, confirmed at once.
    void AddTextWatermark(const QString &text) const;
    // The "加密" tool with the given password typed twice.
    void SetPasswordThroughTool(const QString &password) const;
    // The bookmark panel's add button: a bookmark of the current page.
    void AddBookmarkThroughPanel() const;
    // The custom-tag panel: a tag of that name under the first node, tied to no page.
    void AddCustomTagThroughPanel(const QString &name) const;
    // A document without tags: its first tag, through the panel's "+".
    void AddFirstCustomTagThroughPanel(const QString &name) const;

    // The document exported to a PDF of that name in the rig's folder, through the view's export
    // action; its first page as poppler draws it at 50 dpi, null if none was written.
    QImage ExportedPdfFirstPage(const QString &name) const;

    // Clicks the "编辑" tab and waits until the page editor has taken the first page.
    bool EnterEditTab() const;
    // The page editor's page of the first page; null outside the page editor.
    QSharedPointer<OfdEditPage> EditPage() const;
};

#endif // MAINWINDOWRIG_H
