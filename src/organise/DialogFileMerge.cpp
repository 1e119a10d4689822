/*
 * Runs the merge dialog: the user adds OFD files, orders them with buttons or by dragging rows,
 * picks where the pages go, and confirms. The entries vector is the only list of files; every add,
 * remove, move or drop changes it, and RefreshTable then clears the table and builds one row per
 * entry again. selectedRow follows the table's selection through OnSelectionChanged, and it is the
 * row that remove and move act on. After acceptance the caller reads GetEntries, which keeps only
 * readable files, and GetInsertPosition, which turns the radios, the page field and the
 * before/after combo into a page index and mode.
 */
#include "organise/DialogFileMerge.h"

#include "core/DialogTheme.h"
#include "core/FramelessHelper.h"
#include "core/OfdNotifier.h"
#include "core/OfdFileDialogs.h"
#include "core/ShellServices.h"
#include "organise/InsertPosition.h"
#include "organise/MergeFileEntry.h"
#include "print/PageRangeSpec.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDropEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Passed to AttachMoveOnly; it differs from the 48-pixel fixed height of the title widget built in
// BuildTitle.
const int TitleAreaHeight = 35;
// Default height of every table row, set on the vertical header.
const int RowHeight = 40;
const QColor ErrorColor(0xD9, 0x3A, 0x2B);

// Sets the object name and returns the same pointer with its own type, so a widget can be created,
// named and stored in one expression.
template <typename T>
T *Named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

QPushButton *FixedButton(QWidget *parent, const char *name, const QString &text, int width, int height)
{
    auto *button = Named(new QPushButton(text, parent), name);
    button->setFixedSize(width, height);
    return button;
}

QTableWidgetItem *CentredItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}
} // namespace

// ui is allocated before BuildForm, which fills its pointers; ConnectForm comes last because it
// needs every widget to exist.
DialogFileMerge::DialogFileMerge(QWidget *parent)
    : QDialog(parent)
    , ui(new Form)
{
    BuildForm();
    SetupFrameless();
    SetupTable();
    ui->pushButtonFileAdd->setToolTip(tr("添加 OFD 文件到合并列表（支持多选）"));
    ui->pushButtonFileUp->setToolTip(tr("将选中文件上移一位"));
    ui->pushButtonFileDown->setToolTip(tr("将选中文件下移一位"));
    ui->pushButtonFileDel->setToolTip(tr("从列表中移除选中文件"));
    ui->lineEditPageNum->setText(QString::number(currentPage));
    ui->comboBoxInsertType->clear();
    // GetInsertPosition compares the combo's current text with tr("之前"), so this item and that
    // comparison must use the same string; index 1 makes "after" the default.
    ui->comboBoxInsertType->addItems({tr("之前"), tr("之后")});
    ui->comboBoxInsertType->setCurrentIndex(1);
    ConnectForm();
}

DialogFileMerge::~DialogFileMerge()
{
    // Form holds only raw pointers, so deleting it frees the struct; the widgets belong to their
    // Qt parents.
    delete ui;
}

void DialogFileMerge::BuildForm()
{
    setObjectName(QStringLiteral("DialogFileMerge"));
    resize(860, 590);
    setWindowTitle(tr("合并文档"));
    setStyleSheet(QString());
    auto *outerLayout = Named(new QVBoxLayout(this), "outerLayout");
    outerLayout->setContentsMargins(12, 12, 12, 12);
    auto *dialogBg = Named(new QFrame(this), "dialogBg");
    dialogBg->setFrameShape(QFrame::NoFrame);
    dialogBg->setFrameShadow(QFrame::Plain);
    outerLayout->addWidget(dialogBg);
    auto *innerLayout = Named(new QVBoxLayout(dialogBg), "innerLayout");
    innerLayout->setSpacing(0);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    innerLayout->addWidget(BuildTitle());

    auto *contentLayout = Named(new QVBoxLayout, "contentLayout");
    contentLayout->setSpacing(0);
    contentLayout->setContentsMargins(20, 16, 20, 0);
    contentLayout->addLayout(BuildToolbar());
    contentLayout->addSpacing(10);
    ui->tableWidget = Named(new QTableWidget(dialogBg), "tableWidget");
    QSizePolicy tablePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A vertical stretch of 1 gives the table all spare height, so the insert setting and footer
    // keep their size.
    tablePolicy.setVerticalStretch(1);
    ui->tableWidget->setSizePolicy(tablePolicy);
    ui->tableWidget->setMinimumHeight(200);
    contentLayout->addWidget(ui->tableWidget);
    contentLayout->addSpacing(12);
    contentLayout->addWidget(BuildInsertSetting());
    innerLayout->addLayout(contentLayout);
    innerLayout->addWidget(BuildFooter());
}

