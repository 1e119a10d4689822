#ifndef PRINTSYSTEM_H
#define PRINTSYSTEM_H

#include <QList>
#include <QPageSize>
#include <QSharedPointer>
#include <QString>

#include <memory>

class PrintDevice;

// The system's printers as printing sees them: Qt's print support by default. Tests
// install their own to list printers this machine lacks and to record printed sheets.
class PrintSystem
{
public:
    struct PrinterEntry
    {
        QString name;
        bool isDefault = false;
    };

    virtual ~PrintSystem() = default;

    // Safe on any thread: the print dialog lists the printers on the global pool.
    virtual QList<PrinterEntry> AvailablePrinters() const;
    // Empty for an unknown printer.
    virtual QList<QPageSize> SupportedPageSizes(const QString &name) const;
    // Not valid for an unknown printer.
    virtual QPageSize DefaultPageSize(const QString &name) const;
    // The printer of exactly this name, looked up afresh, in high resolution; null when none.
    virtual std::unique_ptr<PrintDevice> CreatePrinter(const QString &name) const;
    // A high-resolution PDF writer.
    virtual std::unique_ptr<PrintDevice> CreatePdfPrinter() const;

    static QSharedPointer<PrintSystem> Instance();
    // Null restores Qt's print support.
    static void SetInstance(const QSharedPointer<PrintSystem> &system);
};

#endif // PRINTSYSTEM_H
