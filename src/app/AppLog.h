#ifndef APPLOG_H
#define APPLOG_H

#include <QLoggingCategory>

// The log category of app/ ("pelmora.app"): the message texts stay as they are, and
// QT_LOGGING_RULES selects or silences them by folder.
Q_DECLARE_LOGGING_CATEGORY(lcApp)

#endif // APPLOG_H