QWidget *DialogFileMerge::BuildTitle()
{
    auto *widgetTitle = Named(new QWidget(this), "widgetTitle");
    widgetTitle->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    widgetTitle->setFixedHeight(48);
    auto *titleLayout = Named(new QHBoxLayout(widgetTitle), "titleLayout");
    titleLayout->setSpacing(8);
    titleLayout->setContentsMargins(20, 0, 8, 0);
    ui->label = Named(new QLabel(tr("合并文档"), widgetTitle), "label");
    ui->label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ui->label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titleLayout->addWidget(ui->label, 1);
    ui->pushButtonClose = FixedButton(widgetTitle, "pushButtonClose", QStringLiteral("×"), 32, 32);
    ui->pushButtonClose->setFocusPolicy(Qt::NoFocus);
    ui->pushButtonClose->setFlat(true);
    ui->pushButtonClose->setAutoDefault(false);
    ui->pushButtonClose->setDefault(false);
    titleLayout->addWidget(ui->pushButtonClose);
    return widgetTitle;
}

QLayout *DialogFileMerge::BuildToolbar()
{
    auto *toolbarLayout = Named(new QHBoxLayout, "toolbarLayout");
    toolbarLayout->setSpacing(8);
    ui->pushButtonFileAdd = FixedButton(this, "pushButtonFileAdd", tr("＋ 添加文件"), 120, 36);
    ui->pushButtonFileUp = FixedButton(this, "pushButtonFileUp", tr("↑ 上移"), 80, 36);
    ui->pushButtonFileDown = FixedButton(this, "pushButtonFileDown", tr("↓ 下移"), 80, 36);
    ui->pushButtonFileDel = FixedButton(this, "pushButtonFileDel", tr("移除"), 80, 36);
    toolbarLayout->addWidget(ui->pushButtonFileAdd);
    toolbarLayout->addSpacing(8);
    toolbarLayout->addWidget(ui->pushButtonFileUp);
    toolbarLayout->addWidget(ui->pushButtonFileDown);
    toolbarLayout->addWidget(ui->pushButtonFileDel);
    toolbarLayout->addStretch();
    return toolbarLayout;
}

QGroupBox *DialogFileMerge::BuildInsertSetting()
{
    ui->groupBoxInsertSetting = Named(new QGroupBox(tr("插入位置设置"), this), "groupBoxInsertSetting");
    auto *insertSettingLayout = Named(new QHBoxLayout(ui->groupBoxInsertSetting), "insertSettingLayout");
    insertSettingLayout->setSpacing(16);
    insertSettingLayout->setContentsMargins(8, 8, 8, 12);
    auto *radioLayout = Named(new QHBoxLayout, "radioLayout");
    radioLayout->setSpacing(16);
    QWidget *box = ui->groupBoxInsertSetting;
    ui->radioButtonFirst = Named(new QRadioButton(tr("第一页"), box), "radioButtonFirst");
    ui->radioButtonLast = Named(new QRadioButton(tr("最后一页"), box), "radioButtonLast");
    ui->radioButtonSetting = Named(new QRadioButton(tr("指定页"), box), "radioButtonSetting");
    // The button group makes the three radios exclusive; the specified-page radio starts checked,
    // so the typed page number is used unless the user changes it.
    ui->buttonGroup = Named(new QButtonGroup(this), "buttonGroup");
    for (QRadioButton *radio : {ui->radioButtonFirst, ui->radioButtonLast, ui->radioButtonSetting}) {
        ui->buttonGroup->addButton(radio);
        radioLayout->addWidget(radio);
    }
    ui->radioButtonSetting->setChecked(true);
    insertSettingLayout->addLayout(radioLayout);

    ui->label_3 = Named(new QLabel(tr("插入位置："), box), "label_3");
    ui->label_3->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    insertSettingLayout->addWidget(ui->label_3);
    ui->lineEditPageNum = Named(new QLineEdit(box), "lineEditPageNum");
    ui->lineEditPageNum->setFixedSize(60, 32);
    ui->lineEditPageNum->setPlaceholderText(tr("页码"));
    insertSettingLayout->addWidget(ui->lineEditPageNum);
    ui->comboBoxInsertType = Named(new QComboBox(box), "comboBoxInsertType");
    ui->comboBoxInsertType->setFixedSize(80, 32);
    insertSettingLayout->addWidget(ui->comboBoxInsertType);
    auto *vLineSep = Named(new QFrame(box), "vLineSep");
    vLineSep->setFrameShape(QFrame::VLine);
    vLineSep->setFrameShadow(QFrame::Sunken);
    vLineSep->setFixedWidth(1);
    vLineSep->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    insertSettingLayout->addWidget(vLineSep);
    insertSettingLayout->addStretch();
    return ui->groupBoxInsertSetting;
}

