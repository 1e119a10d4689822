#ifndef UPDATENOTIFYBAR_H
#define UPDATENOTIFYBAR_H

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;

// What an update offers: its version, its package size and whether it must be installed.
struct UpdateOffer
{
    QString version;
    qint64 fileSize = 0;
    bool forceUpdate = false;
};

// The hidden banner below the title row through which the update service shows an
// available update, its download, a package ready to install or a failure.
class UpdateNotifyBar : public QWidget
{
    Q_OBJECT

public:
    explicit UpdateNotifyBar(QWidget *parent = nullptr);

    void ShowUpdateAvailable(const UpdateOffer &offer);
    void ShowDownloadProgress(int percent, qint64 received, qint64 total);
    void ShowReadyToInstall();
    void ShowError(const QString &message);
    void HideBar();
    static QString FormatSize(qint64 bytes);

    QLabel *GetMessageLabel() const { return messageLabel; }
    QPushButton *GetActionButton() const { return actionButton; }
    QPushButton *GetCloseButton() const { return closeButton; }
    QProgressBar *GetProgressBar() const { return progressBar; }

signals:
    void sigDownloadClicked();
    void sigInstallClicked();
    void sigDismissClicked();

private:
    void SetAction(const QString &text, const QString &action, bool installStyle);
    void ShowFace(bool progress);
    void OnActionClicked();
    void OnCloseClicked();

    QHBoxLayout *layout = nullptr;
    QLabel *iconLabel = nullptr;
    QLabel *messageLabel = nullptr;
    QPushButton *actionButton = nullptr;
    QPushButton *closeButton = nullptr;
    QProgressBar *progressBar = nullptr;
};

#endif // UPDATENOTIFYBAR_H
