/*
 * Defines the services log category that the header declares.
 */
#include "services/ServicesLog.h"

Q_LOGGING_CATEGORY(lcServices, "pelmora.services")
