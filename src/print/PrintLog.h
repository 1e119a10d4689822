#ifndef PRINTLOG_H
#define PRINTLOG_H

#include <QLoggingCategory>

// The log category of print/ ("pelmora.print"): the message texts stay as they are, and
// QT_LOGGING_RULES selects or silences them by folder.
Q_DECLARE_LOGGING_CATEGORY(lcPrint)

#endif // PRINTLOG_H
