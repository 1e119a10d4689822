#ifndef LASTSAVEPATH_H
#define LASTSAVEPATH_H

#include <QString>

// The path of the last document saved anywhere in the process, empty at start and never
// reset; every save-as dialog proposes its folder. GUI thread only.
QString GetLastSavePath();
void SetLastSavePath(const QString &path);
// The name a save-as dialog proposes for a copy of the document: its base name with "_副本"
// in the folder of lastPath, or beside the document while nothing was saved yet. No suffix.
QString MakeCopyFileName(const QString &lastPath, const QString &documentPath);

#endif // LASTSAVEPATH_H
