/*
 * Shows the recorded files as a table and keeps it in step with the record store. RefreshList
 * rebuilds the rows from the store's records sorted by open time, putting a header row before the
 * first record of each time group. It skips the rebuild when the store's revision equals
 * lastRevision, and while the panel is hidden it only sets needsRefresh, which showEvent picks up.
 * An event filter on the table's viewport turns mouse moves into a single hover row that the
 * delegate paints, and sends left-button events by column to remove, star or open. Changing the
 * store, clock or record type resets lastRevision so the next refresh rebuilds.
 */
#include "app/FormRecentOpen.h"

#include "app/AppFileRecord.h"
#include "app/MainWindow.h"
#include "app/RecentFileDelegate.h"
#include "app/ShellUtilities.h"
#include "core/OfdNotifier.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Five columns, in the order of the header labels set in SetupTable; the widths below are for the
// fixed columns, while the name column stretches.
const int ColumnCount = 5;
const int FolderColumnWidth = 180;
const int TimeColumnWidth = 120;
const int SizeColumnWidth = 90;
const int RemoveColumnWidth = 40;
// The hit zones reach a little beyond the painted icons.
const int StarSlack = 4;
const int RemoveSlack = 6;

// Every cell keeps its row's data under Qt::UserRole: header rows keep the delegate's marker
// string, record rows the shared record that RecordOfRow reads back from column 0.
QTableWidgetItem *NewItem(const QVariant &data)
{
    auto *item = new QTableWidgetItem;
    item->setData(Qt::UserRole, data);
    return item;
}
}

// The store starts as the process-wide instance. SetupUi must run before the connect to
// btnClearRecent, and SetupTable creates the delegate that SetClock later uses.
FormRecentOpen::FormRecentOpen(QWidget *parent)
    : QWidget(parent)
    , ui(new Form)
    , store(AppFileRecord::GetInstance())
{
    InitShellResources();
    RegisterFileRecordMetaType();
    SetupUi();
    SetupTable();
    connect(ui->btnClearRecent, &QPushButton::clicked, this, &FormRecentOpen::ConfirmClearList);
    // Records that finish loading after construction reach the table through this signal.
    connect(store, &AppFileRecord::SignalRecordsLoaded, this, &FormRecentOpen::RefreshList);
}

FormRecentOpen::~FormRecentOpen()
{
    delete ui;
}

// Built by hand: the table fills the panel, and below it a spacer pushes the flat clear button to
// the right.
void FormRecentOpen::SetupUi()
{
    setObjectName(QStringLiteral("FormRecentOpen"));
    resize(400, 300);
    setAttribute(Qt::WA_StyledBackground);
    ui->verticalLayout = new QVBoxLayout(this);
    ui->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    ui->verticalLayout->setSpacing(0);
    ui->verticalLayout->setContentsMargins(0, 0, 0, 0);
    ui->tableWidgetRecent = new QTableWidget(this);
    ui->tableWidgetRecent->setObjectName(QStringLiteral("tableWidgetRecent"));
    ui->verticalLayout->addWidget(ui->tableWidgetRecent);
    ui->horizontalLayoutClear = new QHBoxLayout;
    ui->horizontalLayoutClear->setObjectName(QStringLiteral("horizontalLayoutClear"));
    ui->horizontalLayoutClear->setSpacing(6);
    ui->horizontalLayoutClear->setContentsMargins(16, 8, 32, 16);
    ui->horizontalLayoutClear->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui->btnClearRecent = new QPushButton(tr("清空"), this);
    ui->btnClearRecent->setObjectName(QStringLiteral("btnClearRecent"));
    ui->btnClearRecent->setFlat(true);
    ui->btnClearRecent->setCursor(Qt::PointingHandCursor);
    ui->horizontalLayoutClear->addWidget(ui->btnClearRecent);
    ui->verticalLayout->addLayout(ui->horizontalLayoutClear);
}

