#ifndef MYEDITLABEL_H
#define MYEDITLABEL_H

#include <QWidget>

class QLabel;
class QLineEdit;
class QStackedWidget;

// A label that turns into a line edit on double-click and back on Return, Enter,
// Escape or leaving the field.
class MyEditLabel : public QWidget
{
    Q_OBJECT

public:
    explicit MyEditLabel(QWidget *parent = nullptr);

    void SetText(const QString &text);
    QString GetText() const;
    void SetSelected(bool selected);
    bool IsEditing() const;
    QLineEdit *GetLineEdit() const { return lineEdit; }
    QLabel *GetLabel() const { return label; }

signals:
    // The field closed with a text other than the one it opened with.
    void SignalTextEdited(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void InitWidgets();
    void ShowLabel();

    QStackedWidget *stack = nullptr;
    QLabel *label = nullptr;
    QLineEdit *lineEdit = nullptr;
    QString textBeforeEdit;
};

#endif // MYEDITLABEL_H