QWidget *DialogFileMerge::BuildFooter()
{
    auto *widgetFooter = Named(new QWidget(this), "widgetFooter");
    widgetFooter->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    widgetFooter->setFixedHeight(64);
    auto *footerLayout = Named(new QHBoxLayout(widgetFooter), "footerLayout");
    footerLayout->setSpacing(12);
    footerLayout->setContentsMargins(20, 0, 20, 0);
    footerLayout->addStretch();
    ui->pushButtonCancel = Named(new QPushButton(tr("取消"), widgetFooter), "pushButtonCancel");
    ui->pushButtonOk = Named(new QPushButton(tr("合并"), widgetFooter), "pushButtonOk");
    for (QPushButton *button : {ui->pushButtonCancel, ui->pushButtonOk}) {
        button->setFixedHeight(30);
        button->setMaximumWidth(140);
        footerLayout->addWidget(button);
    }
    // OK is the default button, but its click goes to AcceptMerge rather than straight to accept.
    ui->pushButtonOk->setDefault(true);
    return widgetFooter;
}

void DialogFileMerge::SetupFrameless()
{
    DialogTheme::Apply(this);
    FramelessHelper::AttachMoveOnly(this, TitleAreaHeight);
}

void DialogFileMerge::SetupTable()
{
    QTableWidget *table = ui->tableWidget;
    table->setColumnCount(Column_Count);
    table->setHorizontalHeaderLabels({tr(" 序列 "), tr("文件名称"), tr("文件大小"), tr("文件页数"), tr("选择页面范围")});
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(RowHeight);
    // Single selection of whole rows means each row maps to one entry and one selected index.
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(Column_Place, QHeaderView::ResizeToContents);
    table->setShowGrid(false);
    // The range column is created but hidden.
    table->setColumnHidden(Column_Range, true);
    table->setDragEnabled(true);
    table->setDropIndicatorShown(true);
    // Internal move lets rows be dragged; the filter installed on the viewport catches the drop so
    // that entries, not the view, carry out the move.
    table->setDragDropMode(QAbstractItemView::InternalMove);
    table->viewport()->installEventFilter(this);
}

void DialogFileMerge::ConnectForm()
{
    connect(ui->tableWidget, &QTableWidget::itemSelectionChanged, this, &DialogFileMerge::OnSelectionChanged);
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->pushButtonFileAdd, &QPushButton::clicked, this, &DialogFileMerge::ChooseFiles);
    connect(ui->pushButtonFileDel, &QPushButton::clicked, this, &DialogFileMerge::RemoveSelected);
    connect(ui->pushButtonFileUp, &QPushButton::clicked, this, [this] { MoveSelected(true); });
    connect(ui->pushButtonFileDown, &QPushButton::clicked, this, [this] { MoveSelected(false); });
    // Routed through AcceptMerge so the signature warning runs before the dialog closes.
    connect(ui->pushButtonOk, &QPushButton::clicked, this, &DialogFileMerge::AcceptMerge);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void DialogFileMerge::AcceptMerge()
{
    // Signatures of unreadable files are not counted, since those files are left out of the merge;
    // for example, readable files with 2 and 1 signatures make the question show 3.
    int signatures = 0;
    for (const QSharedPointer<MergeFileEntry> &entry : qAsConst(entries)) {
        if (entry->IsReadable())
            signatures += entry->signatureCount;
    }
    // Only the pages come over: the merged files' signatures cannot sign the new document.
    if (signatures > 0) {
        const QString question = tr("合并的文件中有 %1 个签章，合并后的文档不会保留这些签章，是否继续？").arg(signatures);
        // Any answer other than Yes keeps the dialog open with the list unchanged.
        if (OfdNotifier::Instance()->Question(this, tr("警告"), question) != QMessageBox::Yes)
            return;
    }
    accept();
}

