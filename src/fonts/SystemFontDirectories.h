#ifndef SYSTEMFONTDIRECTORIES_H
#define SYSTEMFONTDIRECTORIES_H

#include "fonts/SystemFontFile.h"

#include <QSharedPointer>
#include <QStringList>

#include <memory>

class ScannedFontIndex;

// The process-wide index of installed font files. It takes the faces of the one folder
// walk of the process, which the system font resolver shares, inside the build of the font
// family index (which receives every face); lookups wait for that build.

// Replaces the system font folders; for tests, before anything scans.
void SetSystemFontDirectories(const QStringList &directories);
// The injected folders, or the system ones (Qt's font locations first, each string once).
QStringList SystemFontDirectories();
// The walk of those folders, made once per process (or taken from its copy on disk).
std::shared_ptr<ScannedFontIndex> SystemScannedFontIndex();
// Starts that walk on the global pool unless it has started; returns at once.
void StartSystemFontScan();
// Fills the index once per process from the walk, waiting for it or running it on the
// calling thread; later calls return at once. Called by the font family index while it builds.
void ScanSystemFontDirectories();
// File path of the first installed face carrying the family with a fitting style
// (an empty style asks for the regular one); empty when none.
QString FindSystemFontFile(const QString &family, const QString &style);
// That face, with its index in a collection; null when none.
QSharedPointer<SystemFontFile> FindSystemFontFace(const QString &family, const QString &style);

#endif // SYSTEMFONTDIRECTORIES_H
