/*
 * Made before QApplication in OFD_TEST_MAIN, so Qt and the program read the redirected HOME, XDG
 * folders and TMPDIR from the start.
 */
#include "TestMain.h"

#include <QDir>

#include <cstdlib>

TestEnvironment::TestEnvironment()
{
    QByteArray base = qgetenv("TMPDIR");
    if (base.isEmpty())
        base = "/tmp";
    // mkdtemp replaces XXXXXX in place, so pattern then holds the created folder's path.
    QByteArray pattern = base + "/pelmora-test-XXXXXX";
    if (!mkdtemp(pattern.data()))
        qFatal("TestEnvironment: cannot create a temporary folder under %s", base.constData());
    root = QString::fromLocal8Bit(pattern);
    const char *folders[][2] = {{"HOME", "home"},
                                {"XDG_CONFIG_HOME", "home/.config"},
                                {"XDG_DATA_HOME", "home/.local/share"},
                                {"XDG_CACHE_HOME", "home/.cache"},
                                {"XDG_RUNTIME_DIR", "runtime"},
                                {"TMPDIR", "tmp"}};
    for (const auto &folder : folders) {
        const QString path = root + "/" + folder[1];
        QDir().mkpath(path);
        qputenv(folder[0], path.toLocal8Bit());
    }
    // Owner-only access, as Qt expects of XDG_RUNTIME_DIR and warns about otherwise.
    QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A platform chosen by the caller is kept; otherwise tests run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

TestEnvironment::~TestEnvironment()
{
    QDir(root).removeRecursively();
}