void DialogFileMerge::ChooseFiles()
{
    const QStringList paths = ChooseOfdFiles(this, tr("选择OFD文件"), ShellServices::GetLastOpenDir());
    // A cancelled file dialog returns an empty list and changes nothing.
    if (!paths.isEmpty())
        AddFiles(paths);
}

void DialogFileMerge::AddFiles(const QStringList &paths)
{
    // Taken before appending, so the row that was selected stays selected after the rebuild; with
    // no selection, row 0 is selected.
    const int first = FirstSelectedRow();
    selectedRow = first < 0 ? 0 : first;
    // New entries are always appended; the same path added twice gives two entries.
    for (const QString &path : paths) {
        auto entry = QSharedPointer<MergeFileEntry>::create();
        entry->SetFile(path);
        entries.append(entry);
    }
    RefreshTable();
}

void DialogFileMerge::AddFile(const QString &path)
{
    AddFiles({path});
}

void DialogFileMerge::SetCurrentPage(int page)
{
    // A negative page counts as the first; the field shows the page 1-based, so page 4 shows "5".
    currentPage = page < 0 ? 0 : page;
    ui->lineEditPageNum->setText(QString::number(currentPage + 1));
}

QVector<QSharedPointer<PageRangeSpec>> DialogFileMerge::GetEntries() const
{
    QVector<QSharedPointer<PageRangeSpec>> specs;
    for (const QSharedPointer<MergeFileEntry> &entry : entries) {
        // Unreadable entries are skipped, so indexes in the result match table rows only when
        // every file is readable.
        if (entry->IsReadable())
            specs.append(entry->spec);
    }
    return specs;
}

QSharedPointer<InsertPosition> DialogFileMerge::GetInsertPosition() const
{
    auto position = QSharedPointer<InsertPosition>::create();
    // The mode comes from the combo's text, not its index.
    position->mode = ui->comboBoxInsertType->currentText() == tr("之前") ? InsertMode_Before : InsertMode_After;
    if (ui->radioButtonFirst->isChecked()) {
        // Index 0 is the first page, and -1 stands for the last page.
        position->pageIndex = 0;
    } else if (ui->radioButtonLast->isChecked()) {
        position->pageIndex = -1;
    } else {
        bool ok = false;
        const int number = ui->lineEditPageNum->text().trimmed().toInt(&ok, 10);
        // The field holds a 1-based number: " 7 " gives index 6, and empty, non-numeric, zero or
        // negative input gives 0.
        position->pageIndex = ok && number > 0 ? number - 1 : 0;
    }
    return position;
}

void DialogFileMerge::RemoveSelected()
{
    // Does nothing when the list is empty or no valid row is selected.
    if (entries.isEmpty() || selectedRow < 0 || selectedRow >= entries.size())
        return;
    entries.removeAt(selectedRow);
    // Selection goes back to row 0; once the list is empty, SelectRow finds no such row and clears
    // the selection.
    selectedRow = 0;
    RefreshTable();
    ui->tableWidget->setFocus();
}

void DialogFileMerge::MoveSelected(bool up)
{
    // Focus returns to the table even when the move does nothing.
    ui->tableWidget->setFocus();
    if (entries.size() < 2 || selectedRow < 0)
        return;
    const int target = up ? selectedRow - 1 : selectedRow + 1;
    // Moving the top row up or the bottom row down is ignored; with 3 entries and row 2 selected,
    // down gives target 3 and returns.
    if (target < 0 || target >= entries.size())
        return;
    entries.swapItemsAt(selectedRow, target);
    selectedRow = target;
    RefreshTable();
}

