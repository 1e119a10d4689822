#ifndef TEXTCODERECORD_H
#define TEXTCODERECORD_H

#include <QString>
#include <QVector>

// One "TextCode" as the stream reader of text objects collects it.
struct TextCodeRecord
{
    double X = 0;
    double Y = 0;
    QVector<double> DeltaX;
    QVector<double> DeltaY;
    QString Text;
};

#endif // TEXTCODERECORD_H