void FormRecentOpen::SetupTable()
{
    QTableWidget *table = ui->tableWidgetRecent;
    table->setColumnCount(ColumnCount);
    table->setRowCount(0);
    table->setHorizontalHeaderLabels({tr("名称"), tr("位置"), tr("打开时间"), tr("大小"), QString()});
    QHeaderView *header = table->horizontalHeader();
    header->setSectionResizeMode(RecentFileDelegate::Column_Name, QHeaderView::Stretch);
    // Indexed by column; the 0 for the name column is never read, because the loop starts at
    // Column_Folder.
    const int widths[] = {0, FolderColumnWidth, TimeColumnWidth, SizeColumnWidth, RemoveColumnWidth};
    for (int column = RecentFileDelegate::Column_Folder; column < ColumnCount; ++column) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, widths[column]);
    }
    // Without this the remove column would absorb leftover width instead of staying at its fixed
    // width.
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(RecentFileDelegate::RecordRowHeight);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows never show a selection or focus frame; the only highlight is the hover row handed to
    // the delegate.
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->viewport()->setFocusPolicy(Qt::NoFocus);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setShowGrid(false);
    // Hover comes from mouse tracking: the hover attribute would repaint every cell on each move.
    for (QWidget *widget : {static_cast<QWidget *>(table), table->viewport()}) {
        widget->setMouseTracking(true);
        widget->setAttribute(Qt::WA_Hover, false);
    }
    // Mouse events of a table arrive at its viewport, so the filter is installed there and not on
    // the table.
    table->viewport()->installEventFilter(this);
    // Scrolling moves rows under a cursor that has not moved, so the hover is recomputed from the
    // cursor position.
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, &FormRecentOpen::UpdateHoverFromCursor);
    connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, this, &FormRecentOpen::UpdateHoverFromCursor);
    delegate = new RecentFileDelegate(this);
    table->setItemDelegate(delegate);
}

// A null store falls back to the process-wide instance. The old store is disconnected first so the
// panel does not refresh on both stores' signals, and lastRevision is reset because it was read
// from the old store.
void FormRecentOpen::SetStore(AppFileRecord *recordStore)
{
    disconnect(store, &AppFileRecord::SignalRecordsLoaded, this, &FormRecentOpen::RefreshList);
    store = recordStore ? recordStore : AppFileRecord::GetInstance();
    // The records of a load still reading appear when they arrive.
    connect(store, &AppFileRecord::SignalRecordsLoaded, this, &FormRecentOpen::RefreshList);
    InvalidateList();
}

// The clock is copied into the member before newClock is moved into the delegate, so both hold a
// usable copy.
void FormRecentOpen::SetClock(std::function<QDateTime()> newClock)
{
    clock = newClock;
    delegate->SetClock(std::move(newClock));
    InvalidateList();
}

QDateTime FormRecentOpen::Now() const
{
    return clock ? clock() : QDateTime::currentDateTime();
}

// Only resets the revision; the table changes on the next RefreshList or showEvent.
void FormRecentOpen::SetRecordType(int type)
{
    recordType = type;
    InvalidateList();
}

void FormRecentOpen::SetTitle(const QString &title)
{
    Q_UNUSED(title)
}

void FormRecentOpen::InvalidateList()
{
    // Makes the revision check in RefreshList and showEvent fail, so the next visible refresh
    // rebuilds the rows instead of keeping them.
    lastRevision = -1;
}

void FormRecentOpen::ReloadList()
{
    InvalidateList();
    RefreshList();
}

// Bounds are counted from midnight of now's date, not from now. If now is 00:01, a record opened
// at 23:59 the day before is "7天内", not "今天"; one opened exactly seven days before that midnight
// still passes the >= test. An invalid time goes to "更早". Each test is reached only after the
// narrower ones failed.
QString FormRecentOpen::GroupTitleOf(const QDateTime &time, const QDateTime &now)
{
    const QDateTime startOfToday(now.date(), QTime(0, 0));
    if (!time.isValid())
        return tr("更早");
    if (time >= startOfToday)
        return tr("今天");
    if (time >= startOfToday.addDays(-7))
        return tr("7天内");
    if (time >= startOfToday.addMonths(-1))
        return tr("1个月内");
    return tr("更早");
}

void FormRecentOpen::RefreshList()
{
    // A hidden panel defers the work; showEvent sees needsRefresh and refreshes then.
    if (!isVisible()) {
        needsRefresh = true;
        return;
    }
    needsRefresh = false;
    const qint64 revision = store->Revision();
    if (revision == lastRevision) {
        UpdateHoverFromCursor();
        return;
    }
    // The hover is cleared with force before rows are removed, because the old row index would
    // point at a different row after the rebuild.
    SetHoverRow(-1, true);
    QTableWidget *table = ui->tableWidgetRecent;
    // Stops each inserted row from repainting the table on its own.
    table->setUpdatesEnabled(false);
    table->setRowCount(0);
    QVector<QSharedPointer<AppFileRecordItem>> records = store->Records();
    AppFileRecord::SortByOpenTime(records);
    const QDateTime now = Now();
    // Each title gets one header, placed before the first sorted record that falls in it.
    QSet<QString> groupsShown;
    for (const QSharedPointer<AppFileRecordItem> &record : qAsConst(records)) {
        // In the starred list unstarred records are skipped, so a group with no starred record
        // gets no header.
        if (recordType == RecordType_Starred && !record->IsStarred())
            continue;
        const QString group = GroupTitleOf(record->LastOpenTime(), now);
        if (!groupsShown.contains(group)) {
            groupsShown.insert(group);
            AppendHeaderRow(group);
        }
        AppendRecordRow(record);
    }
    table->setUpdatesEnabled(true);
    UpdateHoverFromCursor();
    // Stored only once the rows are built, so an early return above leaves the table marked for
    // rebuilding.
    lastRevision = revision;
}

