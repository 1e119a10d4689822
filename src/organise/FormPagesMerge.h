#ifndef FORMPAGESMERGE_H
#define FORMPAGESMERGE_H

#include "organise/PageCardOwner.h"
#include "organise/PageEntry.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QSharedPointer>
#include <QSize>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <atomic>
#include <functional>

struct DocSource;
struct FileSource;
class FormMergeItem;
class OfdFileManage;
class OfdViewStatus;
struct ExportPageList;
class PageRangeSpec;
class QDropEvent;
class QMimeData;
class QHBoxLayout;
class OfdCommandStack;
class QScrollArea;
struct DelayedLayoutRequest;
struct InsertPosition;
struct PageDragData;
struct PageMenuInfo;
struct PageMergeAction;

// The page organiser of a document window: a scrolling grid of page cards in which the
// user selects, reorders, copies, rotates, deletes and inserts pages, saved as a new
// package. It owns the page list; cards only show entries and are pooled when they scroll
// away. GUI thread only.
class FormPagesMerge : public QWidget, public PageCardOwner
{
    Q_OBJECT

public:
    static constexpr int PageGapX = 20;
    static constexpr int PageMarginTop = 20;
    static constexpr int PageGapY = 20;
    static constexpr int ReferencePageSize = 1200;
    static constexpr int InitialCards = 20;
    static constexpr int MaxPooledCards = 40;
    static constexpr int IndexUpdateDelayMs = 16;

    explicit FormPagesMerge(QWidget *parent = nullptr);
    ~FormPagesMerge() override;

    // What the document window calls.
    void SetViewStatus(const QSharedPointer<OfdViewStatus> &status) { viewStatus = status; }
    QSharedPointer<OfdViewStatus> GetViewStatus() const { return viewStatus; }
    void SetFileManage(const QSharedPointer<DocSource> &source);
    void DealPageMergeAction(const QSharedPointer<PageMergeAction> &action);
    void MergeFiles();
    // Writes the organised pages as a new package; the target is untouched on failure.
    bool SaveFile(const QString &path);
    // The text of the "encrypt.ini" entry of saved packages.
    void SetPasswordDigest(const QString &text) { encryptIniText = text; }
    // Why the last save failed; empty after a success.
    QString GetSaveError() const { return saveError; }
    // Whether the last save stopped because the user said so (cancel, signatures kept).
    bool WasSaveCancelled() const { return saveCancelled; }

    bool HasClipboardPages() const override { return !clipboard.isEmpty(); }

    // The page list and selection.
    const QList<PageEntry> &GetEntries() const { return entries; }
    QList<int> GetSelectedIndexes() const;
    int GetFirstSelectedIndex() const;
    void SelectCard(FormMergeItem *card, bool additive);
    void ClearSelection();
    int FindCardIndex(const FormMergeItem *card) const;
    FormMergeItem *GetShownCard(int index) const { return shownCards.value(index); }

    // Grid arithmetic, in px.
    QSize GetCardSize() const;
    int GetRowHeight() const { return GetCardSize().height() + PageGapY; }
    int GetContentHeight() const;
    double GetPageScale(int index);
    QSize GetCardWidgetSize(int index);
    QPoint GetCardPosition(int index);
    QRect GetVisibleRect() const;
    int GetColumnCount() const { return columnCount; }
    static int GetInsertIndex(const QSharedPointer<InsertPosition> &position, int count);

    // Operations on the page list.
    void CopySelected();
    void CutSelected();
    void PasteAfter(const QSharedPointer<PageMenuInfo> &info) { PasteAt(info, false); }
    void PasteBefore(const QSharedPointer<PageMenuInfo> &info) { PasteAt(info, true); }
    void ReplaceWithClipboard(const QSharedPointer<PageMenuInfo> &info);
    void DeleteSelected();
    void RotateSelected(int kind);
    void MoveSelectedPages(int kind);
    bool MoveSelected(int kind);
    void InsertBlankPage();
    void InsertFile();
    // The merge dialog, listing paths first; its pages go where it says when accepted.
    void RunMergeDialog(const QStringList &paths);
    void AddFile(const QString &path);
    void AddDocumentPages(const QSharedPointer<InsertPosition> &position,
                          const QVector<QSharedPointer<PageRangeSpec>> &specs);
    void InsertEntriesAtPosition(const QSharedPointer<InsertPosition> &position, const QList<PageEntry> &list);
    void MoveEntry(int from, int to, bool before);
    // The organiser's own undo steps, one for each page action; the window's keys and buttons
    // use them while the organiser is shown.
    OfdCommandStack *GetUndoStack() const { return undoStack; }
    void Undo();
    void Redo();
    // Shows the page list as given (an undo or redo step): no card selected, the tab's mark
    // kept only while the list differs from the document's own pages.
    void ApplyPageList(const QList<PageEntry> &list);
    // Renumbers the moved pages and marks the tab now, not on the event loop: before a save
    // or a leave, which must see every change.
    void FlushIndexUpdate();
    bool IsForeignDrag(const PageDragData &payload) const;
    bool IsUsefulDrop(FormMergeItem *card, int sourceIndex) const;
    void InsertDroppedPage(const PageDragData &payload, FormMergeItem *card);
    FormMergeItem *CardAt(const QPoint &point) const;
    void AddLayoutRequest(int kind, int delayMs);
    void RemoveLayoutRequests(int kind);

