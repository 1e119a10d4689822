#ifndef DOCWINDOWLOG_H
#define DOCWINDOWLOG_H

#include <QLoggingCategory>

// The log category of docwindow/ ("pelmora.docwindow"): the message texts stay as they are, and
// QT_LOGGING_RULES selects or silences them by folder.
Q_DECLARE_LOGGING_CATEGORY(lcDocwindow)

#endif // DOCWINDOWLOG_H
