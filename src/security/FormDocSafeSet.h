#ifndef FORMDOCSAFESET_H
#define FORMDOCSAFESET_H

#include <QDialog>
#include <QSharedPointer>

class FramelessHelper;
class OfdFileManageBase;
struct OfdPermissionRecord;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The permission settings: an optional permission password and the restriction of printing,
// exporting and the period of validity, read from and written to the document's current
// permission record. A ticked restriction box means the operation is restricted.
class FormDocSafeSet : public QDialog
{
    Q_OBJECT

public:
    struct Form
    {
        QWidget *widgetTitle = nullptr;
        QHBoxLayout *horizontalLayout_2 = nullptr;
        QLabel *label = nullptr;
        QPushButton *pushButtonClose = nullptr;
        QGroupBox *groupBox = nullptr;
        QCheckBox *checkBoxSetKey = nullptr;
        QWidget *layoutWidget1 = nullptr;
        QLabel *label_pwd1 = nullptr;
        QLineEdit *lineEditPwd1 = nullptr;
        QWidget *layoutWidget3 = nullptr;
        QLabel *label_pwd2 = nullptr;
        QLineEdit *lineEditPwd2 = nullptr;
        QWidget *layoutWidget4 = nullptr;
        QLabel *label_pwd2_3 = nullptr;
        QCheckBox *checkBoxAll = nullptr;
        QWidget *layoutWidget5 = nullptr;
        QCheckBox *checkBoxPrint = nullptr;
        QCheckBox *checkBoxExport = nullptr;
        QCheckBox *checkBoxDate = nullptr;
        QDateEdit *dateEditStart = nullptr;
        QLabel *label_2 = nullptr;
        QDateEdit *dateEditEnd = nullptr;
        QLabel *labelTip = nullptr;
        QWidget *layoutWidget_2 = nullptr;
        QPushButton *pushButtonCancel = nullptr;
        QPushButton *pushButtonOk = nullptr;
    };

    explicit FormDocSafeSet(QWidget *parent = nullptr);
    ~FormDocSafeSet() override;

    const Form *GetForm() const { return ui; }
    // Fills the dialog from the current permission record.
    void LoadPermissions();
    // Checks the input and writes the record; false (with its message shown) when it did not.
    bool ApplySettings();

    QSharedPointer<OfdFileManageBase> fileManage;

private slots:
    void on_checkBoxSetKey_stateChanged(int state);
    void on_checkBoxAll_stateChanged(int state);

private:
    void SetupUi();
    void BuildPasswordRows();
    void BuildRestrictionRows();
    void BuildBottomRow();
    QSharedPointer<OfdPermissionRecord> CurrentRecord() const;
    // The password text to store; false when the box is ticked and it cannot be encrypted.
    bool StoredPassword(const OfdPermissionRecord &record, QString *text) const;
    void Refuse(const QString &text, QWidget *focus);

    Form *ui = nullptr;
    FramelessHelper *frameless = nullptr;
};

#endif // FORMDOCSAFESET_H
