#ifndef FORMCUSTOMDATAITEM_H
#define FORMCUSTOMDATAITEM_H

#include <QWidget>

class QLabel;
class QLineEdit;

// One row of a list page: a label and its read-only value.
class FormCustomDataItem : public QWidget
{
    Q_OBJECT

public:
    explicit FormCustomDataItem(QWidget *parent = nullptr);

    void SetData(const QString &label, const QString &value);
    int LabelWidth() const;
    void SetLabelWidth(int width);
    QString GetLabel() const;
    QString GetValue() const;

private:
    QLabel *labelName = nullptr;
    QLineEdit *lineEditValue = nullptr;
};

#endif // FORMCUSTOMDATAITEM_H
