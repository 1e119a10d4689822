#ifndef FORMDOCSAFE_H
#define FORMDOCSAFE_H

#include <QSharedPointer>
#include <QWidget>

class OfdFileManageBase;
class OfdPermissionRecord;
class QComboBox;
class QLabel;
class QPushButton;

// The security page of the properties dialog: a summary of the document's permissions and
// the way to change or clear them, behind the permission password when one is stored.
class FormDocSafe : public QWidget
{
    Q_OBJECT

public:
    // Entries of the security mode box.
    enum SecurityMode : int {
        SecurityMode_None = 0,
        SecurityMode_Password = 1,
    };

    struct Form
    {
        QComboBox *comboBox = nullptr;
        QPushButton *pushButtonChangeSet = nullptr;
        QLabel *labelSignature = nullptr;
        QLabel *labelWatermark = nullptr;
        QLabel *labelPrintable = nullptr;
        QLabel *labelExport = nullptr;
        QLabel *labelAnnot = nullptr;
        QLabel *labelEdit = nullptr;
        QLabel *labelCustomData = nullptr;
        QLabel *labelData = nullptr;
    };

    explicit FormDocSafe(QWidget *parent = nullptr);
    ~FormDocSafe() override;

    const Form *GetForm() const { return ui; }
    void SetFileManage(const QSharedPointer<OfdFileManageBase> &document);
    void ShowPermissions();
    // Every right allowed, no limits, no password.
    void ResetPermissions();

    // True until the permission password was confirmed once on this page.
    bool needVerify = true;

signals:
    // The current permission record was changed; it still has to reach the package.
    void SignalPermissionsChanged(FormDocSafe *sender);

public slots:
    void OnSecurityModeChanged(const QString &text);
    void on_pushButtonChangeSet_clicked();

private:
    void SetupUi();
    QLabel *AddSummaryRow(class QVBoxLayout *layout, const char *layoutName, const char *captionName,
                          const QString &caption, const char *valueName);
    // False when the user did not confirm the stored permission password.
    bool VerifyPassword(const QString &storedKey);
    void ShowSecurityMode(const QSharedPointer<OfdPermissionRecord> &record);
    void ChangeSettings();
    void ClearSettings();

    Form *ui = nullptr;
    QSharedPointer<OfdFileManageBase> document;
};

#endif // FORMDOCSAFE_H
