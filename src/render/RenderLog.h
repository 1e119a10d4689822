#ifndef RENDERLOG_H
#define RENDERLOG_H

#include <QLoggingCategory>

// The log category of render/ ("pelmora.render"): the message texts stay as they are, and
// QT_LOGGING_RULES selects or silences them by folder.
Q_DECLARE_LOGGING_CATEGORY(lcRender)

#endif // RENDERLOG_H
