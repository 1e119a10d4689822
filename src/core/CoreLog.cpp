/*
 * Defines the core/ log category that CoreLog.h declares.
 */
#include "core/CoreLog.h"

Q_LOGGING_CATEGORY(lcCore, "pelmora.core")
