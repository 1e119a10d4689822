#ifndef FORMSEALLOGIN_H
#define FORMSEALLOGIN_H

#include <QDialog>
#include <QString>

class OfdSignBase;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the password of the seal service before signing. It only collects the text; the
// caller logs in with it and shows a new dialog when the login is refused.
class FormSealLogin : public QDialog
{
    Q_OBJECT

public:
    // The widgets of the form, named as the style sheet selects them.
    struct Form
    {
        QLabel *labelTitle = nullptr;
        QPushButton *pushButtonClose = nullptr;
        QLabel *label = nullptr;
        QLineEdit *lineEditPassword = nullptr;
        QPushButton *pushButtonCancel = nullptr;
        QPushButton *pushButtonOk = nullptr;
    };

    explicit FormSealLogin(QWidget *parent = nullptr);
    ~FormSealLogin() override;

    // The typed password without surrounding white space; empty when nothing was typed.
    QString GetPassword() const;

    // Asks with a new dialog each round until the back-end accepts the password (true, the
    // password in password) or the user cancels (false, password unchanged). A refusal shows
    // the back-end's reason through the notifier first.
    static bool LoginUntilAccepted(OfdSignBase &backend, QString &password);

private:
    void SetupUi();
    void OnCloseClicked();
    void OnCancelClicked();
    void OnLoginClicked();

    Form *ui = nullptr;
};

#endif // FORMSEALLOGIN_H
