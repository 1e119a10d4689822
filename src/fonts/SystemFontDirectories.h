#ifndef SYSTEMFONTDIRECTORIES_H
#define SYSTEMFONTDIRECTORIES_H

#include "fonts/SystemFontFile.h"

#include <QSharedPointer>
#include <QStringList>

// The process-wide index of installed font files. Its one scan runs inside the build of
// the font family index (which receives every face) on whichever thread needs it first;
// lookups wait for that build.

// Replaces the system font folders; for tests, before anything scans.
void SetSystemFontDirectories(const QStringList &directories);
// The injected folders, or the system ones.
QStringList SystemFontDirectories();
// Runs the scan once per process on the calling thread; later calls return at once.
// Called by the font family index while it builds.
void ScanSystemFontDirectories();
// File path of the first installed face carrying the family with a fitting style
// (an empty style asks for the regular one); empty when none.
QString FindSystemFontFile(const QString &family, const QString &style);
// That face, with its index in a collection; null when none.
QSharedPointer<SystemFontFile> FindSystemFontFace(const QString &family, const QString &style);

#endif // SYSTEMFONTDIRECTORIES_H
