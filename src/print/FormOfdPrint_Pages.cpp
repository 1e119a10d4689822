/*
 * Keeps the print dialog's list of pages and the part of it chosen for printing and preview.
 * SetPages or SetPageScenes fill _pageSources. BuildPreviewPages turns them into off-screen
 * FormOfdPage objects in _previewPages. EvaluatePageRange picks the all, current or typed subset,
 * and ApplyRangeToPreview stores it in _rangePages and chooses _previewIndex before redrawing the
 * preview and the page navigation. Orientation follows the shown page until the user clicks a
 * direction, after which it stays fixed. Option changes go through ScheduleRefresh, which merges
 * bursts of calls into one timed redraw. Sources must be set before Init, because Init builds the
 * preview pages from them.
 */
#include "print/FormOfdPrint.h"

#include "model/OfdFileManage.h"
#include "print/PageRangeSpec.h"
#include "print/PrintPreviewGraphicsView.h"
#include "render/OfdPageSceneContext.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>

namespace {
const int OptionRefreshDelayMs = 40;
const char RangeErrorStyle[] = "border: 1px solid #ff4d4f;border-radius: 4px;padding: 0 8px;min-height: 30px;"
                               "background-color: #fff2f0;";
} // namespace

// Replaces every source. Null pages are skipped and AddPageSource drops invalid ids, so the list
// can be shorter than the input.
void FormOfdPrint::SetPages(const QList<FormOfdPage *> &pages)
{
    _pageSources.clear();
    _pageSources.reserve(pages.size());
    for (FormOfdPage *page : pages) {
        if (page)
            AddPageSource(page->GetOfdFileManage(), page->GetPageId(), page->IsShowPageLabel());
    }
}

// Same as SetPages but for shared scenes. Page labels are always off here.
void FormOfdPrint::SetPageScenes(const QVector<QSharedPointer<OfdPageScene>> &scenes)
{
    _pageSources.clear();
    _pageSources.reserve(scenes.size());
    for (const QSharedPointer<OfdPageScene> &scene : scenes) {
        if (scene)
            AddPageSource(scene->GetOfdFileManage(), scene->GetPageIdFromModel(), false);
    }
}

// A negative page id or a null file is ignored instead of being stored.
void FormOfdPrint::AddPageSource(const QSharedPointer<OfdFileManage> &file, int pageId, bool showPageLabel)
{
    if (pageId < 0 || !file)
        return;
    _pageSources.append({file, pageId, showPageLabel});
}

// Sets up the dialog in an order that matters. The preview pages must exist before the range title
// counts them. The default check states are set before ConnectOptions connects their signals, so
// they schedule nothing. While _updatingRange is true, UpdatePreview returns at once, so the
// initial RefreshRange sets the range, the navigation and the button without building a scene.
void FormOfdPrint::Init(int currentPage)
{
    _currentPage = currentPage;
    // The label is one-based, so currentPage 2 shows 第3页.
    ui->radioButtonPageRangeCur->setText(tr("当前选中页(第%1页)").arg(currentPage + 1));
    BuildPreviewPages();
    connect(ui->pushButtonOk, &QPushButton::clicked, this, &FormOfdPrint::OnPrintClicked);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    StartPrinterEnumeration();
    // The number of copies is limited to 1 through 199.
    ui->spinBoxCount->setRange(1, 199);
    connect(ui->radioButtonDirLongitudinal, &QRadioButton::clicked, this,
            [this] { ChooseOrientation(QPageLayout::Portrait); });
    connect(ui->radioButtonDirTransverse, &QRadioButton::clicked, this,
            [this] { ChooseOrientation(QPageLayout::Landscape); });
    ui->checkBoxAutoRotate->setChecked(true);
    ui->checkBoxAutoCenter->setChecked(true);
    ui->groupBoxPrintRange->setTitle(tr("页面范围(1-%1)").arg(_previewPages.size()));
    ui->radioButtonPageRangAll->setChecked(true);
    ResetPaperAndScale();
    FollowPageOrientation(CurrentPreviewPage());
    ConnectOptions();
    _updatingRange = true;
    // No page is previewed yet, so the preview opens on the caller's current page.
    _rangePages.clear();
    // With _rangePages empty, ApplyRangeToPreview finds no page on show and falls back to the
    // caller's current page.
    _previewIndex = 0;
    RefreshRange();
    _updatingRange = false;
}

