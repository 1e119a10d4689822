#ifndef FORMDROPLINE_H
#define FORMDROPLINE_H

#include <QWidget>

// The red vertical line beside a page card that marks where a dragged page will land.
class FormDropLine : public QWidget
{
    Q_OBJECT

public:
    explicit FormDropLine(QWidget *parent = nullptr);
};

#endif // FORMDROPLINE_H
