#ifndef ANNOTLOG_H
#define ANNOTLOG_H

#include <QLoggingCategory>

// The log category of annot/ ("pelmora.annot"): the message texts stay as they are, and
// QT_LOGGING_RULES selects or silences them by folder.
Q_DECLARE_LOGGING_CATEGORY(lcAnnot)

#endif // ANNOTLOG_H
