#ifndef SERVICESLOG_H
#define SERVICESLOG_H

#include <QLoggingCategory>

// The log category of services/ ("pelmora.services").
Q_DECLARE_LOGGING_CATEGORY(lcServices)

#endif // SERVICESLOG_H
