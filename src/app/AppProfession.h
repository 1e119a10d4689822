#ifndef APPPROFESSION_H
#define APPPROFESSION_H

#include <QDialog>

class QTextEdit;

// The notices of the open-source libraries the program uses, shown read-only: keys neither
// select nor copy the text.
class AppProfession : public QDialog
{
    Q_OBJECT

public:
    explicit AppProfession(QWidget *parent = nullptr);

    // The notices as rich text.
    static QString NoticesHtml();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildForm();

    QTextEdit *textEdit = nullptr;
};

#endif // APPPROFESSION_H
