#ifndef RECORDINGPRINTSYSTEM_H
#define RECORDINGPRINTSYSTEM_H

#include "print/PrintSystem.h"

#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QSharedPointer>

// Printers that do not exist on this machine. A job on one of them paints each sheet side
// into an image of its printable area (at about 36 dpi) and records the printer's
// settings for that side instead of printing.
class RecordingPrintSystem : public PrintSystem
{
public:
    struct Side
    {
        QImage image;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
        QPrinter::ColorMode colorMode = QPrinter::Color;
        QSizeF paperMm;
        // Device pixels of the printer per image pixel.
        double scale = 1;
    };

    struct Printer
    {
        QString name;
        bool isDefault = false;
        QList<QPageSize> sizes;
        QPageSize defaultSize;
    };

    // What the devices of this system did, shared with the devices that outlive a job.
    struct Recording
    {
        QList<Side> sides;
        int jobs = 0;
        int endedJobs = 0;
        // Answers of the devices.
        bool beginSucceeds = true;
        bool endSucceeds = true;
        // A printer that CreatePrinter finds but that reports itself unusable.
        QString invalidPrinter;
    };

    QList<PrinterEntry> AvailablePrinters() const override;
    QList<QPageSize> SupportedPageSizes(const QString &name) const override;
    QPageSize DefaultPageSize(const QString &name) const override;
    std::unique_ptr<PrintDevice> CreatePrinter(const QString &name) const override;
    std::unique_ptr<PrintDevice> CreatePdfPrinter() const override;

    QList<Printer> printers;
    // Diagnostic PDF exports are recorded too instead of written.
    bool recordPdf = false;
    // Printers that vanished after they were listed: CreatePrinter no longer finds them.
    QStringList removed;
    QSharedPointer<Recording> recording = QSharedPointer<Recording>::create();

    // Installs a fresh system for the lifetime of the guard.
    class Installed
    {
    public:
        Installed();
        ~Installed();
        RecordingPrintSystem *operator->() const { return system.data(); }
        RecordingPrintSystem &operator*() const { return *system; }

    private:
        QSharedPointer<RecordingPrintSystem> system;
    };
};

#endif // RECORDINGPRINTSYSTEM_H
