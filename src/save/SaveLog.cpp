/*
 * Defines the lcSave category that SaveLog.h declares.
 */
#include "save/SaveLog.h"

Q_LOGGING_CATEGORY(lcSave, "pelmora.save")
