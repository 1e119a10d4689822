#ifndef FORMDROPLINE_H
#define FORMDROPLINE_H

#include <QWidget>

// The red line beside a card where a dragged page will land.
class FormDropLine : public QWidget
{
    Q_OBJECT

public:
    explicit FormDropLine(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

#endif // FORMDROPLINE_H
