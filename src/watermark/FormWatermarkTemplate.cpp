/*
 * Shows the stored templates to choose from. The constructor reads the store's templates sorted by
 * creation time, and BuildViews makes one WatermarkView for each non-null template, selects the
 * first and lays the views out in rows. The views hold the selection themselves, and SelectedView
 * finds it by scanning them, so the buttons, apply and delete all read one state. Deleting removes
 * the template from the store and saves it at once, then takes out its view and rebuilds the rows.
 * LayoutViews rebuilds rows from views alone, so views must be changed before each rebuild.
 */
#include "watermark/FormWatermarkTemplate.h"

#include "core/FramelessHelper.h"
#include "model/WatermarkTemplate.h"
#include "watermark/Ui_FormWatermarkTemplate.h"
#include "watermark/WatermarkLog.h"
#include "watermark/WatermarkTemplateManage.h"
#include "watermark/WatermarkView.h"

#include <QGraphicsView>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Height of the top band by which the frameless dialog can be dragged.
const int TitleBandHeight = 35;
const int ViewsPerRow = 4;
// Pixels between views and around each row.
const int Gap = 10;

// Takes every item out of the layout; widgets other than the template views go with it.
void EmptyLayout(QLayout *layout)
{
    // takeAt(0) until null empties the layout. Template views survive because LayoutViews adds the
    // same widgets back. A nested layout is emptied first and then deleted as its own item.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            if (!qobject_cast<QGraphicsView *>(widget))
                delete widget;
        } else if (QLayout *nested = item->layout()) {
            EmptyLayout(nested);
        }
        delete item;
    }
}

} // namespace

FormWatermarkTemplate::FormWatermarkTemplate(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_FormWatermarkTemplate)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    FramelessHelper::AttachMoveOnly(this, TitleBandHeight);
    ConnectButtons();
    // This sorted order is the display order.
    templates = WatermarkTemplate::SortByCreateTime(WatermarkTemplateManage::Instance()->Templates());
}

FormWatermarkTemplate::~FormWatermarkTemplate()
{
    delete ui;
}

void FormWatermarkTemplate::ConnectButtons()
{
    connect(ui->pushButtonApply, &QPushButton::clicked, this, &FormWatermarkTemplate::ApplySelected);
    connect(ui->pushButtonDelete, &QPushButton::clicked, this, &FormWatermarkTemplate::DeleteSelected);
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->pushButtonClose2, &QPushButton::clicked, this, &QDialog::reject);
}

void FormWatermarkTemplate::BuildViews()
{
    for (const QSharedPointer<WatermarkTemplate> &watermark : qAsConst(templates)) {
        // Null entries get no view, so views can be shorter than templates.
        if (!watermark)
            continue;
        auto *view = new WatermarkView;
        view->setParent(ui->scrollAreaWidgetContentsWatermark);
        connect(view, &WatermarkView::SignalPageMousePress, this,
                [this](WatermarkView *sender, QMouseEvent *) { SelectView(sender); });
        view->SetWatermarkTemplate(watermark);
        views.append(view);
    }
    SelectFirstView();
    LayoutViews(ViewsPerRow);
    UpdateButtons();
}

void FormWatermarkTemplate::LayoutViews(int perRow)
{
    QVBoxLayout *column = ui->verticalLayoutView;
    // The whole column is rebuilt each time, so after a deletion the remaining views close up.
    EmptyLayout(column);
    column->addSpacing(Gap);
    // With 6 views and 4 per row there are two rows: views 0 to 3, then views 4 and 5 with two
    // empty slots.
    for (int first = 0; first < views.size(); first += perRow) {
        auto *row = new QHBoxLayout;
        // The gaps below are the whole distances between views.
        row->setSpacing(0);
        row->addSpacing(Gap);
        // With the spacing above, each row starts 20 pixels in.
        row->addItem(new QSpacerItem(Gap, Gap, QSizePolicy::Fixed, QSizePolicy::Fixed));
        const int last = qMin(first + perRow, views.size());
        for (int i = first; i < last; ++i) {
            if (i > first)
                row->addSpacing(Gap);
            row->addWidget(views.at(i));
        }
        // Short rows keep the columns of the full ones.
        for (int missing = first + perRow - last; missing > 0; --missing)
            row->addSpacing(views.at(last - 1)->width() + Gap);
        // The expanding spacer takes the leftover width, keeping each row to the left.
        row->addItem(new QSpacerItem(Gap, Gap, QSizePolicy::Expanding, QSizePolicy::Minimum));
        row->addSpacing(Gap);
        column->addLayout(row);
        column->addSpacing(Gap);
    }
    // Rows keep to the top instead of spreading over a tall list.
    column->addStretch(1);
}

void FormWatermarkTemplate::SelectFirstView()
{
    // Exactly one view is selected when any exist, and none otherwise.
    for (int i = 0; i < views.size(); ++i)
        views.at(i)->SetSelected(i == 0);
}

void FormWatermarkTemplate::SelectView(WatermarkView *view)
{
    for (WatermarkView *other : qAsConst(views))
        other->SetSelected(false);
    view->SetSelected(true);
}

void FormWatermarkTemplate::UpdateButtons()
{
    // With no templates both buttons stay disabled.
    const bool any = SelectedView() != nullptr;
    ui->pushButtonApply->setEnabled(any);
    ui->pushButtonDelete->setEnabled(any);
}

WatermarkView *FormWatermarkTemplate::SelectedView() const
{
    for (WatermarkView *view : views) {
        if (view->IsSelected())
            return view;
    }
    return nullptr;
}

void FormWatermarkTemplate::ApplySelected()
{
    // Without a selection the dialog still closes, and selectedTemplate stays null.
    if (WatermarkView *view = SelectedView())
        selectedTemplate = view->GetWatermarkTemplate();
    accept();
}

void FormWatermarkTemplate::DeleteSelected()
{
    WatermarkView *view = SelectedView();
    if (!view)
        return;
    WatermarkTemplateManage *store = WatermarkTemplateManage::Instance();
    const QString id = view->GetWatermarkTemplate()->WatermarkId;
    store->RemoveById(id);
    // A failed save is only logged, and the view is removed anyway.
    if (!store->SaveAll())
        qCWarning(lcWatermark) << "[FormWatermarkTemplate::DeleteSelected] the store was not written whole after removing"
                               << id;
    // Taken out of the list before the rebuild, so LayoutViews never reaches the deleted widget.
    views.removeOne(view);
    view->setParent(nullptr);
    delete view;
    // The selection goes back to the first view, not to a neighbour of the deleted one.
    SelectFirstView();
    LayoutViews(ViewsPerRow);
    UpdateButtons();
}
