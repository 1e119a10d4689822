/*
 * Paints the recent-files list. Header rows are marked by HeaderMarker in UserRole and get a
 * shaded band with the title in the name column. Record rows take the AppFileRecordItem from
 * UserRole and draw, per column, the icon with the elided name and star, the folder, the open
 * time, the size or the remove icon. hoverRow selects the row that gets the hover background, the
 * star and the remove icon. StarRect and RemoveRect depend only on the cell, font and name, and
 * Now() goes through the optional clock.
 */
#include "app/RecentFileDelegate.h"

#include "app/AppFileRecordItem.h"

#include <QIcon>
#include <QPainter>

namespace {
// The name text starts at NameLeft, to the right of the document icon drawn from left + 24 to left
// + 54. StarRoom reserves space after the name for the star.
const int NameLeft = 69;
const int NameRightGap = 8;
const int StarRoom = 28;
const int TextLeft = 8;
const int TextRightGap = 16;
const int IconSize = 20;
const QColor HeaderBackground(QStringLiteral("#FAFBFD"));
const QColor HeaderText(QStringLiteral("#556070"));
const QColor HoverBackground(QStringLiteral("#F6FAFF"));
const QColor RowLine(QStringLiteral("#EEF2F6"));
const QColor NameText(QStringLiteral("#323232"));
const QColor MissingText(QStringLiteral("#A0A6AE"));
const QColor DetailText(QStringLiteral("#888888"));

struct RowIcons
{
    QIcon document{QStringLiteral(":/res/zorvin/ofd_icon.svg")};
    QIcon starred{QStringLiteral(":/res/favorite.svg")};
    QIcon unstarred{QStringLiteral(":/res/favoriteSelect.svg")};
    QIcon remove{QStringLiteral(":/res/zorvin/tab_close.svg")};
};

// Loaded at first use and kept; painting happens on the GUI thread only.
const RowIcons &Icons()
{
    static const RowIcons icons;
    return icons;
}

bool IsHeader(const QModelIndex &index)
{
    return index.data(Qt::UserRole).toString() == QLatin1String(RecentFileDelegate::HeaderMarker);
}

QFont SizedFont(const QFont &base, int pointSize)
{
    QFont font(base);
    font.setPointSize(pointSize);
    return font;
}

int CentreY(const QRect &rect)
{
    // This is the integer midpoint; a row with top 0 and bottom 47 gives 23.
    return (rect.top() + rect.bottom()) / 2;
}
}

RecentFileDelegate::RecentFileDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QDateTime RecentFileDelegate::Now() const
{
    // Uses clock when it is set, and the current time otherwise.
    return clock ? clock() : QDateTime::currentDateTime();
}

QSize RecentFileDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // Width 0 leaves the width to the view; only the height differs between header rows and record
    // rows.
    return QSize(0, IsHeader(index) ? HeaderRowHeight : RecordRowHeight);
}

void RecentFileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (IsHeader(index))
        PaintHeaderRow(painter, option, index);
    else
        PaintRecordCell(painter, option, index);
}

