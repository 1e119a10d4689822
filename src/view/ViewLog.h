#ifndef VIEWLOG_H
#define VIEWLOG_H

#include <QLoggingCategory>

// The log category of view/ ("pelmora.view"): the message texts stay as they are, and
// QT_LOGGING_RULES selects or silences them by folder.
Q_DECLARE_LOGGING_CATEGORY(lcView)

#endif // VIEWLOG_H
