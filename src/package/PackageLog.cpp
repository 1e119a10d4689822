/*
 * Defines the package log category that the writer classes log to.
 */
#include "package/PackageLog.h"

Q_LOGGING_CATEGORY(lcPackage, "pelmora.package")
