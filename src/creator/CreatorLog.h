#ifndef CREATORLOG_H
#define CREATORLOG_H

#include <QLoggingCategory>

// The log category of creator/ ("pelmora.creator").
Q_DECLARE_LOGGING_CATEGORY(lcCreator)

#endif // CREATORLOG_H
