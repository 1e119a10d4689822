/*
 * Tracks which text items hold a page's selection and turns them into copy text or page item ids.
 * Each pass begins with StartSelect, which moves the current list to the old one; AddSelectText
 * marks and repaints items; EndSelect deselects the old items the new pass left out. Every reader
 * first prunes references to destroyed items, so the lists hold only live items when iterated.
 */
#include "view/TextSelectTextManage.h"

#include "render/OfdCopyTextChar.h"
#include "render/OfdGraphicsText.h"
#include "view/OfdCopyTextCollector.h"
#include "view/ViewLog.h"

#include <QDebug>

void TextSelectTextManage::StartSelect()
{
    // The old list takes over the current list's pointer; the current pointer is then replaced
    // with a fresh list, so the two passes stay apart.
    _oldRefs = _currentRefs;
    PruneDestroyedRefs(_oldRefs, "StartSelect(old)");
    _currentRefs = QSharedPointer<TextRefList>::create();
}

void TextSelectTextManage::AddSelectText(OfdGraphicsText *item, const QRectF &sceneRect)
{
    if (!item) {
        qCWarning(lcView) << "[TextSelectTextManage] AddSelectText ignored null text item";
        return;
    }
    // Without StartSelect the item is still recorded, in a newly created list.
    if (!_currentRefs) {
        qCWarning(lcView) << "[TextSelectTextManage] AddSelectText called before StartSelect; creating selection list";
        _currentRefs = QSharedPointer<TextRefList>::create();
    }
    item->SetSelection(true, sceneRect);
    item->RepaintTextItem();
    // An item added twice appears twice, and SelectedTextCount counts both entries.
    _currentRefs->append(item);
}

void TextSelectTextManage::EndSelect()
{
    if (!_currentRefs) {
        qCWarning(lcView) << "[TextSelectTextManage] EndSelect called without active selection list";
        _currentRefs = QSharedPointer<TextRefList>::create();
    }
    PruneDestroyedRefs(_currentRefs, "EndSelect(current)");
    for (const QPointer<OfdGraphicsText> &item : qAsConst(*_currentRefs))
        item->RepaintTextItem();
    if (!_oldRefs)
        return;
    PruneDestroyedRefs(_oldRefs, "EndSelect(old)");
    for (const QPointer<OfdGraphicsText> &item : qAsConst(*_oldRefs)) {
        // Items of both passes keep what the current pass set.
        if (_currentRefs->contains(item))
            continue;
        // Within this class an old item is unselected only here, so without EndSelect it keeps
        // showing as selected.
        item->SetSelection(false, QRectF());
        item->RepaintTextItem();
    }
}

bool TextSelectTextManage::IsEmptyText()
{
    if (!_currentRefs)
        return true;
    PruneDestroyedRefs(_currentRefs, "IsEmptyText");
    return _currentRefs->isEmpty();
}

int TextSelectTextManage::SelectedTextCount()
{
    if (!_currentRefs)
        return 0;
    PruneDestroyedRefs(_currentRefs, "SelectedTextCount");
    return _currentRefs->size();
}

QString TextSelectTextManage::GetCopyText()
{
    if (!_currentRefs)
        return QString();
    PruneDestroyedRefs(_currentRefs, "GetCopyText");
    OfdCopyTextCollector collector;
    // The loop runs over a copy of the pointer list rather than the shared list itself.
    const TextRefList items = *_currentRefs;
    for (const QPointer<OfdGraphicsText> &item : items) {
        QVector<QSharedPointer<OfdCopyTextChar>> chars;
        // Items with no selected characters add nothing to the copied text.
        if (item && item->CollectSelectedCopyChars(chars) > 0)
            collector.AddAll(chars);
    }
    return collector.BuildText();
}

QList<int> TextSelectTextManage::GetCopyTextID()
{
    QList<int> ids;
    if (!_currentRefs)
        return ids;
    PruneDestroyedRefs(_currentRefs, "GetCopyTextID");
    for (const QPointer<OfdGraphicsText> &item : qAsConst(*_currentRefs)) {
        // Only items that report a selection give their page item id.
        if (item->HasSelection())
            ids.append(item->GetPageItemId());
    }
    return ids;
}

void TextSelectTextManage::ClearSelectionRefs(const QString &reason)
{
    const int current = _currentRefs ? _currentRefs->size() : 0;
    const int old = _oldRefs ? _oldRefs->size() : 0;
    if (current > 0 || old > 0) {
        qCInfo(lcView).noquote() << "[TextSelectTextManage] clear selection refs" << "reason:" << reason
                          << "current:" << current << "old:" << old;
    }
    // After the reset both lists are null: IsEmptyText returns true, SelectedTextCount returns 0,
    // and the next AddSelectText logs a warning and starts a list.
    _currentRefs.reset();
    _oldRefs.reset();
}

int TextSelectTextManage::PruneDestroyedRefs(const QSharedPointer<TextRefList> &list, const char *callerName)
{
    if (!list)
        return 0;
    int removed = 0;
    // Walks backwards so removeAt does not shift entries not yet checked; the list is shared, so
    // every holder of it sees the removal.
    for (int i = list->size() - 1; i >= 0; --i) {
        if (list->at(i).isNull()) {
            list->removeAt(i);
            ++removed;
        }
    }
    if (removed > 0) {
        qCWarning(lcView).noquote() << "[TextSelectTextManage]" << callerName << "removed destroyed text item refs:"
                             << removed << "remaining:" << list->size();
    }
    return removed;
}
