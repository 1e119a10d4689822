#include "watermark/FormWatermarkDesign.h"

#include "model/WatermarkTemplate.h"
#include "print/PrintPreviewGraphicsView.h"
#include "render/OfdPageSceneContext.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"
#include "watermark/Ui_FormWatermarkDesign.h"
#include "watermark/WatermarkPageLayer.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int PreviewPageWidth = 600;
// Pages that build their items when the preview is set up; the others when first shown.
constexpr int EagerPages = 4;
} // namespace

void FormWatermarkDesign::SetupPreview()
{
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
    connect(ui->pushButtonPrevPage, &QPushButton::clicked, this, [this] {
        if (previewPosition > 0)
            MovePreviewTo(previewPosition - 1);
    });
    connect(ui->pushButtonNextPage, &QPushButton::clicked, this, [this] {
        if (previewPosition < previewPages.size() - 1)
            MovePreviewTo(previewPosition + 1);
    });
    connect(ui->pushButtonLastPage, &QPushButton::clicked, this, [this] {
        if (!previewPages.isEmpty())
            MovePreviewTo(previewPages.size() - 1);
    });
    connect(ui->spinBoxCurrentPage, &QLineEdit::editingFinished, this, &FormWatermarkDesign::OnPageNumberEdited);
    ui->spinBoxCurrentPage->installEventFilter(this);
}

bool FormWatermarkDesign::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->spinBoxCurrentPage && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnPageNumberEdited();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FormWatermarkDesign::MovePreviewTo(int position)
{
    if (position == previewPosition)
        return;
    previewPosition = position;
    ShowPreviewPage();
    UpdatePageNavigation();
}

void FormWatermarkDesign::OnPageNumberEdited()
{
    bool ok = false;
    const int number = ui->spinBoxCurrentPage->text().trimmed().toInt(&ok);
    if (ok && number >= 1 && number <= NavigationTotal()) {
        const int position = FindPreviewPosition(number - 1);
        if (position >= 0 && position < previewPages.size() && position != previewPosition) {
            previewPosition = position;
            ShowPreviewPage();
        }
    }
    UpdatePageNavigation();
}

void FormWatermarkDesign::SetPageScenes(const QVector<QSharedPointer<OfdPageScene>> &scenes)
{
    // The view refers to a copy that is about to go.
    if (previewView)
        previewView->SetPreviewScene(nullptr);
    previewScenes.clear();
    previewScenes.reserve(scenes.size());
    for (const QSharedPointer<OfdPageScene> &source : scenes) {
        if (!source) {
            previewScenes.append(nullptr);
            continue;
        }
        QSharedPointer<OfdPageScene> copy(new OfdPageScene);
        copy->SetOfdFileManage(source->GetOfdFileManage());
        copy->SetPageId(source->GetPageIdFromModel());
        if (source->GetViewStatus())
            copy->SetViewStatus(source->GetViewStatus());
        previewScenes.append(copy);
    }
    resultTemplate.reset();
    BuildPreviewPages();
    previewPosition = FindPreviewPosition(currentPageIndex);
    ShowPreviewPage();
    UpdatePageNavigation();
    RefreshPreview();
}

void FormWatermarkDesign::BuildPreviewPages()
{
    qDeleteAll(previewPages);
    previewPages.clear();
    previewPageIndexes.clear();
    for (int i = 0; i < previewScenes.size(); ++i) {
        const QSharedPointer<OfdPageScene> &copy = previewScenes.at(i);
        if (!copy)
            continue;
        auto *page = new FormOfdPage;
        page->SetPageUsage(OfdPageSceneContext::OffScreenPage);
        page->SetOfdFileManage(copy->GetOfdFileManage());
        page->SetPageScene(copy);
        page->SetPageId(copy->GetPageIdFromModel());
        if (copy->GetViewStatus())
            page->SetViewStatus(copy->GetViewStatus());
        page->InitViewSize();
        page->ShowAtWidth(PreviewPageWidth);
        if (previewPages.size() < EagerPages || i == currentPageIndex)
            page->ShowViewReal();
        previewPages.append(page);
        previewPageIndexes.append(i);
    }
}