    // The entries of a range spec's pages; empty when its bytes are no OFD package or the
    // user did not give a protected package's password (refused set then).
    QList<PageEntry> BuildEntriesFromRangeSpec(const PageRangeSpec &spec, bool *refused = nullptr);
    // A protected source's password, and leave to save its pages unprotected in a document
    // without password; true for a source without password.
    bool PassSourcePassword(const QSharedPointer<OfdFileManage> &source, const QString &path);
    static bool IsContiguous(const QList<int> &sortedIndexes);
    // A scene of the page whose items are built only when a card shows it.
    static QSharedPointer<OfdPageScene> MakePageScene(const QSharedPointer<OfdFileManage> &document, int pageIndex);
    // The file's bytes; empty when it cannot be read or is larger than any package may be.
    static QByteArray ReadPackageFile(const QString &path);

public slots:
    void OnDelayedIndexUpdate();

protected:
    void timerEvent(QTimerEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void FitCardsToViewport();
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Makes the page actions done while it lives one undo step; nested actions join the outer one.
    struct StepScope
    {
        explicit StepScope(FormPagesMerge *organiser) : organiser(organiser) { organiser->BeginStep(); }
        ~StepScope() { organiser->EndStep(); }
        StepScope(const StepScope &) = delete;
        StepScope &operator=(const StepScope &) = delete;
        FormPagesMerge *organiser;
    };
    void BeginStep();
    void EndStep();
    void SetupUi();
    FormMergeItem *CreateCard();
    void ConnectCard(FormMergeItem *card);
    void OnCardMenuAction(const QSharedPointer<PageMenuInfo> &info);
    void SelectOnly(FormMergeItem *card);
    void Relayout();
    void RefreshVisibleCards();
    void ShowCard(int index);
    void ReleaseCard(int index);
    void RetireCard(FormMergeItem *card);
    void RepositionCards();
    void ShiftCards(int from, int delta);
    void ReleaseAllCards();
    void AfterInsert(int position, int count);
    void ScheduleIndexUpdate(int first);
    void RunLayoutRequest(const DelayedLayoutRequest &request);
    void QueueCardRender(FormMergeItem *card);
    void RenderNextQueuedCard();
    void SetEntrySelected(int index, bool selected);
    void InsertEntries(int position, const QList<PageEntry> &list);
    void DeleteEntries(const QList<int> &descendingIndexes);
    void PasteAt(const QSharedPointer<PageMenuInfo> &info, bool before);
    QList<PageEntry> ClipboardEntries() const;
    void MarkModified();
    bool SaveFileInner(const QString &path);
    QByteArray BuildOrganisedPackage(const QSharedPointer<OfdFileManage> &document,
                                     const QSharedPointer<ExportPageList> &pages);
    bool RunWithProgress(int steps, const std::function<bool(const std::atomic<bool> &, std::atomic<int> &)> &work);
    QPoint ContentsPoint(const QPointF &eventPosition) const;
    FormMergeItem *ShowDropIndicator(const QPointF &eventPosition);
    void HideDropLines();
    FormMergeItem *FindCardWithDropLine() const;
    QSharedPointer<PageDragData> DecodeDrag(const QMimeData *mime) const;
    void ReportUnreadableFiles(const QStringList &names);
    void ExportSelected();

    QHBoxLayout *horizontalLayout = nullptr;
    QScrollArea *scrollArea = nullptr;
    QWidget *scrollAreaWidgetContents = nullptr;
    bool loaded = false;
    QSharedPointer<OfdViewStatus> viewStatus;
    QSharedPointer<DocSource> docSource;
    QVector<QSharedPointer<FileSource>> fileSources;
    int columnCount = 3;
    double baseScale = 0.18;
    QList<PageEntry> entries;
    QHash<int, FormMergeItem *> shownCards;
    QList<FormMergeItem *> cardPool;
    QSize cellSize = QSize(-1, -1);
    QSet<int> selection;
    QTimer indexTimer;
    int pendingIndexFirst = -1;
    int pendingIndexLast = -1;
    QVector<QSharedPointer<DelayedLayoutRequest>> layoutRequests;
    int layoutTimerId = 0;
    QString encryptIniText;
    bool inLayoutRequests = false;
    QVector<QSharedPointer<PageSource>> clipboard;
    QList<FormMergeItem *> renderQueue;
    QSet<FormMergeItem *> renderQueued;
    bool renderPassScheduled = false;
    QString saveError;
    bool saveCancelled = false;
    OfdCommandStack *undoStack = nullptr;
    // The document's pages as opened, and the list before the action being recorded.
    QList<PageEntry> loadedEntries;
    QList<PageEntry> stepBefore;
    int stepDepth = 0;
};

#endif // FORMPAGESMERGE_H