void FormOfdPrint::ConnectOptions()
{
    // Each toggle of a radio button reaches the handler twice, once off and once on, but only the
    // button turned on refreshes, so a switch re-evaluates the range once.
    for (QRadioButton *radio : {ui->radioButtonPageRangAll, ui->radioButtonPageRangeCur, ui->radioButtonRangeSet}) {
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                RefreshRange();
        });
    }
    // Every edit re-evaluates the range at once, so errors show while the user types.
    connect(ui->lineEditPageRange, &QLineEdit::textChanged, this, [this] { RefreshRange(); });
    connect(ui->comboBoxPrinterName, &QComboBox::currentTextChanged, this, [this] { OnPrinterChanged(); });
    // Auto-rotate, auto-center and the margin affect only the placement, so they use the delayed,
    // merged refresh.
    for (QCheckBox *check : {ui->checkBoxAutoRotate, ui->checkBoxAutoCenter})
        connect(check, &QCheckBox::toggled, this, [this] { ScheduleRefresh(OptionRefreshDelayMs); });
    // Greyscale goes straight to the view and needs no new scene.
    connect(ui->checkBoxGray, &QCheckBox::toggled, _previewView, &PrintPreviewGraphicsView::SetGreyscale);
    connect(_marginSpin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            [this] { ScheduleRefresh(OptionRefreshDelayMs); });
    connect(ui->pushButtonPrevPage, &QPushButton::clicked, this, &FormOfdPrint::OnPrevPage);
    connect(ui->pushButtonNextPage, &QPushButton::clicked, this, &FormOfdPrint::OnNextPage);
}

// Deletes the previously built pages, which the dialog holds by raw pointer. The selected index
// counts only pages that were built. If the second source is skipped, a _currentPage of 2 selects
// the third built page, which comes from the fourth source. A negative _currentPage selects the
// first page.
void FormOfdPrint::BuildPreviewPages()
{
    qDeleteAll(_previewPages);
    _previewPages.clear();
    _rangePages.clear();
    _selectedPage = nullptr;
    const int selected = _currentPage < 0 ? 0 : _currentPage;
    for (const PrintPageSource &source : qAsConst(_pageSources)) {
        if (!source.file || source.pageId < 0)
            continue;
        auto *page = new FormOfdPage;
        page->SetPageUsage(OfdPageSceneContext::OffScreenPage);
        page->SetOfdFileManage(source.file);
        page->SetPageId(source.pageId);
        page->InitViewSize();
        page->SetShowPageLabel(source.showPageLabel);
        // The size before appending is this page's index in _previewPages.
        if (_previewPages.size() == selected) {
            page->SetSelectFlag(true);
            _selectedPage = page;
        }
        _previewPages.append(page);
    }
    // The range starts as every page, until EvaluatePageRange narrows it.
    _rangePages = _previewPages;
}

// Built afresh: the document's annotation store adds what is not saved yet.
QSharedPointer<OfdPageScene> FormOfdPrint::CreatePrintScene(const FormOfdPage *page) const
{
    // A null page gives a null scene. Callers that dereference the result must pass a real page.
    if (!page)
        return nullptr;
    return OfdPageRenderer::BuildPageScene(page->GetOfdFileManage(), page->GetPageId(),
                                           OfdPageSceneContext::OffScreenPage);
}

// Three modes. Current page gives the caller's page, or an error if its index is outside the list.
// The typed range passes its text to ParsePageRange. Anything else gives every page. With no
// preview pages, the default result is returned untouched.
PrintRangeResult FormOfdPrint::EvaluatePageRange() const
{
    PrintRangeResult result;
    if (_previewPages.isEmpty())
        return result;
    if (ui->radioButtonPageRangeCur->isChecked()) {
        if (_currentPage >= 0 && _currentPage < _previewPages.size())
            result.pages.append(_previewPages.at(_currentPage));
        else
            result = {{}, false, tr("当前页不可用，无法打印。")};
        return result;
    }
    if (!ui->radioButtonRangeSet->isChecked()) {
        result.pages = _previewPages;
        return result;
    }
    const QString text = ui->lineEditPageRange->text().trimmed();
    if (text.isEmpty())
        return {{}, false, tr("请输入有效的页码范围。")};
    // Page numbers are one-based here, so number 3 takes _previewPages.at(2).
    for (const int number : ParsePageRange(text, _previewPages.size()))
        result.pages.append(_previewPages.at(number - 1));
    // A parse that yields no pages is reported as an invalid range rather than an empty job.
    if (result.pages.isEmpty())
        return {{}, false, tr("页码范围无效，请重新输入。")};
    return result;
}

