#ifndef REVIEWROWINFO_H
#define REVIEWROWINFO_H

#include <QString>

// One review mark as the review list shows it.
struct ReviewRowInfo
{
    int annotId = 0;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    QString caption;
};

#endif // REVIEWROWINFO_H
