/*
 * Gives printing its view of the system's printers through Qt's print support. It lists printers,
 * reads a printer's paper sizes and wraps a new high-resolution QPrinter in a PrintDevice, either
 * for a named printer or for PDF output. A process-wide instance, guarded by a mutex, can be
 * replaced. Instance returns a shared pointer, so a caller's copy stays alive after a replacement.
 */
#include "print/PrintSystem.h"

#include "print/PrintDevice.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
QMutex &InstanceMutex()
{
    static QMutex mutex;
    return mutex;
}

QSharedPointer<PrintSystem> &InstanceSlot()
{
    // Built on first use, so a default instance exists before any SetInstance call.
    static QSharedPointer<PrintSystem> system(new PrintSystem);
    return system;
}
} // namespace

QList<PrintSystem::PrinterEntry> PrintSystem::AvailablePrinters() const
{
    QList<PrinterEntry> entries;
    for (const QPrinterInfo &info : QPrinterInfo::availablePrinters())
        entries.append({info.printerName(), info.isDefault()});
    return entries;
}

QList<QPageSize> PrintSystem::SupportedPageSizes(const QString &name) const
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    return info.isNull() ? QList<QPageSize>() : info.supportedPageSizes();
}

QPageSize PrintSystem::DefaultPageSize(const QString &name) const
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    return info.isNull() ? QPageSize() : info.defaultPageSize();
}

std::unique_ptr<PrintDevice> PrintSystem::CreatePrinter(const QString &name) const
{
    // Matching is exact and case-sensitive after trimming; a blank name returns null without
    // querying the printers.
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return nullptr;
    for (const QPrinterInfo &info : QPrinterInfo::availablePrinters()) {
        if (info.printerName() == wanted)
            return std::make_unique<PrintDevice>(new QPrinter(info, QPrinter::HighResolution));
    }
    return nullptr;
}

std::unique_ptr<PrintDevice> PrintSystem::CreatePdfPrinter() const
{
    auto *printer = new QPrinter(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    return std::make_unique<PrintDevice>(printer);
}

QSharedPointer<PrintSystem> PrintSystem::Instance()
{
    QMutexLocker lock(&InstanceMutex());
    return InstanceSlot();
}

void PrintSystem::SetInstance(const QSharedPointer<PrintSystem> &system)
{
    QMutexLocker lock(&InstanceMutex());
    // Passing null installs a fresh default instance.
    InstanceSlot() = system ? system : QSharedPointer<PrintSystem>(new PrintSystem);
}