void FormOfdPrint::RefreshRange()
{
    const PrintRangeResult result = EvaluatePageRange();
    ApplyRangeToPreview(result);
    ShowRangeError(result);
    UpdatePrintButton(result);
}

// Null when the index is outside _rangePages, which includes an empty range.
FormOfdPage *FormOfdPrint::CurrentPreviewPage() const
{
    return _previewIndex >= 0 && _previewIndex < _rangePages.size() ? _rangePages.at(_previewIndex) : nullptr;
}

// Indexes the full page list, not the range, because _currentPage counts over all pages.
FormOfdPage *FormOfdPrint::CallerCurrentPage() const
{
    return _currentPage >= 0 && _currentPage < _previewPages.size() ? _previewPages.at(_currentPage) : nullptr;
}

// The page on show is read before _rangePages is replaced, so it can stay on show if the new range
// still holds it. Otherwise the caller's page is used if it is in the range, and failing that the
// first page. Example: page 4 is shown, the range becomes "1-3" and the caller's page is page 2,
// so _previewIndex becomes 1. A failed range empties the list, and the preview is cleared.
void FormOfdPrint::ApplyRangeToPreview(const PrintRangeResult &result)
{
    FormOfdPage *shown = CurrentPreviewPage();
    _rangePages = result.ok ? result.pages : QList<FormOfdPage *>();
    if (shown && _rangePages.contains(shown))
        _previewIndex = _rangePages.indexOf(shown);
    else if (CallerCurrentPage() && _rangePages.contains(CallerCurrentPage()))
        _previewIndex = _rangePages.indexOf(CallerCurrentPage());
    else
        _previewIndex = 0;
    UpdatePreview();
    UpdatePageNav();
}

void FormOfdPrint::ShowRangeError(const PrintRangeResult &result)
{
    // The red frame and the hint appear only for the typed range. A current-page error changes
    // only the button.
    if (ui->radioButtonRangeSet->isChecked() && !result.ok) {
        ui->lineEditPageRange->setStyleSheet(QLatin1String(RangeErrorStyle));
        ui->lineEditPageRange->setToolTip(result.message);
        ui->labelRangeHint->setText(result.message);
        ui->labelRangeHint->show();
        return;
    }
    ui->lineEditPageRange->setStyleSheet(QString());
    ui->lineEditPageRange->setToolTip(QString());
    ui->labelRangeHint->hide();
}

// While the printers are being listed the printer box names no printer. With none found
// the button stays usable so that pressing it says so.
void FormOfdPrint::UpdatePrintButton(const PrintRangeResult &result)
{
    const int paper = ui->comboBoxPageSize->currentIndex();
    // An empty printer list counts as having a printer, so the button stays pressable.
    const bool printer = !ui->comboBoxPrinterName->currentText().trimmed().isEmpty() || _printers.isEmpty();
    ui->pushButtonOk->setEnabled(paper >= 0 && paper < _paperSizes.size() && !IsListingPrinters() && printer
                                 && result.ok && !result.pages.isEmpty());
}

// A wider page area gives landscape and a taller one gives portrait. A square area, a null page or
// a page without a file keeps the current _orientation.
QPageLayout::Orientation FormOfdPrint::OrientationOfPage(const FormOfdPage *page) const
{
    const QSharedPointer<OfdFileManage> file = page ? page->GetOfdFileManage() : nullptr;
    if (!file)
        return _orientation;
    const QRectF box = file->GetPageArea(page->GetPageId(), 0);
    if (box.width() > box.height())
        return QPageLayout::Landscape;
    if (box.height() > box.width())
        return QPageLayout::Portrait;
    return _orientation;
}

// A direction the user chose always wins. With no page, the checked radio button decides.
QPageLayout::Orientation FormOfdPrint::OrientationFor(const FormOfdPage *page) const
{
    if (_orientationForced)
        return _orientation;
    if (!page)
        return ui->radioButtonDirTransverse->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    return OrientationOfPage(page);
}

void FormOfdPrint::SetOrientationChoice(QPageLayout::Orientation orientation, bool forced)
{
    _orientation = orientation;
    _orientationForced = forced;
    // The blockers stop the programmatic check from emitting signals, so following a page's shape
    // never runs the handlers meant for user input.
    const QSignalBlocker portraitBlocker(ui->radioButtonDirLongitudinal);
    const QSignalBlocker landscapeBlocker(ui->radioButtonDirTransverse);
    if (orientation == QPageLayout::Landscape)
        ui->radioButtonDirTransverse->setChecked(true);
    else
        ui->radioButtonDirLongitudinal->setChecked(true);
}

