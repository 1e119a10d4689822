#ifndef TESTSOURCEPATH_H
#define TESTSOURCEPATH_H

#include <QString>

// A file of the tests/ folder, e.g. "fonts/make_fixture_fonts.py". Found through
// PELMORA_TEST_SOURCE_DIR, which CTest sets, else through this file's own path: __FILE__ is
// relative to the build folder when ccache rewrites paths (CCACHE_BASEDIR).
QString TestSourcePath(const QString &relativePath);

#endif // TESTSOURCEPATH_H
