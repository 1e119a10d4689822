/*
 * Defines the logging category that the header declares.
 */
#include "docwindow/DocwindowLog.h"

Q_LOGGING_CATEGORY(lcDocwindow, "pelmora.docwindow")
