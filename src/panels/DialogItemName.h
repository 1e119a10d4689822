#ifndef DIALOGITEMNAME_H
#define DIALOGITEMNAME_H

#include <QDialog>

class QLineEdit;
class QWidget;

// Asks for the name of a new custom-tag node and, unless hidden, the page it refers to.
// The values are set only by a confirmation that passes every check.
class DialogItemName : public QDialog
{
    Q_OBJECT

public:
    explicit DialogItemName(QWidget *parent = nullptr);

    void HidePageRow();
    QString GetName() const { return nodeName; }
    QString GetPage() const { return pageText; }
    QLineEdit *GetNameEdit() const { return lineEdit; }
    QLineEdit *GetPageEdit() const { return lineEditPage; }

private slots:
    void on_pushButton_clicked();

private:
    QLineEdit *lineEdit = nullptr;
    QLineEdit *lineEditPage = nullptr;
    QWidget *widgetPage = nullptr;
    QString nodeName;
    QString pageText;
};

#endif // DIALOGITEMNAME_H
