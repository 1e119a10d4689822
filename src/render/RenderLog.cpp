/*
 * Defines the lcRender logging category that render code logs through.
 */
#include "render/RenderLog.h"

Q_LOGGING_CATEGORY(lcRender, "pelmora.render")
