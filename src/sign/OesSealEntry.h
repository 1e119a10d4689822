#ifndef OESSEALENTRY_H
#define OESSEALENTRY_H

#include <QString>

// One seal of a seal driver's list: the identifier it is fetched and signed by, and its name.
struct OesSealEntry
{
    QString Id;
    QString Name;
};

#endif // OESSEALENTRY_H
