#ifndef ORGANISELOG_H
#define ORGANISELOG_H

#include <QLoggingCategory>

// The log category of organise/ ("pelmora.organise").
Q_DECLARE_LOGGING_CATEGORY(lcOrganise)

#endif // ORGANISELOG_H
