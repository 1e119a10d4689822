#ifndef PACKAGECHECKS_H
#define PACKAGECHECKS_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// What every package the program saves must pass: "unzip -t" on the archive, "xmllint --noout"
// on each XML part, and no object ID defined twice. Empty when all pass.
class PackageChecks
{
public:
    static QStringList Problems(const QByteArray &package);
    static QStringList ProblemsOfFile(const QString &path);
    // The parts that differ between two packages (by name: changed, added or removed).
    static QStringList DifferentParts(const QByteArray &first, const QByteArray &second);
};

#endif // PACKAGECHECKS_H