void FormRecentOpen::AppendHeaderRow(const QString &title)
{
    QTableWidget *table = ui->tableWidgetRecent;
    const int row = table->rowCount();
    table->insertRow(row);
    table->setRowHeight(row, RecentFileDelegate::HeaderRowHeight);
    // Only the first cell carries the title and can be enabled; the other cells get no flags, and
    // every cell holds the delegate's header marker rather than a record.
    const QString marker = QLatin1String(RecentFileDelegate::HeaderMarker);
    QTableWidgetItem *first = NewItem(marker);
    first->setText(title);
    first->setFlags(Qt::ItemIsEnabled);
    table->setItem(row, 0, first);
    for (int column = 1; column < ColumnCount; ++column) {
        QTableWidgetItem *item = NewItem(marker);
        item->setFlags(Qt::NoItemFlags);
        table->setItem(row, column, item);
    }
}

void FormRecentOpen::AppendRecordRow(const QSharedPointer<AppFileRecordItem> &record)
{
    QTableWidget *table = ui->tableWidgetRecent;
    const int row = table->rowCount();
    table->insertRow(row);
    table->setRowHeight(row, RecentFileDelegate::RecordRowHeight);
    // The same QVariant, holding the shared record, goes into all five cells of the row.
    const QVariant data = QVariant::fromValue(record);
    for (int column = 0; column < ColumnCount; ++column) {
        QTableWidgetItem *item = NewItem(data);
        item->setFlags(Qt::ItemIsEnabled);
        table->setItem(row, column, item);
    }
}

// Returns null when column 0 of the row has no item, as for a row index past the end, or when its
// data does not hold a record.
QSharedPointer<AppFileRecordItem> FormRecentOpen::RecordOfRow(int row) const
{
    const QTableWidgetItem *item = ui->tableWidgetRecent->item(row, 0);
    if (!item)
        return QSharedPointer<AppFileRecordItem>();
    const QVariant data = item->data(Qt::UserRole);
    if (!data.canConvert<QSharedPointer<AppFileRecordItem>>())
        return QSharedPointer<AppFileRecordItem>();
    return data.value<QSharedPointer<AppFileRecordItem>>();
}

// Returns -1 outside the viewport, on empty space below the last row, and on rows without a
// record.
int FormRecentOpen::RecordRowAt(const QPoint &point) const
{
    QTableWidget *table = ui->tableWidgetRecent;
    // The point may come from the global cursor position, which can lie anywhere on the screen.
    if (!table->viewport()->rect().contains(point))
        return -1;
    const QTableWidgetItem *item = table->itemAt(point);
    if (!item || !RecordOfRow(item->row()))
        return -1;
    return item->row();
}

void FormRecentOpen::UpdateHoverAt(const QPoint &point)
{
    SetHoverRow(RecordRowAt(point), false);
}

// Used where no mouse event arrives, after a scroll or a rebuild; a hidden viewport simply drops
// the hover.
void FormRecentOpen::UpdateHoverFromCursor()
{
    QWidget *viewport = ui->tableWidgetRecent->viewport();
    if (viewport->isVisible())
        UpdateHoverAt(viewport->mapFromGlobal(QCursor::pos()));
    else
        SetHoverRow(-1, false);
}

// Without force an unchanged row is ignored. Only the old and the new row are repainted; when
// forced onto the same row, the rows may have changed underneath, so the whole viewport is
// repainted instead.
void FormRecentOpen::SetHoverRow(int row, bool force)
{
    if (!force && row == hoverRow)
        return;
    const int old = hoverRow;
    hoverRow = row;
    delegate->SetHoverRow(row);
    if (force && row == old) {
        ui->tableWidgetRecent->viewport()->update();
        return;
    }
    RepaintRow(old);
    RepaintRow(row);
}

// Repaints the union of the row's cell rectangles; -1, used for no hover, and rows past the end
// are ignored.
void FormRecentOpen::RepaintRow(int row)
{
    QTableWidget *table = ui->tableWidgetRecent;
    if (row < 0 || row >= table->rowCount())
        return;
    QRect area;
    for (int column = 0; column < ColumnCount; ++column) {
        if (const QTableWidgetItem *item = table->item(row, column))
            area = area.united(table->visualItemRect(item));
    }
    table->viewport()->update(area);
}

