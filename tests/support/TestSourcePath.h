#ifndef TESTSOURCEPATH_H
#define TESTSOURCEPATH_H

#include <QString>

// A file of the tests/ folder, e.g. "fonts/make_fixture_fonts.py". Found through
// PELMORA_TEST_SOURCE_DIR, which CTest sets: __FILE__ is relative when ccache rewrites
// paths (CCACHE_BASEDIR), and the tests run from the build folder.
QString TestSourcePath(const QString &relativePath);

#endif // TESTSOURCEPATH_H
