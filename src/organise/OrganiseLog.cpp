/*
 * Defines the lcOrganise logging category under the name pelmora.organise.
 */
#include "organise/OrganiseLog.h"

Q_LOGGING_CATEGORY(lcOrganise, "pelmora.organise")
