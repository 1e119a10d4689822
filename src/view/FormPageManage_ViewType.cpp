#include "view/FormPageManage.h"

#include "view/CrossPageTextSelection.h"
#include "view/FormOfdPage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdViewStatus.h"
#include "view/SmoothScrollArea.h"

#include <QApplication>
#include <QClipboard>

namespace {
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
        if (auto *area = qobject_cast<SmoothScrollArea *>(ui->scrollArea))
            area->SetHandMode(newType == OfdViewType_Hand);
        _ofdViewStatus->ApplyCursor(this);
    }
}

void FormPageManage::ResetForViewTypeChange(int oldType, int newType)
{
    if (oldType == newType)
        return;
    // The document-view drag record is the press tracker; no separate drag rectangle is kept.
    _pagePress.Reset();
    if (newType != OfdViewType_TextSelect || IsTextMarkupTool(oldType))
        ClearSelections();
    // Later: cancelling seal placements on leaving the seal tools, with the seals and signatures.
    if (_docView)
        _docView->EndHandDrag();
}

void FormPageManage::ClearSelections()
{
    if (!_textSelection)
        return;
    _textSelection->Clear();
    // Later: hiding the text-mark tool bar, with the annotations.
    emit SignalAiSelectionChanged(QString(), -1, -1);
}

void FormPageManage::SelectPageText(FormOfdPage *page)
{
    if (!_textSelection)
        _textSelection = QSharedPointer<CrossPageTextSelection>::create(this);
    _textSelection->SelectFromPage(page);
    const QPair<int, int> range = _textSelection->PageRange();
    emit SignalAiSelectionChanged(_textSelection->SelectedText().trimmed(), range.first, range.second);
    ShowTextMarkToolbar(page);
}

void FormPageManage::SelectInDocRange(const QPointF &from, const QPointF &to)
{
    if (!_textSelection)
        return;
    _textSelection->Clear();
    const double zoom = _ofdViewStatus && _ofdViewStatus->GetZoom() > 0 ? _ofdViewStatus->GetZoom() : 1.0;
    const bool checkRects = _pageRects.size() == _pageSlots.size();
    const double top = qMin(from.y(), to.y());
    const double bottom = qMax(from.y(), to.y());
    for (int i = 0; i < _pageSlots.size(); ++i) {
        // Pages above and below the drag hold none of its text.
        if (checkRects && (_pageRects[i].bottom() < top || _pageRects[i].top() > bottom))
            continue;
        FormOfdPage *page = GetPageAt(i);
        const QPointF origin = QPointF(page->GetPageRect().topLeft()) / zoom;
        if (page->SelectTextBetween(from - origin, to - origin) && page->HasSelectedText())
            _textSelection->AddPage(page);
    }
}

void FormPageManage::ShowTextMarkToolbar(FormOfdPage *page)
{
    if (!page || !_ofdViewStatus || !_ofdViewStatus->IsTextSelectView())
        return;
    // Later: the text-mark tool bar (highlight, underline, squiggly, strike-out, copy, ask), with the annotations.
}

void FormPageManage::CreateMarkupFromSelection(int kind)
{
    Q_UNUSED(kind)
    // Later: each page's markup annotation from its selection, with the annotations.
    ClearSelections();
}

void FormPageManage::CopySelectionToClipboard()
{
    if (_textSelection)
        QApplication::clipboard()->setText(_textSelection->SelectedText(), QClipboard::Clipboard);
}

void FormPageManage::ShowAnnotEditToolbar(FormOfdPage *, OfdGraphicsItem *annot, const QPointF &)
{
    if (!annot)
        return;
    // Later: the annotation edit tool bar, with the annotations.
}

void FormPageManage::OnPagePressed()
{
    const int listed = _textSelection ? _textSelection->Pages().size() : 0;
    ClearCustomtagHighlights();
    if (listed > 0)
        ClearSelections();
}
