#ifndef DIALOGVERIFYKEY_H
#define DIALOGVERIFYKEY_H

#include <QDialog>

class FramelessHelper;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// Asks for the permission password before the permission settings may change. Accepts only
// when the typed text equals the stored password; errors show in red inside the prompt.
class DialogVerifyKey : public QDialog
{
    Q_OBJECT

public:
    struct Form
    {
        QVBoxLayout *verticalLayoutRoot = nullptr;
        QFrame *dialogBg = nullptr;
        QVBoxLayout *verticalLayout = nullptr;
        QHBoxLayout *horizontalLayoutTop = nullptr;
        QLabel *labelTitle = nullptr;
        QPushButton *pushButtonClose = nullptr;
        QVBoxLayout *verticalLayoutContent = nullptr;
        QLabel *labelDesc = nullptr;
        QHBoxLayout *horizontalLayoutPwd = nullptr;
        QLineEdit *lineEditPwd1 = nullptr;
        QLabel *labelTip = nullptr;
        QHBoxLayout *horizontalLayoutBottom = nullptr;
        QPushButton *pushButtonOk = nullptr;
    };

    explicit DialogVerifyKey(QWidget *parent = nullptr);
    ~DialogVerifyKey() override;

    const Form *GetForm() const { return ui; }

    // The stored password in its encrypted form; set before exec().
    QString storedKey;

private:
    void SetupUi();
    void OnOkClicked();

    Form *ui = nullptr;
    FramelessHelper *frameless = nullptr;
};

#endif // DIALOGVERIFYKEY_H
