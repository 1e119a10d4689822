#ifndef MODELLOG_H
#define MODELLOG_H

#include <QLoggingCategory>

// The log category of model/ ("pelmora.model"): the message texts stay as they are, and
// QT_LOGGING_RULES selects or silences them by folder.
Q_DECLARE_LOGGING_CATEGORY(lcModel)

#endif // MODELLOG_H
