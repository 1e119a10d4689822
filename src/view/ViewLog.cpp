/*
 * Defines the view log category that ViewLog.h declares.
 */
#include "view/ViewLog.h"

Q_LOGGING_CATEGORY(lcView, "pelmora.view")
