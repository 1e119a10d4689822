#ifndef SAVELOG_H
#define SAVELOG_H

#include <QLoggingCategory>

// The log category of save/ ("pelmora.save").
Q_DECLARE_LOGGING_CATEGORY(lcSave)

#endif // SAVELOG_H
