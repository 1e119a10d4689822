/*
 * Defines the creator's logging category for every file that includes CreatorLog.h.
 */
#include "creator/CreatorLog.h"

Q_LOGGING_CATEGORY(lcCreator, "pelmora.creator")
