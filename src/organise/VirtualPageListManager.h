#ifndef VIRTUALPAGELISTMANAGER_H
#define VIRTUALPAGELISTMANAGER_H

#include "organise/VirtualPage.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>

// What PagesChanged reports.
enum PagesChangeKind {
    PagesChange_Added = 0,
    PagesChange_Removed = 1,
    PagesChange_Moved = 2,
};

// Where MoveSelection moves the selected pages.
enum SelectionMoveKind {
    SelectionMove_Top = 0,
    SelectionMove_Up = 1,
    SelectionMove_Down = 2,
    SelectionMove_Bottom = 3,
};

// An ordered list of pages with a selection of page indexes, block moves, removals and a
// renumbering of the pages' indexes delayed to the event loop. GUI thread (its timer).
class VirtualPageListManager : public QObject
{
    Q_OBJECT

public:
    explicit VirtualPageListManager(QObject *parent = nullptr);

    int GetPageCount() const { return pages.size(); }
    // The new page's index; the page itself keeps -1 until renumbered.
    int AppendPage(const QSharedPointer<PageSource> &source);
    // At the end for a position outside the list; the position used, -1 for no sources.
    // Selected pages after the position stay selected at their new indexes.
    int InsertPages(const QList<QSharedPointer<PageSource>> &sources, int at);
    void MovePage(int from, int to, bool before);
    // Indexes outside the list or given twice are skipped.
    void RemovePages(const QList<int> &indexes);
    // How many pages were selected and removed.
    int RemoveSelectedPages();

    bool IsSelected(int index) const { return selection.contains(index); }
    void SetSelected(int index, bool select);
    void ToggleSelected(int index) { SetSelected(index, !IsSelected(index)); }
    void SetPagesSelected(const QList<int> &indexes, bool select);
    void SelectAll();
    void ClearSelection();
    QList<int> GetSelectedIndexes() const;
    int GetFirstSelected() const;
    int GetLastSelected() const;
    // Moves the selected pages as one block before or after the target page; false when
    // nothing moved.
    bool MoveSelectionTo(int target, bool before);
    // 1 when the selection moved, else 0.
    int MoveSelection(int kind);

    // Null outside the list; valid until the list changes.
    const VirtualPage *GetPage(int index) const;
    QSharedPointer<PageSource> GetPageSource(int index) const;
    void Clear();

    void ScheduleIndexUpdate(int from);
    void FlushIndexUpdate();
    void UpdateIndices(int from);

signals:
    void PagesChanged(int changeType, const QList<int> &affectedIndices);
    void IndicesUpdated(int startIndex, int endIndex);
    void SelectionChanged(const QList<int> &selectedIndices);

private slots:
    void OnDelayedIndexUpdate();

private:
    bool IsInList(int index) const { return index >= 0 && index < pages.size(); }
    bool IsSelectionContiguous() const;
    // Puts the selection and the pages' marks in step; false when nothing changed.
    bool ApplySelected(int index, bool select);
    void EmitPagesChanged(int changeType, const QList<int> &indexes);
    void EmitSelectionChanged();

    QList<VirtualPage> pages;
    QSet<int> selection;
    QTimer indexTimer;
    int pendingIndex = -1;
};

#endif // VIRTUALPAGELISTMANAGER_H
