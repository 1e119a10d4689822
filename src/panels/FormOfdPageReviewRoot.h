#ifndef FORMOFDPAGEREVIEWROOT_H
#define FORMOFDPAGEREVIEWROOT_H

#include <QWidget>

class QCheckBox;
class QLabel;

// The top row of the review list: "显示审阅" and the check box that shows the marks.
class FormOfdPageReviewRoot : public QWidget
{
    Q_OBJECT

public:
    FormOfdPageReviewRoot();

    // Sets the box without emitting signalShow.
    void SetChecked(bool value);
    QCheckBox *GetCheckBox() const { return checkBox; }

signals:
    void signalShow(bool isChecked);

private slots:
    void z_checkBox_clicked(bool isChecked);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *label = nullptr;
    QCheckBox *checkBox = nullptr;
};

#endif // FORMOFDPAGEREVIEWROOT_H
