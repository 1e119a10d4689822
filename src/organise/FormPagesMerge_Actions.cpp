/*
 * Routes the window's page actions and the cards' menu actions to edits of the shared page list,
 * selection and shown cards, and builds new entries from the bytes of other OFD packages. Each
 * public edit opens a StepScope, so an edit that calls other edits (cut, blank page, file insert)
 * still records one undo step. Insertions pair InsertEntries, which shifts the selection, with
 * AfterInsert, which moves cards and relayouts. Deletions release and rekey cards inside
 * DeleteEntries, and the caller then relayouts.
 */
#include "organise/FormPagesMerge.h"

#include "core/DocumentPasswordGate.h"
#include "core/OfdCommon.h"
#include "core/OfdFileReader.h"
#include "core/OfdNotifier.h"
#include "creator/OfdCreator.h"
#include "creator/OfdCreatorPage.h"
#include "organise/DelayedLayoutRequest.h"
#include "organise/FileSource.h"
#include "organise/FormMergeItem.h"
#include "organise/InsertPosition.h"
#include "organise/OrganiseLog.h"
#include "organise/PageMenuInfo.h"
#include "organise/PageMergeAction.h"
#include "model/OfdFileManage.h"
#include "print/OfdToImage.h"
#include "print/PageRangeSpec.h"
#include "render/OfdPageSceneContext.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QFileInfo>
#include <QMessageBox>

#include <algorithm>

namespace {
// Only the source is set; rotation, scale and card sizes keep PageEntry's defaults, so a new entry
// starts unrotated with sizes still to be worked out.
PageEntry NewEntry(const QSharedPointer<PageSource> &source)
{
    PageEntry entry;
    entry.source = source;
    return entry;
}
} // namespace

// A null action and unknown kinds are ignored; rotate and move kinds are passed on unchanged so
// the callee can tell left from right and top from bottom.
void FormPagesMerge::DealPageMergeAction(const QSharedPointer<PageMergeAction> &action)
{
    if (!action)
        return;
    switch (action->kind) {
    case PageMerge_Extract:
        ExportSelected();
        break;
    case PageMerge_InsertFile:
        InsertFile();
        break;
    case PageMerge_InsertBlank:
        InsertBlankPage();
        break;
    case PageMerge_MergeFiles:
        MergeFiles();
        break;
    case PageMerge_RotateLeft:
    case PageMerge_RotateRight:
        RotateSelected(action->kind);
        break;
    case PageMerge_MoveTop:
    case PageMerge_MoveUp:
    case PageMerge_MoveDown:
    case PageMerge_MoveBottom:
        MoveSelectedPages(action->kind);
        break;
    case PageMerge_Delete:
        DeleteSelected();
        break;
    default:
        break;
    }
}

void FormPagesMerge::OnCardMenuAction(const QSharedPointer<PageMenuInfo> &info)
{
    if (!info)
        return;
    switch (info->kind) {
    case PageMenu_Copy:
        CopySelected();
        break;
    case PageMenu_Cut:
        CutSelected();
        break;
    case PageMenu_PasteAfter:
        PasteAfter(info);
        break;
    case PageMenu_PasteBefore:
        PasteBefore(info);
        break;
    case PageMenu_Replace:
        ReplaceWithClipboard(info);
        break;
    case PageMenu_Delete:
        DeleteSelected();
        break;
    default:
        break;
    }
}

// BuildEntriesFromRangeSpec calls this only for indexes from 0 to the page count less one.
QSharedPointer<OfdPageScene> FormPagesMerge::MakePageScene(const QSharedPointer<OfdFileManage> &document,
                                                          int pageIndex)
{
    QSharedPointer<OfdPageScene> scene(new OfdPageScene);
    scene->SetOfdFileManage(document);
    scene->SetPageId(document->GetPageIdAt(pageIndex));
    scene->SetPageUsage(OfdPageSceneContext::ImageRenderPage);
    return scene;
}

// ---- clipboard

