#ifndef FONTSLOG_H
#define FONTSLOG_H

#include <QLoggingCategory>

// The log category of fonts/ ("pelmora.fonts"): the message texts stay as they are, and
// QT_LOGGING_RULES selects or silences them by folder.
Q_DECLARE_LOGGING_CATEGORY(lcFonts)

#endif // FONTSLOG_H
