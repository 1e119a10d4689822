/*
 * Reacts to tool changes in the page view and manages a cross-page text selection together with
 * its toolbars. DealViewTypeChange first resets the press state, the bars, the selections and each
 * scene's tool state through ResetForViewTypeChange. It then sets hand mode and the cursor on the
 * document view, or, when there is no document view, on the scroll area and this widget. A
 * selection is built either from one page (SelectPageText) or from a drag across the document
 * (SelectInDocRange) into a CrossPageTextSelection that is created on first use. Selecting and
 * clearing emit SignalAiSelectionChanged, and clearing sends empty text with -1 pages. Markups,
 * copying and the AI request all read that same selection.
 */
#include "view/FormPageManage.h"

#include "view/CrossPageTextSelection.h"
#include "view/CustomtagHighlights.h"
#include "view/FormOfdPage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdSelectionToolbars.h"
#include "view/OfdViewStatus.h"
#include "view/SmoothScrollArea.h"

#include <QApplication>
#include <QClipboard>

namespace {
// These are the four text markup tools; a selection made while one of them is active is not kept
// when switching to plain text selection.
bool IsTextMarkupTool(int viewType)
{
    return viewType == OfdViewType_Squiggly || viewType == OfdViewType_Highlight || viewType == OfdViewType_Underline
        || viewType == OfdViewType_Strikeout;
}
} // namespace

void FormPageManage::DealViewTypeChange(int oldType, int newType)
{
    if (!_ofdViewStatus)
        return;
    ResetForViewTypeChange(oldType, newType);
    if (_docView) {
        _docView->SetHandMode(newType == OfdViewType_Hand);
        _ofdViewStatus->ApplyCursor(_docView);
        _ofdViewStatus->ApplyCursor(_docView->viewport());
    } else {
        // qobject_cast returns null if the scroll area is some other widget type; hand mode is
        // then skipped and only the cursor is set.
        if (auto *area = qobject_cast<SmoothScrollArea *>(ui->scrollArea))
            area->SetHandMode(newType == OfdViewType_Hand);
        _ofdViewStatus->ApplyCursor(this);
    }
}

void FormPageManage::ResetForViewTypeChange(int oldType, int newType)
{
    // Choosing the tool that is already active resets nothing, so the selection and its bars stay.
    if (oldType == newType)
        return;
    // The document-view drag record is the press tracker; no separate drag rectangle is kept.
    _pagePress.Reset();
    if (_selectionToolbars)
        _selectionToolbars->HideAnnotEditBar();
    // A selection survives only a switch into text selection from a tool that is not a markup
    // tool. For example, Highlight to TextSelect clears it, while Hand to TextSelect keeps it.
    if (newType != OfdViewType_TextSelect || IsTextMarkupTool(oldType))
        ClearSelections();
    for (FormOfdPage *page : BuiltPages()) {
        const QSharedPointer<OfdPageScene> scene = page ? page->GetPageScene() : nullptr;
        if (!scene)
            continue;
        // Only built pages are told about the change; each scene adjusts its own tool state.
        scene->ToolChanged(oldType, newType);
    }
    if (_docView)
        _docView->EndHandDrag();
}

void FormPageManage::ClearSelections()
{
    if (!_textSelection)
        return;
    _textSelection->Clear();
    HideTextMarkBar();
    emit SignalAiSelectionChanged(QString(), -1, -1);
}

void FormPageManage::SelectPageText(FormOfdPage *page)
{
    // Created on the first selection and reused afterwards; ClearSelections only empties it.
    if (!_textSelection)
        _textSelection = QSharedPointer<CrossPageTextSelection>::create(this);
    _textSelection->SelectFromPage(page);
    const QPair<int, int> range = _textSelection->PageRange();
    // Listeners get the trimmed text and the selection's first and last page.
    emit SignalAiSelectionChanged(_textSelection->SelectedText().trimmed(), range.first, range.second);
    ShowTextMarkToolbar(page);
}

