#ifndef RECENTFILEDELEGATE_H
#define RECENTFILEDELEGATE_H

#include <QDateTime>
#include <QIcon>
#include <QStyledItemDelegate>

#include <functional>

// Paints the rows of the recent and starred files panel: group titles, and per record its
// icon and name with the star, folder path, open time, size and the remove cross. The
// hover highlight is painted here, not by the style sheet, so a mouse move repaints only
// the rows it leaves and enters.
class RecentFileDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The columns of a record row.
    enum Column : int {
        Column_Name = 0,
        Column_Folder = 1,
        Column_OpenTime = 2,
        Column_Size = 3,
        Column_Remove = 4,
    };

    static constexpr int HeaderRowHeight = 40;
    static constexpr int RecordRowHeight = 64;
    static constexpr const char *HeaderMarker = "Header";

    explicit RecentFileDelegate(QObject *parent = nullptr);

    void SetHoverRow(int row) { hoverRow = row; }
    int GetHoverRow() const { return hoverRow; }
    // The local time that dates are shown against; the current time when empty.
    void SetClock(std::function<QDateTime()> clock) { this->clock = std::move(clock); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where the star of a name cell stands: 9 pixels after the drawn name, kept inside the cell.
    static QRect StarRect(const QRect &cell, const QFont &font, const QString &fileName);
    // The remove cross, centred in its cell.
    static QRect RemoveRect(const QRect &cell);
    // The filled blue star of a starred record, else the grey outline; loaded once.
    static const QIcon &StarIcon(bool starred);
    // "1023 B", "1.0 KB", "1.5 MB", "5.00 GB".
    static QString SizeText(qint64 bytes);
    // Hours and minutes today, month and day this year, else the full date.
    static QString OpenTimeText(const QDateTime &time, const QDateTime &now);

private:
    void PaintHeaderRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void PaintRecordCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    QDateTime Now() const;

    int hoverRow = -1;
    std::function<QDateTime()> clock;
};

#endif // RECENTFILEDELEGATE_H
