#ifndef FUZZENTRYPOINTS_H
#define FUZZENTRYPOINTS_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// The fuzz targets: each takes the bytes of one input and drives the reader's code with
// them. The libFuzzer programs and the replay test call the same functions. A target
// returns true when the input got through to its last stage (a package opened and its
// pages painted, a part parsed), false when the code refused it along the way.
enum class FuzzTarget { Package, PageContent, Xml, Zip };

// A whole package from memory: opened, its document-level parts read, the signatures
// checked and its first pages painted small off-screen.
bool FuzzPackage(const QByteArray &bytes);
// The content of one page, put into a small package whose other parts are fixed, then
// parsed and painted.
bool FuzzPageContent(const QByteArray &bytes);
// One XML part through the tree parsers and writers and the package-level part readers.
bool FuzzXml(const QByteArray &bytes);
// A ZIP archive through the package reader: every entry read, with stray names asked too.
bool FuzzZip(const QByteArray &bytes);

bool RunFuzzTarget(FuzzTarget target, const QByteArray &bytes);
// The folder names of the targets under tests/fuzz/corpus and tests/fuzz/findings.
QString FuzzTargetName(FuzzTarget target);
QList<FuzzTarget> AllFuzzTargets();

#endif // FUZZENTRYPOINTS_H
