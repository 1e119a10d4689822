#ifndef WATERMARKLOG_H
#define WATERMARKLOG_H

#include <QLoggingCategory>

// The log category of watermark/ ("pelmora.watermark").
Q_DECLARE_LOGGING_CATEGORY(lcWatermark)

#endif // WATERMARKLOG_H