void FormPageManage::SelectInDocRange(const QPointF &from, const QPointF &to)
{
    if (!_textSelection)
        return;
    _textSelection->Clear();
    // Falling back to 1.0 keeps the division at the origin step from using a zero or negative
    // zoom.
    const double zoom = _ofdViewStatus && _ofdViewStatus->GetZoom() > 0 ? _ofdViewStatus->GetZoom() : 1.0;
    // Pages are skipped by rectangle only when there is one rectangle per slot; otherwise every
    // page is tried.
    const bool checkRects = _pageRects.size() == _pageSlots.size();
    const double top = qMin(from.y(), to.y());
    const double bottom = qMax(from.y(), to.y());
    for (int i = 0; i < _pageSlots.size(); ++i) {
        // Pages above and below the drag hold none of its text.
        if (checkRects && (_pageRects[i].bottom() < top || _pageRects[i].top() > bottom))
            continue;
        FormOfdPage *page = GetPageAt(i);
        // The page's top-left is divided by zoom, so subtracting it turns the drag points into
        // page-local ones. For example, a page at (0, 2000) at zoom 2 gives an origin of (0,
        // 1000).
        const QPointF origin = QPointF(page->GetPageRect().topLeft()) / zoom;
        // A page is listed only if the selection call succeeded and the page actually holds
        // selected text.
        if (page->SelectTextBetween(from - origin, to - origin) && page->HasSelectedText())
            _textSelection->AddPage(page);
    }
}

void FormPageManage::ShowTextMarkToolbar(FormOfdPage *page)
{
    if (!page || !page->GetPageScene())
        return;
    // While the drag goes on the bar would jump after the pointer: the release shows it.
    if (_pagePress.pressed)
        return;
    // The bar is placed at the last screen position recorded by the page's drag.
    ShowTextMarkBarAt(page->GetPageScene()->GetDragInfo()->lastScreenPos.toPoint());
}

void FormPageManage::ShowTextMarkBarAt(const QPoint &globalPoint)
{
    if (!_ofdViewStatus || !_ofdViewStatus->IsTextSelectView() || !_selectionToolbars)
        return;
    // A selection that is empty or only whitespace hides the bar instead of showing it.
    if (!_textSelection || _textSelection->SelectedText().trimmed().isEmpty()) {
        HideTextMarkBar();
        return;
    }
    _selectionToolbars->ShowTextMarkBar(globalPoint);
}

void FormPageManage::HideTextMarkBar()
{
    if (_selectionToolbars)
        _selectionToolbars->HideTextMarkBar();
}

void FormPageManage::CreateMarkupFromSelection(int kind)
{
    if (_textSelection) {
        for (FormOfdPage *page : _textSelection->Pages()) {
            if (page && page->GetPageScene())
                page->GetPageScene()->CreateAnnotFromSelection(kind);
        }
    }
    // Cleared after the markups are made, which also hides the bar and tells listeners the
    // selection is empty.
    ClearSelections();
}

void FormPageManage::CopySelectionToClipboard()
{
    if (_textSelection)
        QApplication::clipboard()->setText(_textSelection->SelectedText(), QClipboard::Clipboard);
}

void FormPageManage::AskAiAboutSelection()
{
    // Blank or whitespace-only selections send no request.
    const QString text = _textSelection ? _textSelection->SelectedText().trimmed() : QString();
    if (text.isEmpty())
        return;
    const QPair<int, int> range = _textSelection->PageRange();
    HideTextMarkBar();
    emit SignalAiSelectionAskRequested(text, range.first, range.second);
}

void FormPageManage::ShowAnnotEditToolbar(FormOfdPage *, OfdGraphicsItem *annot, const QPointF &pt)
{
    if (annot && _selectionToolbars)
        _selectionToolbars->ShowAnnotEditBar(annot, QPoint(int(pt.x()), int(pt.y())));
}

void FormPageManage::OnPagePressed()
{
    // The page count is read first so that only a press over a non-empty selection clears it and
    // emits the change signal.
    const int listed = _textSelection ? _textSelection->Pages().size() : 0;
    if (CustomtagHighlights *highlights = CustomtagHighlights::Find(this))
        highlights->Clear();
    // The bar does not take the window's focus, so a press elsewhere is what dismisses it.
    if (_selectionToolbars)
        _selectionToolbars->HideAnnotEditBar();
    if (listed > 0)
        ClearSelections();
}
