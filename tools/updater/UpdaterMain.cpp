/*
 * Command-line entry for the updater: it parses the arguments into a name-to-value map, then runs
 * either a rollback from a state file or an install built from those values. Exit code 2 means bad
 * arguments, 1 a failed job, 0 success.
 */
#include "UpdaterInstall.h"

#include <QCoreApplication>
#include <QHash>
#include <QTextStream>

namespace {
// Options that take a value; "--no-restart" and "--rollback" stand alone.
const char *const ValueOptions[] = {"--zip", "--target", "--restart", "--current-version", "--current-version-code",
                                    "--target-version", "--target-version-code", "--expected-sha256",
                                    "--signature", "--entry-executable", "--state"};

// Index 0 is the program name, so parsing starts at 1. A repeated option keeps its last value, and
// a value is taken as-is even if it starts with "--". For example, "--zip --target" stores
// "--target" as the zip path.
bool ParseArguments(const QStringList &arguments, QHash<QString, QString> &values, QString *error)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &name = arguments.at(i);
        if (name == QLatin1String("--no-restart") || name == QLatin1String("--rollback")) {
            values.insert(name, QStringLiteral("1"));
            continue;
        }
        bool known = false;
        for (const char *option : ValueOptions)
            known = known || name == QLatin1String(option);
        // A value option given last, such as a trailing "--zip", has no value and fails here.
        if (!known || i + 1 >= arguments.size()) {
            *error = QStringLiteral("unknown or incomplete option: %1").arg(name);
            return false;
        }
        values.insert(name, arguments.at(++i));
    }
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QHash<QString, QString> values;
    QString error;
    if (!ParseArguments(app.arguments(), values, &error)) {
        err << error << '\n';
        return 2;
    }
    // "--rollback" wins over every install option. A missing "--state" passes an empty path.
    if (values.contains(QStringLiteral("--rollback"))) {
        error = UpdaterInstall::Rollback(values.value(QStringLiteral("--state")));
    } else {
        UpdaterInstall::Request request;
        request.zip = values.value(QStringLiteral("--zip"));
        request.target = values.value(QStringLiteral("--target"));
        request.restart = values.value(QStringLiteral("--restart"));
        request.currentVersion = values.value(QStringLiteral("--current-version"));
        // Missing or non-numeric text gives 0, the same as the field's default.
        request.currentVersionCode = values.value(QStringLiteral("--current-version-code")).toInt();
        request.targetVersion = values.value(QStringLiteral("--target-version"));
        request.targetVersionCode = values.value(QStringLiteral("--target-version-code")).toInt();
        request.expectedSha256 = values.value(QStringLiteral("--expected-sha256"));
        request.signature = values.value(QStringLiteral("--signature"));
        request.noRestart = values.contains(QStringLiteral("--no-restart"));
        request.entryExecutable = values.value(QStringLiteral("--entry-executable"));
        error = UpdaterInstall::Install(request);
    }
    // Only job failures reach the log; argument errors above do not.
    if (!error.isEmpty()) {
        UpdaterInstall::Log(QStringLiteral("failed: ") + error);
        err << error << '\n';
        return 1;
    }
    return 0;
}
