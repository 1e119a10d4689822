#ifndef EDITLOG_H
#define EDITLOG_H

#include <QLoggingCategory>

// The log category of edit/ ("pelmora.edit").
Q_DECLARE_LOGGING_CATEGORY(lcEdit)

#endif // EDITLOG_H