void FormOfdPrint::FollowPageOrientation(const FormOfdPage *page)
{
    // Pages set the direction only until the user clicks one.
    if (!_orientationForced)
        SetOrientationChoice(OrientationOfPage(page), false);
}

void FormOfdPrint::ChooseOrientation(QPageLayout::Orientation orientation)
{
    // A user click fixes the choice for later pages. Without pages, nothing is refreshed.
    SetOrientationChoice(orientation, true);
    if (!_previewPages.isEmpty())
        ScheduleRefresh(OptionRefreshDelayMs);
}

void FormOfdPrint::ApplyPrintScale()
{
    if (_previewPages.isEmpty())
        return;
    if (!ui->comboBoxRatio->isEnabled())
        ui->comboBoxRatio->setEnabled(true);
    // The value is read as a percentage and clamped to 0.2 through 2.0, so 150 gives 1.5, 500
    // gives 2.0 and 10 gives 0.2.
    const double scale = qBound(0.2, ui->comboBoxRatio->value() / 100.0, 2.0);
    const double old = _scale;
    _scale = scale;
    // Adding 1 keeps qFuzzyCompare usable near zero. A refresh is scheduled only when the scale
    // really changed.
    if (!qFuzzyCompare(1 + old, 1 + scale))
        ScheduleRefresh(OptionRefreshDelayMs);
}

// The preview shows the new paper at once, not only at the next refresh from another cause.
void FormOfdPrint::comboPageSize_currentIndexChanged(int)
{
    ApplyPrintScale();
    if (!_previewPages.isEmpty())
        ScheduleRefresh(OptionRefreshDelayMs);
}

void FormOfdPrint::ScheduleRefresh(int delayMs)
{
    // Each call marks the work as pending, but only one timer runs at a time. Calls made while it
    // waits share it, and the delay of any later call is ignored. A negative delay becomes 0.
    _refreshPending = true;
    if (_refreshScheduled)
        return;
    _refreshScheduled = true;
    QTimer::singleShot(qMax(delayMs, 0), this, &FormOfdPrint::OnRefreshTimer);
}

void FormOfdPrint::OnRefreshTimer()
{
    // The scheduled flag is cleared first, so a later ScheduleRefresh can start a new timer. When
    // the dialog is hidden or the viewport is empty, the work stays pending for the next timer.
    _refreshScheduled = false;
    if (!_refreshPending || !isVisible() || !_previewView || _previewView->viewport()->rect().isEmpty())
        return;
    UpdatePreview();
    UpdatePageNav();
    _refreshPending = false;
}

void FormOfdPrint::OnPrevPage()
{
    if (_previewIndex <= 0)
        return;
    --_previewIndex;
    UpdatePreview();
    UpdatePageNav();
}

void FormOfdPrint::OnNextPage()
{
    // Bounds the index at the last page of the range. For an empty range, size minus one is -1, so
    // the index cannot move.
    if (_previewIndex >= _rangePages.size() - 1)
        return;
    ++_previewIndex;
    UpdatePreview();
    UpdatePageNav();
}

void FormOfdPrint::UpdatePageNav()
{
    const int count = _rangePages.size();
    if (count == 0) {
        ui->labelPrePageNum->setText(QStringLiteral("0/0"));
        ui->pushButtonPrevPage->setEnabled(false);
        ui->pushButtonNextPage->setEnabled(false);
        return;
    }
    // The label is one-based, so index 0 of 3 pages shows "1/3".
    ui->labelPrePageNum->setText(QStringLiteral("%1/%2").arg(_previewIndex + 1).arg(count));
    ui->pushButtonPrevPage->setEnabled(_previewIndex > 0);
    ui->pushButtonNextPage->setEnabled(_previewIndex < count - 1);
}

// Only one page can be selected. A null sender just clears the previous selection.
void FormOfdPrint::OnShowSelectFlag(FormOfdPage *sender, QMouseEvent *)
{
    if (_selectedPage)
        _selectedPage->SetSelectFlag(false);
    _selectedPage = sender;
    if (!sender)
        return;
    sender->SetSelectFlag(true);
    sender->UpdateScene();
}