void DialogFileMerge::OnSelectionChanged()
{
    const int row = FirstSelectedRow();
    // The early return stops a loop: SelectRow changes the selection again, and the second call
    // then finds the same row.
    if (row == selectedRow)
        return;
    selectedRow = row;
    SelectRow(row);
}

bool DialogFileMerge::eventFilter(QObject *watched, QEvent *event)
{
    // Only drops on the viewport are taken and consumed; drag enter and move events still reach
    // the view, so it keeps drawing the drop indicator.
    if (watched == ui->tableWidget->viewport() && event->type() == QEvent::Drop) {
        DropOnTable(static_cast<QDropEvent *>(event));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void DialogFileMerge::DropOnTable(QDropEvent *event)
{
    const int count = entries.size();
    // The current row is the dragged one, because SelectRow sets the current cell along with the
    // selection.
    const int from = ui->tableWidget->currentRow();
    const QTableWidgetItem *under = ui->tableWidget->itemAt(event->posF().toPoint());
    // A drop on empty space below the rows moves the entry to the end: with 4 entries, dragging
    // row 0 there gives to 3, and entries.move(0, 3) puts the first file last.
    const int to = under ? under->row() : count - 1;
    if (from >= 0 && to >= 0 && from != to && from < count && to < count) {
        entries.move(from, to);
        selectedRow = to;
    }
    // The table is rebuilt even when nothing moved, so the view always matches the entries.
    RefreshTable();
    // The move is done here: a move action would let the view clear the dragged row.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

void DialogFileMerge::RefreshTable()
{
    // Kept because clearing and removing rows can change the selection, and with it selectedRow
    // through OnSelectionChanged.
    const int keep = selectedRow;
    QTableWidget *table = ui->tableWidget;
    table->clearContents();
    table->setRowCount(0);
    for (const QSharedPointer<MergeFileEntry> &entry : qAsConst(entries))
        AddFileRow(*entry);
    selectedRow = keep;
    SelectRow(selectedRow);
}

void DialogFileMerge::AddFileRow(const MergeFileEntry &entry)
{
    QTableWidget *table = ui->tableWidget;
    const int row = table->rowCount();
    table->insertRow(row);
    // The place column shows the row's 1-based position, taken from the row count just after the
    // insert.
    table->setItem(row, Column_Place, CentredItem(QString::number(table->rowCount())));
    table->setItem(row, Column_Name, CentredItem(entry.GetFileName()));
    table->setItem(row, Column_Size, CentredItem(entry.GetSizeText()));
    QTableWidgetItem *pages = CentredItem(QString::number(entry.GetPageCount()));
    if (!entry.IsReadable()) {
        // The file takes no part in the merge; the user sees why.
        pages->setText(tr("无法读取"));
        pages->setForeground(ErrorColor);
        // The loop relies on place, name and size being consecutive columns that are already set
        // above; the pages item gets its tooltip on its own because it is not yet in the table.
        for (int column = Column_Place; column <= Column_Size; ++column)
            table->item(row, column)->setToolTip(entry.GetErrorText());
        pages->setToolTip(entry.GetErrorText());
    }
    table->setItem(row, Column_Pages, pages);
}

void DialogFileMerge::SelectRow(int row)
{
    QTableWidget *table = ui->tableWidget;
    // An out-of-range row, such as -1 or any row of an empty table, clears the selection.
    if (row < 0 || row >= table->rowCount()) {
        table->clearSelection();
    } else {
        // Setting the current cell first keeps currentRow, which DropOnTable reads, in step with
        // the selected row.
        table->setCurrentCell(row, Column_Place);
        table->selectRow(row);
    }
    table->setFocus();
}

int DialogFileMerge::FirstSelectedRow() const
{
    const QList<QTableWidgetItem *> selected = ui->tableWidget->selectedItems();
    // With row selection, the first selected item's row is the selected row; it is -1 when nothing
    // is selected.
    return selected.isEmpty() ? -1 : selected.first()->row();
}
