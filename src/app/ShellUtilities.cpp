/*
 * Registers the shell's compiled-in resources at most once per process. It also picks a path in a
 * folder whose name no existing entry uses, numbering the base name when the plain name is taken.
 */
#include "app/ShellUtilities.h"

#include "app/AppLog.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

// Outside any namespace, as the resource macro needs.
static bool RegisterShellResources()
{
    Q_INIT_RESOURCE(shell);
    Q_INIT_RESOURCE(home);
    return true;
}

void InitShellResources()
{
    // A function-local static runs its initializer only once, so later calls register nothing
    // again.
    static const bool registered = RegisterShellResources();
    Q_UNUSED(registered)
}

QString UniqueFilePath(const QString &folder, const QString &fileName, int maxNumber)
{
    const QStringList taken = QDir(folder).entryList();
    if (!taken.contains(fileName))
        return folder + QLatin1Char('/') + fileName;
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int number = 1; number <= maxNumber; ++number) {
        // If "report.tar.gz" is taken, the first candidate is "report.tar(1).gz", because
        // completeBaseName keeps all but the last suffix.
        const QString candidate = QStringLiteral("%1(%2)%3").arg(info.completeBaseName()).arg(number).arg(suffix);
        if (!taken.contains(candidate))
            return folder + QLatin1Char('/') + candidate;
    }
    qCWarning(lcApp) << "[UniqueFilePath] no free name for" << fileName << "in" << folder;
    return QString();
}
