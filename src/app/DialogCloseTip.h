#ifndef DIALOGCLOSETIP_H
#define DIALOGCLOSETIP_H

#include <QDialog>

#include <functional>

class FramelessHelper;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The save-before-closing question. Its answer is read from the two flags after exec()
// returns; "不保存(N)" and the close button set neither. One dialog per question.
class DialogCloseTip : public QDialog
{
    Q_OBJECT

public:
    // The widgets of the form, named as the style sheet selects them.
    struct Form
    {
        QVBoxLayout *verticalLayoutRoot = nullptr;
        QFrame *dialogBg = nullptr;
        QVBoxLayout *verticalLayout = nullptr;
        QHBoxLayout *horizontalLayoutTop = nullptr;
        QLabel *label_2 = nullptr;
        QLabel *labelTitle = nullptr;
        QPushButton *pushButtonClose = nullptr;
        QVBoxLayout *verticalLayoutContent = nullptr;
        QLabel *labelTip = nullptr;
        QLabel *labelFileName = nullptr;
        QHBoxLayout *horizontalLayoutBottom = nullptr;
        QPushButton *pushButtonSave = nullptr;
        QPushButton *pushButtonNotSave = nullptr;
        QPushButton *btnCancel = nullptr;
    };

    // What the user answered.
    enum Answer : int {
        Answer_Cancel = 0,
        Answer_Save = 1,
        // "不保存(N)" or the close button.
        Answer_Discard = 2,
    };
    // Answers Ask in place of the dialog; an empty function brings the dialog back.
    using AskHook = std::function<Answer(const QString &fileName, const QString &tipText)>;
    static void SetAskHook(const AskHook &hook);
    // Asks once, modally; an empty tipText keeps the standard tip.
    static Answer Ask(QWidget *parent, const QString &fileName, const QString &tipText);

    explicit DialogCloseTip(QWidget *parent = nullptr);
    ~DialogCloseTip() override;

    const Form *GetForm() const { return ui; }
    void SetFileName(const QString &name);
    void SetTipText(const QString &text);
    bool IsCancelled() const { return cancelled; }
    bool IsSaveChosen() const { return saveChosen; }

protected:
    // Escape and Return answer nothing: the user picks a button.
    void keyPressEvent(QKeyEvent *event) override;
    // The same for a focused button, which would take Return as a click.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetupUi();
    void BuildTopRow();
    void BuildContent();
    void BuildButtons();

    Form *ui = nullptr;
    bool cancelled = false;
    bool saveChosen = false;
    FramelessHelper *frameless = nullptr;
};

#endif // DIALOGCLOSETIP_H
