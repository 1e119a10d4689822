/*
 * Writes an image as a PNG in the folder named by the environment, after making its name usable as
 * a file name; with no folder set it returns true and writes nothing.
 */
#include "ImageDump.h"

#include <QDebug>
#include <QDir>
#include <QRegularExpression>

namespace ImageDump {

bool Keep(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("PELMORA_TEST_DUMP_DIR");
    if (folder.isEmpty())
        return true;
    QString fileName = name;
    if (fileName.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        fileName.chop(4);
    // Each run of other characters becomes a single "_", so "a b/c" becomes "a_b_c".
    fileName.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]+")), QStringLiteral("_"));
    const QString path = folder + QLatin1Char('/') + fileName + QStringLiteral(".png");
    if (QDir().mkpath(folder) && image.save(path))
        return true;
    qWarning().noquote() << "[ImageDump::Keep] cannot write" << path;
    return false;
}

} // namespace ImageDump
