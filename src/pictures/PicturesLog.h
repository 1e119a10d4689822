#ifndef PICTURESLOG_H
#define PICTURESLOG_H

#include <QLoggingCategory>

// The log category of pictures/ ("pelmora.pictures").
Q_DECLARE_LOGGING_CATEGORY(lcPictures)

#endif // PICTURESLOG_H
