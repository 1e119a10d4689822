/*
 * Defines the lcFonts category that the header declares.
 */
#include "fonts/FontsLog.h"

Q_LOGGING_CATEGORY(lcFonts, "pelmora.fonts")
