/*
 * Runs the saved-package checks and compares packages part by part. Problems stops at one line
 * when the package yields no entry names. Otherwise it prefixes unzip and xmllint output with
 * their tool's name and keeps only the duplicate-ID lines of the ID check. DifferentParts names
 * each entry whose presence or bytes differ between two packages.
 */
#include "PackageChecks.h"

#include "CreatedPackageCheck.h"

#include <QFile>
#include <QSet>

namespace {
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // An unreadable file becomes empty bytes and is checked as such.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

QStringList PackageChecks::Problems(const QByteArray &package)
{
    QStringList problems;
    // An archive with no entries also lands here, so an empty ZIP is reported as not an archive.
    if (CreatedPackageCheck::EntryNames(package).isEmpty())
        return {QStringLiteral("not a ZIP archive")};
    const QString unzip = CreatedPackageCheck::UnzipTestProblems(package);
    if (!unzip.isEmpty())
        problems << QStringLiteral("unzip -t: ") + unzip;
    const QString xmllint = CreatedPackageCheck::XmllintProblems(package);
    if (!xmllint.isEmpty())
        problems << QStringLiteral("xmllint: ") + xmllint;
    // Only the IDs defined twice: a saved document keeps the references its source had.
    for (const QString &line : CreatedPackageCheck::IdProblems(package)) {
        if (line.contains(QLatin1String(" used by ")))
            problems << line;
    }
    return problems;
}

QStringList PackageChecks::ProblemsOfFile(const QString &path)
{
    return Problems(ReadAll(path));
}

QStringList PackageChecks::DifferentParts(const QByteArray &first, const QByteArray &second)
{
    const QStringList firstNames = CreatedPackageCheck::EntryNames(first);
    const QStringList secondNames = CreatedPackageCheck::EntryNames(second);
    // The union of both name lists is walked once. First {A, B} and second {B, C} with equal B
    // give [A, C].
    QSet<QString> names(firstNames.cbegin(), firstNames.cend());
    names.unite(QSet<QString>(secondNames.cbegin(), secondNames.cend()));
    QStringList different;
    for (const QString &name : qAsConst(names)) {
        if (!firstNames.contains(name) || !secondNames.contains(name)
            || CreatedPackageCheck::Entry(first, name) != CreatedPackageCheck::Entry(second, name))
            different << name;
    }
    // QSet iteration order is unspecified, so the names are sorted to make the result comparable.
    different.sort();
    return different;
}
