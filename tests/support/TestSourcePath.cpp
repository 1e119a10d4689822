#include "TestSourcePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString TestSourcePath(const QString &relativePath)
{
    // Without the variable (a program run by hand): a relative __FILE__ is relative to the
    // build folder, where the compiler ran, one above the test programs.
    const QString self =
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).filePath(QStringLiteral(__FILE__));
    const QString sourceDir =
        qEnvironmentVariable("PELMORA_TEST_SOURCE_DIR", QFileInfo(self).absolutePath() + QStringLiteral("/.."));
    return sourceDir + QLatin1Char('/') + relativePath;
}
