#ifndef EDITLOG_H
#define EDITLOG_H

#include <QLoggingCategory>

// The log category of edit/ ("pelmora.edit"): the message texts stay as they are, and
// QT_LOGGING_RULES selects or silences them by folder.
Q_DECLARE_LOGGING_CATEGORY(lcEdit)

#endif // EDITLOG_H
