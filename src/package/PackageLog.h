#ifndef PACKAGELOG_H
#define PACKAGELOG_H

#include <QLoggingCategory>

// The log category of package/ ("pelmora.package").
Q_DECLARE_LOGGING_CATEGORY(lcPackage)

#endif // PACKAGELOG_H
