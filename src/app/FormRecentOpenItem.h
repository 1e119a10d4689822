#ifndef FORMRECENTOPENITEM_H
#define FORMRECENTOPENITEM_H

#include "app/AppFileRecordItem.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// A card of one recorded file: logo, name with a star button shown while hovered,
// folder, modification date and size. The star changes the store at once.
class FormRecentOpenItem : public QWidget
{
    Q_OBJECT

public:
    struct Form
    {
        QHBoxLayout *horizontalLayout = nullptr;
        QLabel *labelFileLogo = nullptr;
        QVBoxLayout *verticalLayout = nullptr;
        QHBoxLayout *nameLayout = nullptr;
        QLabel *labelFileName = nullptr;
        QPushButton *pushButtonFavorite = nullptr;
        QLabel *labelLocation = nullptr;
        QLabel *labelOpenTime = nullptr;
        QLabel *labelFileSize = nullptr;
    };

    explicit FormRecentOpenItem(QWidget *parent = nullptr);
    ~FormRecentOpenItem() override;

    const Form *GetForm() const { return ui; }
    void SetRecord(const QSharedPointer<AppFileRecordItem> &record);
    QSharedPointer<AppFileRecordItem> Record() const { return record; }
    void UpdateView();
    void SetFavoriteIcon(bool starred);

    // "1023 B", "1024.0 KB", "1.0 MB"; megabytes are the largest unit.
    static QString CardSizeText(qint64 bytes);

signals:
    void signalRemoveItem(FormRecentOpenItem *sender);
    void signalFavoriteChanged(FormRecentOpenItem *sender);
    void signalItemClicked(FormRecentOpenItem *sender);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void SetupUi();
    void OnFavoriteClicked();

    Form *ui = nullptr;
    QSharedPointer<AppFileRecordItem> record;
};

#endif // FORMRECENTOPENITEM_H
