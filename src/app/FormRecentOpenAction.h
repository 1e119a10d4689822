#ifndef FORMRECENTOPENACTION_H
#define FORMRECENTOPENACTION_H

#include "app/AppFileRecordItem.h"

#include <QWidget>

class QPushButton;

// A bar with a star and a remove button for one record; the buttons start hidden.
class FormRecentOpenAction : public QWidget
{
    Q_OBJECT

public:
    explicit FormRecentOpenAction(QWidget *parent = nullptr);

    void SetRecord(const QSharedPointer<AppFileRecordItem> &record);
    void UpdateFavoriteIcon();
    void ShowButtons();
    void HideButtons();
    QPushButton *GetFavoriteButton() const { return btnFavorite; }
    QPushButton *GetRemoveButton() const { return btnRemove; }

signals:
    void signalRemoveItem();
    void signalFavoriteChanged(QSharedPointer<AppFileRecordItem> item);

private:
    void OnFavoriteClicked();

    QPushButton *btnFavorite = nullptr;
    QPushButton *btnRemove = nullptr;
    QSharedPointer<AppFileRecordItem> record;
};

#endif // FORMRECENTOPENACTION_H