int FormWatermarkDesign::FindPreviewPosition(int pageIndex) const
{
    int best = 0;
    for (int position = 0; position < previewPageIndexes.size(); ++position) {
        if (previewPageIndexes.at(position) == pageIndex)
            return position;
        if (qAbs(previewPageIndexes.at(position) - pageIndex) < qAbs(previewPageIndexes.at(best) - pageIndex))
            best = position;
    }
    return best;
}

int FormWatermarkDesign::CurrentPreviewPageIndex() const
{
    return previewPosition >= 0 && previewPosition < previewPageIndexes.size()
               ? previewPageIndexes.at(previewPosition)
               : -1;
}

void FormWatermarkDesign::ShowPreviewPage()
{
    if (!previewView)
        return;
    if (previewPages.isEmpty() || previewScenes.isEmpty()) {
        previewView->SetPreviewScene(nullptr);
        return;
    }
    previewPosition = qBound(0, previewPosition, previewPages.size() - 1);
    FormOfdPage *page = previewPages.at(previewPosition);
    page->ShowViewReal();
    const QSharedPointer<OfdPageScene> scene = page->GetPageScene();
    if (scene && !scene->IsSceneBuilt())
        scene->TryCreateScene(true);
    previewView->SetPreviewScene(scene.data());
}

void FormWatermarkDesign::RepaintPreview()
{
    FormOfdPage *page = previewPages.value(previewPosition);
    if (!previewView || !page)
        return;
    const QSharedPointer<OfdPageScene> scene = page->GetPageScene();
    if (!scene)
        return;
    if (!scene->IsSceneBuilt())
        scene->TryCreateScene(true);
    scene->update();
    previewView->viewport()->update();
}

int FormWatermarkDesign::NavigationTotal() const
{
    if (pageCount > 0)
        return pageCount;
    return previewScenes.isEmpty() ? previewPages.size() : previewScenes.size();
}

void FormWatermarkDesign::UpdatePageNavigation()
{
    const QSignalBlocker blocker(ui->spinBoxCurrentPage);
    const QList<QPushButton *> backward = {ui->pushButtonFirstPage, ui->pushButtonPrevPage};
    const QList<QPushButton *> forward = {ui->pushButtonNextPage, ui->pushButtonLastPage};
    if (previewPages.isEmpty()) {
        ui->labelPrePageNum->setText(QStringLiteral("0"));
        ui->spinBoxCurrentPage->setText(QStringLiteral("0"));
        ui->spinBoxCurrentPage->setEnabled(false);
        for (QPushButton *button : backward + forward)
            button->setEnabled(false);
        return;
    }
    const int shown = qMax(CurrentPreviewPageIndex(), 0);
    ui->labelPrePageNum->setText(QString::number(qMax(NavigationTotal(), shown + 1)));
    ui->spinBoxCurrentPage->setEnabled(true);
    ui->spinBoxCurrentPage->setText(QString::number(shown + 1));
    for (QPushButton *button : backward)
        button->setEnabled(previewPosition > 0);
    for (QPushButton *button : forward)
        button->setEnabled(previewPosition < previewPages.size() - 1);
}

void FormWatermarkDesign::RefreshPreview()
{
    if (loadingTemplate)
        return;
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
    for (int i = 0; i < previewScenes.size(); ++i) {
        const QSharedPointer<OfdPageScene> &copy = previewScenes.at(i);
        WatermarkPageLayer *layer = WatermarkPageLayer::Of(copy.data());
        if (!layer)
            continue;
        if (watermark->AppliesToPage(i))
            layer->SetWatermark(watermark);
        else
            RemovePreviewWatermark(copy.data(), watermark->WatermarkId);
    }
    RepaintPreview();
}

void FormWatermarkDesign::ClearPreviewWatermark()
{
    if (watermarkId.isEmpty())
        return;
    for (const QSharedPointer<OfdPageScene> &copy : qAsConst(previewScenes)) {
        if (copy)
            RemovePreviewWatermark(copy.data(), watermarkId);
    }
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
