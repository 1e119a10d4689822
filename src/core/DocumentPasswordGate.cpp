/*
 * Routes every protected package through one process-wide asker. SetAsker stores it in a
 * function-local static, and Pass consults it only when the package holds "encrypt.ini", refusing
 * when none is set.
 */
#include "core/DocumentPasswordGate.h"

#include "core/CoreLog.h"
#include "core/OfdFileReader.h"

#include <QDebug>

namespace {
DocumentPasswordGate::Asker &CurrentAsker()
{
    static DocumentPasswordGate::Asker asker;
    return asker;
}
} // namespace

void DocumentPasswordGate::SetAsker(Asker asker)
{
    CurrentAsker() = std::move(asker);
}

bool DocumentPasswordGate::IsProtected(const OfdFileReader &reader)
{
    return reader.hasEncryptIni();
}

bool DocumentPasswordGate::Pass(QWidget *parent, OfdFileReader &reader, const QString &fileName)
{
    if (!IsProtected(reader))
        return true;
    // A copy, so an asker that calls SetAsker during its own call does not destroy the function
    // being run.
    const Asker asker = CurrentAsker();
    if (!asker) {
        qCWarning(lcCore) << "[DocumentPasswordGate::Pass] protected package refused, nobody to ask:" << fileName;
        return false;
    }
    // The asker gets the raw bytes of the package's "encrypt.ini" entry.
    const bool passed = asker(parent, fileName, reader.GetFileContent(QStringLiteral("encrypt.ini")));
    if (!passed)
        qCInfo(lcCore) << "[DocumentPasswordGate::Pass] password not given for" << fileName;
    return passed;
}
