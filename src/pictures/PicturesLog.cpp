#include "pictures/PicturesLog.h"

// Defines the log category declared in the header.
Q_LOGGING_CATEGORY(lcPictures, "pelmora.pictures")
