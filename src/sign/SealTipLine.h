#ifndef SEALTIPLINE_H
#define SEALTIPLINE_H

#include <QColor>
#include <QString>

// One row of a seal tip: a label and its value, each in its own colour.
class SealTipLine
{
public:
    QString label;
    QColor labelColor = Qt::black;
    QString value;
    QColor valueColor = Qt::black;
};

#endif // SEALTIPLINE_H
