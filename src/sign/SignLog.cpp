/*
 * Defines the log category that the header declares for sign/.
 */
#include "sign/SignLog.h"

Q_LOGGING_CATEGORY(lcSign, "pelmora.sign")
