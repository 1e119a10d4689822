/*
 * Defines the watermark logging category, which the header declares.
 */
#include "watermark/WatermarkLog.h"

Q_LOGGING_CATEGORY(lcWatermark, "pelmora.watermark")
