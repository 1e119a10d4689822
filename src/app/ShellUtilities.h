#ifndef SHELLUTILITIES_H
#define SHELLUTILITIES_H

#include <QString>

// Small helpers of the user interface.

// Registers the shell's icons, theme and home-page pictures, which sit in the static
// library where nothing else would pull them in; once per process.
void InitShellResources();
// folder/name when no entry of the folder has that name, else the first free
// "base(n).suffix"; empty when all numbers up to maxNumber are taken.
constexpr int MaxUniqueFileNumber = 9999;
QString UniqueFilePath(const QString &folder, const QString &fileName, int maxNumber = MaxUniqueFileNumber);

#endif // SHELLUTILITIES_H
