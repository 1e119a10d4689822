/*
 * Defines the logging category that the header declares for security code.
 */
#include "security/SecurityLog.h"

Q_LOGGING_CATEGORY(lcSecurity, "pelmora.security")