bool FormRecentOpen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != ui->tableWidgetRecent->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // HandleLeftButton returns true for every left-button event, so QTableWidget never sees
        // one; other buttons pass on to the base filter.
        return HandleLeftButton(event) || QWidget::eventFilter(watched, event);
    case QEvent::MouseMove:
        UpdateHoverAt(static_cast<QMouseEvent *>(event)->localPos().toPoint());
        break;
    case QEvent::HoverMove:
        UpdateHoverAt(static_cast<QHoverEvent *>(event)->posF().toPoint());
        break;
    case QEvent::Leave:
        SetHoverRow(-1, false);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Consumes every left-button event of the table: the table itself never selects or edits.
bool FormRecentOpen::HandleLeftButton(QEvent *event)
{
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    QTableWidget *table = ui->tableWidgetRecent;
    const QPoint point = mouse->localPos().toPoint();
    // Also on press, so a press after scrolling without a move still acts on the row under the
    // pointer.
    UpdateHoverAt(point);
    // Clears the current cell so no current index is left on the table.
    table->setCurrentIndex(QModelIndex());
    const QTableWidgetItem *cell = table->itemAt(point);
    const QSharedPointer<AppFileRecordItem> record = cell ? RecordOfRow(cell->row()) : nullptr;
    // Events on header rows or empty space are still consumed.
    if (!record)
        return true;
    // Actions happen on release only; presses and double-clicks are just consumed.
    const bool release = event->type() == QEvent::MouseButtonRelease;
    const QRect rect = table->visualItemRect(cell);
    if (cell->column() == RecentFileDelegate::Column_Remove) {
        // The delegate's cross rectangle grown by 6 px on each side; a release elsewhere in the
        // remove column does nothing.
        const QRect zone = RecentFileDelegate::RemoveRect(rect).adjusted(-RemoveSlack, -RemoveSlack, RemoveSlack,
                                                                         RemoveSlack);
        if (release && zone.contains(point))
            ConfirmRemoveRecord(record);
        return true;
    }
    if (cell->column() == RecentFileDelegate::Column_Name) {
        // The star's place depends on the table font and the file name, as StarRect takes both.
        const QRect zone = RecentFileDelegate::StarRect(rect, table->font(), record->FileName())
                               .adjusted(-StarSlack, -StarSlack, StarSlack, StarSlack);
        if (zone.contains(point)) {
            if (release)
                OnStarReleased(record, cell->row());
            // A press on the star is consumed here as well, so it cannot fall through to opening
            // the file.
            return true;
        }
    }
    if (release) {
        // A release anywhere else on a record row opens its file, if a main window exists.
        if (MainWindow *window = MainWindow::GetInstance())
            window->OpenFile(record->FilePath());
    }
    return true;
}

void FormRecentOpen::OnStarReleased(const QSharedPointer<AppFileRecordItem> &record, int row)
{
    // A failed toggle changes nothing on screen.
    if (!store->ToggleStar(record->FilePath()))
        return;
    QTableWidget *table = ui->tableWidgetRecent;
    if (const QTableWidgetItem *name = table->item(row, RecentFileDelegate::Column_Name))
        table->viewport()->update(table->visualItemRect(name));
    if (recordType == RecordType_Starred && !record->IsStarred()) {
        InvalidateList();
        // The refresh waits for the event loop, after the current mouse event is done;
        // InvalidateList makes it rebuild whatever revision the store reports, so the unstarred
        // record leaves the starred list.
        QTimer::singleShot(0, this, &FormRecentOpen::RefreshList);
    }
}

void FormRecentOpen::ConfirmRemoveRecord(const QSharedPointer<AppFileRecordItem> &record)
{
    if (!record)
        return;
    const QMessageBox::StandardButton answer = OfdNotifier::Instance()->Question(
        this, tr("确认删除"), tr("确定要从列表中移除该记录吗？"), QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    store->RemoveRecord(record->FilePath());
    // Queued like the star refresh; here the store's revision decides whether the rows are
    // rebuilt.
    QTimer::singleShot(0, this, &FormRecentOpen::RefreshList);
}

void FormRecentOpen::ConfirmClearList()
{
    const QString text = recordType == RecordType_Starred ? tr("确定要清空所有星标记录吗？")
                                                          : tr("确定要清空所有最近打开记录吗？");
    const QMessageBox::StandardButton answer =
        OfdNotifier::Instance()->Question(this, tr("确认清空"), text, QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // The store is given the record type, and the question text names the same list.
    store->ClearRecords(recordType);
    // Called directly, since this runs from the button's clicked signal and not inside the table's
    // mouse handling.
    RefreshList();
}

void FormRecentOpen::leaveEvent(QEvent *event)
{
    // Clears the hover when the pointer leaves the whole panel, not only the viewport.
    SetHoverRow(-1, false);
    QWidget::leaveEvent(event);
}

void FormRecentOpen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Rebuilds when a refresh was deferred while hidden or the store changed since the last build;
    // otherwise only the hover is brought up to date.
    if (!needsRefresh && lastRevision == store->Revision())
        UpdateHoverFromCursor();
    else
        RefreshList();
}
