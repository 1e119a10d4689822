#ifndef DIALOGOFDENCRYPT_H
#define DIALOGOFDENCRYPT_H

#include <QDialog>

class FramelessHelper;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QValidator;

// The document password dialog: sets a new password (typed twice), removes the current one
// (typed twice) or verifies it when a protected document is opened. Input errors are shown
// in red inside the dialog, which then stays open.
class DialogOfdEncrypt : public QDialog
{
    Q_OBJECT

public:
    enum Mode : int {
        Mode_Set = 0,
        Mode_Remove = 1,
        Mode_Verify = 2,
    };

    // The widgets, named as the style sheet selects them.
    struct Form
    {
        QVBoxLayout *verticalLayoutRoot = nullptr;
        QFrame *dialogBg = nullptr;
        QVBoxLayout *verticalLayout = nullptr;
        QHBoxLayout *horizontalLayoutTop = nullptr;
        QLabel *labelTitle = nullptr;
        QPushButton *pushButtonClose = nullptr;
        QVBoxLayout *verticalLayoutContent = nullptr;
        QHBoxLayout *horizontalLayoutPwd1 = nullptr;
        QLabel *label_pwd1 = nullptr;
        QLineEdit *lineEditPwd1 = nullptr;
        QHBoxLayout *horizontalLayoutPwd2 = nullptr;
        QLabel *label_pwd2 = nullptr;
        QLineEdit *lineEditPwd2 = nullptr;
        QLabel *labelTip = nullptr;
        QLabel *labelNotice = nullptr;
        QHBoxLayout *horizontalLayoutBottom = nullptr;
        QPushButton *pushButtonCancel = nullptr;
        QPushButton *pushButtonOk = nullptr;
    };

    // The style sheet shared with the permission password prompt.
    static QString PasswordStyleSheet();
    // Letters and digits only, at most 16 of them; owned by the parent.
    static QValidator *MakePasswordValidator(QObject *parent);
    static constexpr int PasswordMaxLength = 16;

    DialogOfdEncrypt(QWidget *parent, int mode, const QString &digest);
    ~DialogOfdEncrypt() override;

    // The digest of the first field's text; read after exec() accepted.
    QString GetPasswordDigest() const;
    const Form *GetForm() const { return ui; }

private:
    void SetupUi();
    void BuildTopRow();
    void BuildContent();
    void BuildButtons();
    void ApplyMode();
    void OnOkClicked();
    void Refuse(const QString &text, QLineEdit *focus);

    Form *ui = nullptr;
    int _mode = Mode_Set;
    QString _digest;
    FramelessHelper *frameless = nullptr;
};

#endif // DIALOGOFDENCRYPT_H