void RecentFileDelegate::PaintHeaderRow(QPainter *painter, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    painter->save();
    painter->fillRect(option.rect, HeaderBackground);
    if (index.column() == Column_Name) {
        QFont font = SizedFont(option.font, 10);
        font.setWeight(QFont::Bold);
        painter->setFont(font);
        painter->setPen(HeaderText);
        painter->drawText(option.rect.adjusted(24, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
    }
    painter->restore();
}

void RecentFileDelegate::PaintRecordCell(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    const QVariant data = index.data(Qt::UserRole);
    // A cell with no record pointer, or with a null one, is left unpainted.
    if (!data.canConvert<QSharedPointer<AppFileRecordItem>>())
        return;
    const QSharedPointer<AppFileRecordItem> record = data.value<QSharedPointer<AppFileRecordItem>>();
    if (!record)
        return;
    painter->save();
    const QRect &r = option.rect;
    const bool hovered = index.row() == hoverRow;
    if (hovered)
        painter->fillRect(r, HoverBackground);
    painter->setPen(QPen(RowLine, 1));
    // Every record cell draws its own bottom line, so the line runs across all columns.
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    const int cy = CentreY(r);
    const QRect detailRect(QPoint(r.left() + TextLeft, r.top()), QPoint(r.right() - TextRightGap, r.bottom()));
    const QFont detailFont = SizedFont(option.font, 9);
    switch (index.column()) {
    case Column_Name: {
        // The two-point QRect is inclusive, so the icon box is 31 by 40 pixels and is centred on
        // the row's midline.
        Icons().document.paint(painter, QRect(QPoint(r.left() + 24, cy - 20), QPoint(r.left() + 54, cy + 19)),
                               Qt::AlignCenter, QIcon::Normal, QIcon::Off);
        const QFont font = SizedFont(option.font, 10);
        painter->setFont(font);
        // A file that has gone keeps its row, drawn pale.
        painter->setPen(record->IsMissing() ? MissingText : NameText);
        const QRect nameRect(QPoint(r.left() + NameLeft, r.top()), QPoint(r.right() - NameRightGap, r.bottom()));
        // The name is elided to leave StarRoom after it. For example, a cell from 0 to 299 gives
        // (299 − 8) − 69 − 28 = 194. qMax keeps a narrow cell from producing a negative width.
        const int width = (r.right() - NameRightGap) - (r.left() + NameLeft) - StarRoom;
        painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(record->FileName(), Qt::ElideRight, qMax(0, width)));
        // A starred file always shows its star; an unstarred one shows it only on hover.
        if (hovered || record->IsStarred()) {
            StarIcon(record->IsStarred()).paint(painter, StarRect(r, option.font, record->FileName()));
        }
        break;
    }
    case Column_Folder:
        painter->setFont(detailFont);
        painter->setPen(DetailText);
        painter->drawText(detailRect, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(record->FilePath(), Qt::ElideMiddle, detailRect.width()));
        break;
    case Column_OpenTime:
        painter->setFont(detailFont);
        painter->setPen(DetailText);
        painter->drawText(detailRect, Qt::AlignLeft | Qt::AlignVCenter, OpenTimeText(record->LastOpenTime(), Now()));
        break;
    case Column_Size:
        painter->setFont(detailFont);
        painter->setPen(DetailText);
        painter->drawText(detailRect, Qt::AlignLeft | Qt::AlignVCenter,
                          record->IsMissing() ? tr("文件不存在") : SizeText(record->FileSize()));
        break;
    case Column_Remove:
        if (hovered)
            Icons().remove.paint(painter, RemoveRect(r));
        break;
    default:
        break;
    }
    painter->restore();
}

const QIcon &RecentFileDelegate::StarIcon(bool starred)
{
    return starred ? Icons().starred : Icons().unstarred;
}

QRect RecentFileDelegate::StarRect(const QRect &cell, const QFont &font, const QString &fileName)
{
    QFont measure(font);
    measure.setPointSize(10);
    measure.setWeight(QFont::Normal);
    const QFontMetrics metrics(measure);
    // The room reserved here, right − left − 105, equals the width the name is elided to when
    // painting, so the star follows the drawn text. The star goes 9 pixels after the text but
    // never left of the name start and never past right − 27. For example, a cell from 0 to 299
    // with an advance of 100 gives min(max(272, 69), 178) = 178.
    const int room = qMax(0, cell.right() - (cell.left() + NameLeft) - 36);
    const int advance = metrics.horizontalAdvance(metrics.elidedText(fileName, Qt::ElideRight, room));
    const int x = qMin(qMax(cell.right() - 27, cell.left() + NameLeft), cell.left() + 78 + advance);
    return QRect(x, CentreY(cell) - 10, IconSize, IconSize);
}

QRect RecentFileDelegate::RemoveRect(const QRect &cell)
{
    const int cx = (cell.left() + cell.right()) / 2;
    const int cy = CentreY(cell);
    // The inclusive corners make a 20×20 box centred on the cell.
    return QRect(QPoint(cx - 10, cy - 10), QPoint(cx + 9, cy + 9));
}

QString RecentFileDelegate::SizeText(qint64 bytes)
{
    // Uses binary steps of 1024 with the units B, KB, MB and GB. For example, 1536 gives "1.5 KB"
    // and 3221225472 gives "3.00 GB". Values below 1024 are shown as whole bytes.
    const qint64 kib = 1024;
    if (bytes < kib)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < kib * kib)
        return QString::number(double(bytes) / kib, 'f', 1) + QStringLiteral(" KB");
    if (bytes < kib * kib * kib)
        return QString::number(double(bytes) / (kib * kib), 'f', 1) + QStringLiteral(" MB");
    return QString::number(double(bytes) / (kib * kib * kib), 'f', 2) + QStringLiteral(" GB");
}

QString RecentFileDelegate::OpenTimeText(const QDateTime &time, const QDateTime &now)
{
    // Shows the time for today, month and day for an earlier date in the same year, and the full
    // date otherwise.
    if (time.date() == now.date())
        return time.toString(QStringLiteral("HH:mm"));
    if (time.date().year() == now.date().year())
        return time.toString(QStringLiteral("MM-dd"));
    return time.toString(QStringLiteral("yyyy-MM-dd"));
}
