#ifndef CORELOG_H
#define CORELOG_H

#include <QLoggingCategory>

// The log category of core/ ("pelmora.core"): the message texts stay as they are, and
// QT_LOGGING_RULES selects or silences them by folder.
Q_DECLARE_LOGGING_CATEGORY(lcCore)

#endif // CORELOG_H
