/*
 * Defines the lcEdit category that the edit code's warnings are logged under.
 */
#include "edit/EditLog.h"

Q_LOGGING_CATEGORY(lcEdit, "pelmora.edit")
