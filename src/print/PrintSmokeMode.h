#ifndef PRINTSMOKEMODE_H
#define PRINTSMOKEMODE_H

#include <QStringList>

// The print diagnostic run: "--print-smoke-pdf <input.ofd> <output-dir> [printer-name]".
class PrintSmokeMode
{
public:
    enum class ExitCode : int {
        Passed = 0,
        // A check failed or the document is unusable.
        CheckFailed = 1,
        // Wrong command line or a file problem.
        UsageError = 2,
    };

    static ExitCode Run(const QStringList &arguments);
};

#endif // PRINTSMOKEMODE_H
