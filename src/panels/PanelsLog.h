/*
 * Declares the lcPanels logging category for the panel code to log under.
 */
#ifndef PANELSLOG_H
#define PANELSLOG_H

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPanels)

#endif // PANELSLOG_H
