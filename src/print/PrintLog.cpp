/*
 * Defines the lcPrint log category that the print code writes to.
 */
#include "print/PrintLog.h"

Q_LOGGING_CATEGORY(lcPrint, "pelmora.print")
