#include "print/PrintSmokeMode.h"

#include "print/PrintLog.h"

#include <QDebug>

#include <cstdio>

// Later: the print pipeline self-test, with the printing.
PrintSmokeMode::ExitCode PrintSmokeMode::Run(const QStringList &arguments)
{
    Q_UNUSED(arguments);
    qCWarning(lcPrint) << "[PrintSmokeMode::Run] not available yet";
    std::fputs("print diagnostic mode (--print-smoke-pdf) is not available yet\n", stderr);
    return ExitCode::CheckFailed;
}
