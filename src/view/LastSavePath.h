#ifndef LASTSAVEPATH_H
#define LASTSAVEPATH_H

#include <QString>

// The path of the last document saved anywhere in the process, empty at start and never
// reset; every save-as dialog proposes its folder. GUI thread only.
QString GetLastSavePath();
void SetLastSavePath(const QString &path);

#endif // LASTSAVEPATH_H
