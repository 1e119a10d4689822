/*
 * Runs the dialog's live preview: one off-screen copy of a document page is shown in a
 * PrintPreviewGraphicsView, with the designed watermark laid on that copy's watermark layer.
 * SetPageSource stores where pages come from, measures the current page for the scale and shows
 * it. The buttons and the page box go through MovePreviewTo, which rebuilds the copy with
 * ShowPreviewPage and then resets the controls with UpdatePageNavigation. RefreshPreview turns the
 * controls into a template that shares the dialog's item, then applies or clears it.
 * previewWatermark keeps that design, so each page shown later gets it when the range includes
 * that page.
 */
#include "watermark/FormWatermarkDesign.h"

#include "model/OfdFileManage.h"
#include "model/WatermarkTemplate.h"
#include "print/PrintPreviewGraphicsView.h"
#include "render/OfdPageSceneContext.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageId.h"
#include "view/OfdPageScene.h"
#include "watermark/Ui_FormWatermarkDesign.h"
#include "watermark/WatermarkPageLayer.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The width passed to ShowAtWidth for every page copy.
constexpr int PreviewPageWidth = 600;
} // namespace

void FormWatermarkDesign::SetupPreview()
{
    // The container owns the layout, and the view fills it inside a 4-pixel margin.
    auto *layout = new QVBoxLayout(ui->widgetPreviewContainer);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    previewView = new PrintPreviewGraphicsView(ui->widgetPreviewContainer);
    previewView->setObjectName(QStringLiteral("previewView"));
    layout->addWidget(previewView);
    ConnectNavigation();
}

void FormWatermarkDesign::ConnectNavigation()
{
    connect(ui->pushButtonFirstPage, &QPushButton::clicked, this, [this] { MovePreviewTo(0); });
    // Prev and Next step from previewIndex, and MovePreviewTo ignores indexes outside
    // 0..pageCount-1, so Prev on the first page and Next on the last do nothing.
    connect(ui->pushButtonPrevPage, &QPushButton::clicked, this, [this] { MovePreviewTo(previewIndex - 1); });
    connect(ui->pushButtonNextPage, &QPushButton::clicked, this, [this] { MovePreviewTo(previewIndex + 1); });
    connect(ui->pushButtonLastPage, &QPushButton::clicked, this, [this] { MovePreviewTo(pageCount - 1); });
    // editingFinished covers leaving the box; Return is taken by the event filter instead.
    connect(ui->spinBoxCurrentPage, &QLineEdit::editingFinished, this, &FormWatermarkDesign::OnPageNumberEdited);
    ui->spinBoxCurrentPage->installEventFilter(this);
}

bool FormWatermarkDesign::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->spinBoxCurrentPage && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnPageNumberEdited();
            // Consuming the key keeps the dialog's default button from confirming it, and keeps
            // the box from also emitting editingFinished for the same press.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FormWatermarkDesign::MovePreviewTo(int pageIndex)
{
    // Asking for the page already shown keeps the current copy instead of rebuilding it.
    if (!HasPreviewPages() || pageIndex < 0 || pageIndex >= pageCount || pageIndex == previewIndex)
        return;
    ShowPreviewPage(pageIndex);
    UpdatePageNavigation();
}

void FormWatermarkDesign::OnPageNumberEdited()
{
    bool ok = false;
    // " 3 " parses to 3 and moves to index 2, while "abc" fails and moves nothing.
    const int number = ui->spinBoxCurrentPage->text().trimmed().toInt(&ok);
    if (ok)
        MovePreviewTo(number - 1);
    // Always run, so an entry that did not move the page is replaced. Typing 99 in a 5-page
    // document calls MovePreviewTo(98), which returns at once, and the box shows the old number
    // again.
    UpdatePageNavigation();
}

void FormWatermarkDesign::SetPageSource(const PageSource &source, const QSharedPointer<OfdViewStatus> &viewStatus)
{
    pageSource = source;
    previewStatus = viewStatus;
    resultTemplate.reset();
    // Keeps the index inside 0..pageCount-1, and qMax keeps the upper bound at 0 or more when
    // there are no pages. A current index of 7 with 5 pages gives 4.
    const int current = qBound(0, currentPageIndex, qMax(pageCount - 1, 0));
    const QSharedPointer<OfdPageId> page = HasPreviewPages() ? pageSource(current) : nullptr;
    // Measured once, from the current page; the size stays empty when the source gives no page or
    // the page has no file manager.
    scalePageMm = page && page->_ofdFileManage ? page->_ofdFileManage->GetPageArea(page->_pageId, 0).size() : QSizeF();
    // With no pages, -1 only takes away any earlier copy.
    ShowPreviewPage(HasPreviewPages() ? current : -1);
    UpdatePageNavigation();
    // Comes last, so the watermark lands on the copy just made.
    RefreshPreview();
}

bool FormWatermarkDesign::HasPreviewPages() const
{
    // pageCount comes from SetPageInfo, which is why that call must come before SetPageSource.
    return pageSource && pageCount > 0;
}

