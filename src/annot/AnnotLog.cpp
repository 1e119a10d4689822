/*
 * Defines the lcAnnot logging category that annot/ code logs through.
 */
#include "annot/AnnotLog.h"

Q_LOGGING_CATEGORY(lcAnnot, "pelmora.annot")
