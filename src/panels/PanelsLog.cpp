/*
 * Defines the logging category used by the panels' qCDebug and qCWarning calls.
 */
#include "panels/PanelsLog.h"

Q_LOGGING_CATEGORY(lcPanels, "pelmora.panels")