void FormPagesMerge::CopySelected()
{
    // The clipboard holds the entries' source pointers, not copies, and is emptied first, so
    // copying with nothing selected leaves HasClipboardPages false; the page list is untouched, so
    // no undo step is opened.
    clipboard.clear();
    for (int index : GetSelectedIndexes()) {
        if (index < entries.size())
            clipboard.append(entries.at(index).source);
    }
}

void FormPagesMerge::CutSelected()
{
    // One scope makes copy and delete a single undo step; DeleteSelected's own scope joins this
    // one.
    const StepScope step(this);
    CopySelected();
    DeleteSelected();
}

QList<PageEntry> FormPagesMerge::ClipboardEntries() const
{
    QList<PageEntry> list;
    // Each paste copy-constructs a fresh PageSource, so pasting the same clipboard twice gives
    // entries that share no source object.
    for (const QSharedPointer<PageSource> &source : clipboard)
        list.append(NewEntry(QSharedPointer<PageSource>::create(*source)));
    return list;
}

void FormPagesMerge::PasteAt(const QSharedPointer<PageMenuInfo> &info, bool before)
{
    const StepScope step(this);
    const int index = info ? FindCardIndex(info->card) : -1;
    if (clipboard.isEmpty() || index < 0)
        return;
    const QList<PageEntry> list = ClipboardEntries();
    // For a card at index 2, "after" inserts at 3 and "before" at 2.
    const int position = before ? index : index + 1;
    InsertEntries(position, list);
    AfterInsert(position, list.size());
}

void FormPagesMerge::ReplaceWithClipboard(const QSharedPointer<PageMenuInfo> &info)
{
    const StepScope step(this);
    const int index = info ? FindCardIndex(info->card) : -1;
    if (index < 0)
        return;
    // The card's own index is reused, so the pasted pages take its place: with three clipboard
    // pages and index 4, pages 4 to 6 become the pasted ones.
    DeleteEntries({index});
    const QList<PageEntry> list = ClipboardEntries();
    InsertEntries(index, list);
    AfterInsert(index, list.size());
}

// ---- structural changes

void FormPagesMerge::InsertEntries(int position, const QList<PageEntry> &list)
{
    // A position past either end is clamped to the list, so a caller's stale index still inserts.
    position = std::clamp(position, 0, int(entries.size()));
    QSet<int> raised;
    // The selection is shifted first so it keeps naming the same pages: selection {1, 5} with two
    // pages inserted at 3 becomes {1, 7}. The inserted pages are not selected.
    for (int index : qAsConst(selection))
        raised.insert(index >= position ? index + list.size() : index);
    selection = raised;
    for (int i = 0; i < list.size(); ++i)
        entries.insert(position + i, list.at(i));
}

void FormPagesMerge::AfterInsert(int position, int count)
{
    // Shown cards are shifted before the relayout so each keeps showing its own entry; pages are
    // renumbered from the insert point on, and the refresh then shows cards for indexes that
    // became visible.
    ShiftCards(position, count);
    ScheduleIndexUpdate(position);
    Relayout();
    RefreshVisibleCards();
}