void FormWatermarkDesign::ShowPreviewPage(int pageIndex)
{
    // The view refers to the copy that is about to go.
    if (previewView)
        previewView->SetPreviewScene(nullptr);
    delete previewPage;
    previewPage = nullptr;
    // The requested index is stored even when no copy can be made; CurrentPreviewPageIndex still
    // reports -1 then, because previewPage stays null.
    previewIndex = pageIndex;
    const QSharedPointer<OfdPageId> source = pageIndex >= 0 && HasPreviewPages() ? pageSource(pageIndex) : nullptr;
    if (!source || !source->_ofdFileManage)
        return;
    QSharedPointer<OfdPageScene> copy(new OfdPageScene);
    copy->SetOfdFileManage(source->_ofdFileManage);
    copy->SetPageId(source->_pageId);
    if (previewStatus)
        copy->SetViewStatus(previewStatus);
    // previewPage holds the scene from here on: GetPreviewScene reaches it through the page once
    // the local pointer goes out of scope.
    previewPage = new FormOfdPage;
    previewPage->SetPageUsage(OfdPageSceneContext::OffScreenPage);
    previewPage->SetOfdFileManage(source->_ofdFileManage);
    previewPage->SetPageScene(copy);
    previewPage->SetPageId(source->_pageId);
    if (previewStatus)
        previewPage->SetViewStatus(previewStatus);
    previewPage->InitViewSize();
    previewPage->ShowAtWidth(PreviewPageWidth);
    previewPage->ShowViewReal();
    // The scene is built before the layer lookup below and before the view shows it.
    if (!copy->IsSceneBuilt())
        copy->TryCreateScene(true);
    WatermarkPageLayer *layer = WatermarkPageLayer::Of(copy.data());
    // Only pages in the design's range get it: with an odd-pages design, index 1 (page 2) is shown
    // without it.
    if (layer && previewWatermark && previewWatermark->AppliesToPage(pageIndex))
        layer->SetWatermark(previewWatermark);
    // The view is pointed at the copy only after the copy is fully set up.
    if (previewView)
        previewView->SetPreviewScene(copy.data());
}

int FormWatermarkDesign::CurrentPreviewPageIndex() const
{
    return previewPage ? previewIndex : -1;
}

OfdPageScene *FormWatermarkDesign::GetPreviewScene() const
{
    return previewPage ? previewPage->GetPageScene().data() : nullptr;
}

void FormWatermarkDesign::RepaintPreview()
{
    OfdPageScene *scene = GetPreviewScene();
    if (!previewView || !scene)
        return;
    // The scene is built if needed; then both scene and viewport are updated, so the change
    // appears at once.
    if (!scene->IsSceneBuilt())
        scene->TryCreateScene(true);
    scene->update();
    previewView->viewport()->update();
}

void FormWatermarkDesign::UpdatePageNavigation()
{
    // The box's signals stay blocked while its text is set here.
    const QSignalBlocker blocker(ui->spinBoxCurrentPage);
    const QList<QPushButton *> backward = {ui->pushButtonFirstPage, ui->pushButtonPrevPage};
    const QList<QPushButton *> forward = {ui->pushButtonNextPage, ui->pushButtonLastPage};
    if (!HasPreviewPages()) {
        ui->labelPrePageNum->setText(QStringLiteral("0"));
        ui->spinBoxCurrentPage->setText(QStringLiteral("0"));
        ui->spinBoxCurrentPage->setEnabled(false);
        for (QPushButton *button : backward + forward)
            button->setEnabled(false);
        return;
    }
    // qMax makes the box show 1 rather than 0 when previewIndex is -1.
    const int shown = qMax(previewIndex, 0);
    ui->labelPrePageNum->setText(QString::number(pageCount));
    ui->spinBoxCurrentPage->setEnabled(true);
    ui->spinBoxCurrentPage->setText(QString::number(shown + 1));
    // With 5 pages at index 0, First and Prev are disabled and Next and Last enabled; at index 4
    // it is the other way round.
    for (QPushButton *button : backward)
        button->setEnabled(previewIndex > 0);
    for (QPushButton *button : forward)
        button->setEnabled(previewIndex < pageCount - 1);
}

void FormWatermarkDesign::RefreshPreview()
{
    // Filling the controls would call this once per control; the loaded template is shown after
    // loading ends instead.
    if (loadingTemplate)
        return;
    // Without copies, so rebuilding on every change stays cheap; a design with no items clears the
    // preview.
    const QSharedPointer<WatermarkTemplate> watermark = BuildTemplate(false);
    if (watermark->ListItem.isEmpty())
        ClearPreviewWatermark();
    else
        ApplyPreviewWatermark(watermark);
}

void FormWatermarkDesign::ApplyPreviewWatermark(const QSharedPointer<WatermarkTemplate> &watermark)
{
    if (!watermark) {
        ClearPreviewWatermark();
        return;
    }
    // Kept even when the shown page is outside the range, so that ShowPreviewPage can put it on
    // pages shown later.
    previewWatermark = watermark;
    OfdPageScene *copy = GetPreviewScene();
    if (WatermarkPageLayer *layer = WatermarkPageLayer::Of(copy)) {
        // When the range no longer covers the shown page, an earlier instance of this ID comes
        // off. This happens, for example, when the range is switched to even pages while page 1 is
        // shown.
        if (watermark->AppliesToPage(previewIndex))
            layer->SetWatermark(watermark);
        else
            RemovePreviewWatermark(copy, watermark->WatermarkId);
    }
    RepaintPreview();
}

void FormWatermarkDesign::ClearPreviewWatermark()
{
    previewWatermark.reset();
    // With no watermarkId there is nothing to look up, so only the stored design is dropped.
    if (watermarkId.isEmpty())
        return;
    if (OfdPageScene *copy = GetPreviewScene())
        RemovePreviewWatermark(copy, watermarkId);
    RepaintPreview();
}

// Only a copy that shows the item loses it: removing also searches the document's stored
// annotations, which the preview must neither touch nor read on every change.
void FormWatermarkDesign::RemovePreviewWatermark(OfdPageScene *copy, const QString &id)
{
    WatermarkPageLayer *layer = WatermarkPageLayer::Of(copy);
    if (layer && layer->FindWatermarkItem(id))
        layer->RemoveWatermark(id);
}
