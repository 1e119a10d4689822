#ifndef FORMRECENTOPEN_H
#define FORMRECENTOPEN_H

#include "app/AppFileRecordItem.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

class AppFileRecord;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableWidget;
class QVBoxLayout;
class RecentFileDelegate;

// The home page's list of recorded files: every record (the recent list) or the starred
// ones only, grouped by the day they were last opened. A click on a row opens the file,
// on its star toggles the star, on its cross removes the record after asking. The table
// is rebuilt only when the store changed and the panel is visible.
class FormRecentOpen : public QWidget
{
    Q_OBJECT

public:
    // Which records the panel lists.
    enum RecordType : int {
        RecordType_Recent = 0,
        RecordType_Starred = 1,
    };

    struct Form
    {
        QVBoxLayout *verticalLayout = nullptr;
        QTableWidget *tableWidgetRecent = nullptr;
        QHBoxLayout *horizontalLayoutClear = nullptr;
        QPushButton *btnClearRecent = nullptr;
        // Centred over the empty table.
        QLabel *labelEmpty = nullptr;
    };

    explicit FormRecentOpen(QWidget *parent = nullptr);
    ~FormRecentOpen() override;

    const Form *GetForm() const { return ui; }
    // The process-wide store unless another is given.
    void SetStore(AppFileRecord *store);
    // The local time that groups are formed against; the current time when empty.
    void SetClock(std::function<QDateTime()> clock);
    void SetRecordType(int type);
    int GetRecordType() const { return recordType; }
    // The home page names each list; the panel shows no title of its own.
    void SetTitle(const QString &title);
    void RefreshList();
    void InvalidateList();
    void ReloadList();
    int GetHoverRow() const { return hoverRow; }

    // "今天", "7天内", "1个月内" or "更早" for a record opened at time, seen at now.
    static QString GroupTitleOf(const QDateTime &time, const QDateTime &now);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void SetupUi();
    void SetupTable();
    void UpdateEmptyText();
    void AppendHeaderRow(const QString &title);
    void AppendRecordRow(const QSharedPointer<AppFileRecordItem> &record);
    QSharedPointer<AppFileRecordItem> RecordOfRow(int row) const;
    int RecordRowAt(const QPoint &point) const;
    void UpdateHoverAt(const QPoint &point);
    void UpdateHoverFromCursor();
    void SetHoverRow(int row, bool force);
    void RepaintRow(int row);
    bool HandleLeftButton(QEvent *event);
    void OnStarReleased(const QSharedPointer<AppFileRecordItem> &record, int row);
    void ConfirmRemoveRecord(const QSharedPointer<AppFileRecordItem> &record);
    void ConfirmClearList();
    QDateTime Now() const;

    Form *ui = nullptr;
    AppFileRecord *store = nullptr;
    std::function<QDateTime()> clock;
    int recordType = RecordType_Recent;
    int hoverRow = -1;
    RecentFileDelegate *delegate = nullptr;
    bool needsRefresh = true;
    qint64 lastRevision = -1;
};

#endif // FORMRECENTOPEN_H