void FormPagesMerge::DeleteEntries(const QList<int> &descendingIndexes)
{
    if (descendingIndexes.isEmpty())
        return;
    // Cards are released while their indexes still name the pages being deleted, before any
    // removal shifts the list.
    for (int index : descendingIndexes)
        ReleaseCard(index);
    // Descending order keeps later indexes valid: for {5, 2}, removing 5 first leaves page 2 where
    // it was.
    for (int index : descendingIndexes) {
        if (index >= 0 && index < entries.size())
            entries.removeAt(index);
    }
    // The new index of a kept page is its old one less the number of deleted indexes below it:
    // with {5, 2} deleted, index 7 becomes 5.
    const auto lowered = [&descendingIndexes](int index) {
        return index - int(std::count_if(descendingIndexes.cbegin(), descendingIndexes.cend(),
                                         [index](int deleted) { return deleted < index; }));
    };
    QHash<int, FormMergeItem *> moved;
    // Remaining cards are rekeyed to their lowered indexes; a card whose new index falls outside
    // the shortened list is retired instead.
    for (auto it = shownCards.cbegin(); it != shownCards.cend(); ++it) {
        const int index = lowered(it.key());
        if (index < 0 || index >= entries.size())
            RetireCard(it.value());
        else
            moved.insert(index, it.value());
    }
    shownCards = moved;
    for (auto it = shownCards.cbegin(); it != shownCards.cend(); ++it)
        it.value()->move(GetCardPosition(it.key()));
    QSet<int> kept;
    // Deleted pages leave the selection and the rest are lowered like the cards.
    for (int index : qAsConst(selection)) {
        if (!descendingIndexes.contains(index))
            kept.insert(lowered(index));
    }
    selection = kept;
    // The last element is the lowest deleted index, so renumbering starts where the first change
    // is.
    ScheduleIndexUpdate(descendingIndexes.last());
}

void FormPagesMerge::DeleteSelected()
{
    const StepScope step(this);
    QList<int> indexes = GetSelectedIndexes();
    if (indexes.isEmpty())
        return;
    // Reversed into the descending order DeleteEntries relies on.
    std::reverse(indexes.begin(), indexes.end());
    DeleteEntries(indexes);
    Relayout();
    RefreshVisibleCards();
}

void FormPagesMerge::RotateSelected(int kind)
{
    const StepScope step(this);
    // Only RotateLeft turns by -90; any other kind turns by 90.
    const int turn = kind == PageMerge_RotateLeft ? -90 : 90;
    for (int index : GetSelectedIndexes()) {
        if (index >= entries.size())
            continue;
        PageEntry &entry = entries[index];
        entry.rotation = NormalizeAngle(entry.rotation + turn);
        // Scale and card size are set to -1 so they are worked out again for the turned page,
        // whose width and height swap.
        entry.scale = -1;
        entry.cardWidth = -1;
        entry.cardHeight = -1;
        if (FormMergeItem *card = shownCards.value(index))
            card->SetRotation(entry.rotation);
    }
    const int n = entries.size();
    // Two delayed card layouts whose delays grow with the page count: for 100 pages, after 250 and
    // 650 ms.
    AddLayoutRequest(DelayedLayout_Cards, 2 * n + 50);
    AddLayoutRequest(DelayedLayout_Cards, 3 * n + 350);
    // The tab is marked only when some page was selected, since otherwise nothing turned.
    if (!selection.isEmpty())
        MarkModified();
}

bool FormPagesMerge::IsContiguous(const QList<int> &sortedIndexes)
{
    // Empty and one-element lists count as contiguous; {2, 3, 5} does not.
    for (int i = 1; i < sortedIndexes.size(); ++i) {
        if (sortedIndexes.at(i) != sortedIndexes.at(i - 1) + 1)
            return false;
    }
    return true;
}

bool FormPagesMerge::MoveSelected(int kind)
{
    const StepScope step(this);
    const QList<int> selected = GetSelectedIndexes();
    const int k = selected.size();
    const int n = entries.size();
    // Kinds outside the MoveTop to MoveBottom range are rejected, so the four move kinds must stay
    // between those two values.
    if (k == 0 || kind < PageMerge_MoveTop || kind > PageMerge_MoveBottom)
        return false;
    const int first = selected.first();
    const int last = selected.last();
    const bool towardTop = kind == PageMerge_MoveTop || kind == PageMerge_MoveUp;
    // A block already pressed against the edge it moves toward cannot move, and false tells the
    // caller to skip renumbering.
    if (IsContiguous(selected) && (towardTop ? first == 0 : last == n - 1))
        return false;
    // MoveTop keeps start 0. MoveUp with {3, 5} starts at 2. MoveDown with {3, 5} of 8 pages
    // starts at min(6, 5) = 5, which puts the block after page 6, the page that followed it.
    // MoveBottom starts at n - k.
    int start = 0;
    if (kind == PageMerge_MoveUp)
        start = std::max(first - 1, 0);
    else if (kind == PageMerge_MoveDown)
        start = std::min(n - k, last - k + 2);
    else if (kind == PageMerge_MoveBottom)
        start = n - k;
    QList<PageEntry> block;
    // Taken from the highest index down so lower indexes stay valid; prepending keeps the pages'
    // original order.
    for (int i = k - 1; i >= 0; --i)
        block.prepend(entries.takeAt(selected.at(i)));
    for (int i = 0; i < k; ++i)
        entries.insert(start + i, block.at(i));
    // The selection becomes the block's new, now contiguous indexes.
    selection.clear();
    for (int i = 0; i < k; ++i)
        selection.insert(start + i);
    return true;
}

