#ifndef SIGNLOG_H
#define SIGNLOG_H

#include <QLoggingCategory>

// The log category of sign/ ("pelmora.sign"): the message texts stay as they are, and
// QT_LOGGING_RULES selects or silences them by folder.
Q_DECLARE_LOGGING_CATEGORY(lcSign)

#endif // SIGNLOG_H
