#include "TestSourcePath.h"

#include <QFileInfo>

QString TestSourcePath(const QString &relativePath)
{
    const QString sourceDir = qEnvironmentVariable(
        "PELMORA_TEST_SOURCE_DIR", QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/.."));
    return sourceDir + QLatin1Char('/') + relativePath;
}