void FormPagesMerge::MoveSelectedPages(int kind)
{
    const StepScope step(this);
    // Released before the move, so that no card writes its state into another page's entry.
    ReleaseAllCards();
    if (MoveSelected(kind))
        ScheduleIndexUpdate(0);
    Relayout();
    RefreshVisibleCards();
}

// ---- pages of other files

int FormPagesMerge::GetInsertIndex(const QSharedPointer<InsertPosition> &position, int count)
{
    // With 10 pages: no position gives 10; page index -1 gives 10 after and 9 before; page 3 gives
    // 4 after and 3 before; page 20 gives 10. An empty list always gives 0.
    if (count <= 0)
        return 0;
    if (!position)
        return count;
    if (position->pageIndex < 0)
        return position->mode == InsertMode_After ? count : count - 1;
    if (position->mode == InsertMode_After)
        return std::min(position->pageIndex + 1, count);
    return std::min(position->pageIndex, count);
}

bool FormPagesMerge::PassSourcePassword(const QSharedPointer<OfdFileManage> &source, const QString &path)
{
    // A source with no reader, or one that is not protected, needs no password.
    const QSharedPointer<OfdFileReader> reader = source->GetFileReader();
    if (!reader || !DocumentPasswordGate::IsProtected(*reader))
        return true;
    const QString name = QFileInfo(path).fileName();
    // A wrong or withheld password refuses the source outright.
    if (!DocumentPasswordGate::Pass(this, *reader, name))
        return false;
    // A protected document saves inserted pages encrypted with its own password.
    if (!encryptIniText.isEmpty())
        return true;
    const QString text = QStringLiteral("“%1”受密码保护，本文档没有密码：插入的页面保存后将不再加密。是否继续插入？").arg(name);
    // The question defaults to No, so dismissing it does not insert the pages.
    const bool agreed = OfdNotifier::Instance()->Question(this, QStringLiteral("提示"), text,
                                                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                        == QMessageBox::Yes;
    if (!agreed)
        qCInfo(lcOrganise) << "[FormPagesMerge::PassSourcePassword] protected pages not inserted from" << name;
    return agreed;
}

QList<PageEntry> FormPagesMerge::BuildEntriesFromRangeSpec(const PageRangeSpec &spec, bool *refused)
{
    OfdToImage renderer;
    // Empty bytes or a failed parse give an empty list without setting refused, which callers
    // report as an unreadable file.
    if (spec.sourceData.isEmpty() || !renderer.ParseOfdData(spec.sourceData, 0))
        return {};
    const QSharedPointer<OfdFileManage> document = renderer.GetFileManage();
    if (!PassSourcePassword(document, spec.sourceName)) {
        if (refused)
            *refused = true;
        return {};
    }
    const int pageCount = document->GetPageCount();
    QList<int> indexes = spec.GetPageIndexes();
    // useRange 0 takes every page of the document and ignores the spec's own page list.
    if (spec.useRange == 0) {
        indexes.clear();
        for (int i = 0; i < pageCount; ++i)
            indexes.append(i);
    }
    QList<PageEntry> list;
    for (int pageIndex : qAsConst(indexes)) {
        // Indexes outside the document are dropped silently, so a list with no valid index returns
        // empty.
        if (pageIndex < 0 || pageIndex >= pageCount)
            continue;
        // Each page gets its own PageSource, while all share the parsed document, its id and the
        // package bytes.
        auto source = QSharedPointer<PageSource>::create();
        source->docKey = renderer.GetDocumentId();
        source->path = spec.sourceName;
        source->data = spec.sourceData;
        source->doc = document;
        source->scene = MakePageScene(document, pageIndex);
        source->pageIndex = pageIndex;
        list.append(NewEntry(source));
    }
    return list;
}

void FormPagesMerge::AddDocumentPages(const QSharedPointer<InsertPosition> &position,
                                      const QVector<QSharedPointer<PageRangeSpec>> &specs)
{
    const StepScope step(this);
    QList<PageEntry> list;
    QStringList unreadable;
    for (const QSharedPointer<PageRangeSpec> &spec : specs) {
        if (!spec)
            continue;
        // A source whose password was refused is not reported as unreadable, since the user
        // already decided.
        bool refused = false;
        const QList<PageEntry> pages = BuildEntriesFromRangeSpec(*spec, &refused);
        if (pages.isEmpty() && !refused) {
            qCWarning(lcOrganise) << "[FormPagesMerge::AddDocumentPages] no pages read from" << spec->sourceName;
            unreadable.append(QFileInfo(spec->sourceName).fileName());
        }
        list.append(pages);
    }
    // Unreadable files are reported even when other specs gave pages and the insertion goes ahead.
    ReportUnreadableFiles(unreadable);
    if (list.isEmpty())
        return;
    const int position0 = GetInsertIndex(position, entries.size());
    InsertEntries(position0, list);
    AfterInsert(position0, list.size());
}

void FormPagesMerge::InsertEntriesAtPosition(const QSharedPointer<InsertPosition> &position,
                                             const QList<PageEntry> &list)
{
    const StepScope step(this);
    if (list.isEmpty())
        return;
    const int index = entries.isEmpty() ? 0 : GetInsertIndex(position, entries.size());
    InsertEntries(index, list);
    AfterInsert(index, list.size());
}

void FormPagesMerge::InsertBlankPage()
{
    // A one-page package with a 210 by 297 page area, inserted through the same path as pages of
    // another file.
    OfdCreator creator;
    creator.SetCreateNew(1);
    creator.AddPage()->SetPageArea(QRectF(0, 0, 210, 297));
    auto spec = QSharedPointer<PageRangeSpec>::create();
    spec->sourceName = QStringLiteral("空白页");
    spec->sourceData = creator.SaveToBuffer();
    spec->pageCount = 1;
    spec->useRange = 0;
    auto position = QSharedPointer<InsertPosition>::create();
    position->mode = InsertMode_After;
    // Placed after the first selected page; a negative index here makes GetInsertIndex put the
    // page at the end.
    position->pageIndex = GetFirstSelectedIndex();
    AddDocumentPages(position, {spec});
}

void FormPagesMerge::AddFile(const QString &path)
{
    // The file's pages go to the end of the list; its FileSource is kept only when its pages could
    // be read.
    const StepScope step(this);
    const QByteArray bytes = ReadPackageFile(path);
    if (bytes.isEmpty())
        return;
    auto file = QSharedPointer<FileSource>::create();
    file->path = path;
    file->data = bytes;
    file->rangeSpec = QSharedPointer<PageRangeSpec>::create();
    file->rangeSpec->sourceName = path;
    file->rangeSpec->sourceData = bytes;
    bool refused = false;
    const QList<PageEntry> list = BuildEntriesFromRangeSpec(*file->rangeSpec, &refused);
    if (list.isEmpty()) {
        if (!refused)
            ReportUnreadableFiles({QFileInfo(path).fileName()});
        return;
    }
    // The page count is recorded from the entries read, which is every page because useRange keeps
    // its default.
    file->rangeSpec->pageCount = list.size();
    fileSources.append(file);
    const int position = entries.size();
    InsertEntries(position, list);
    AfterInsert(position, list.size());
}
