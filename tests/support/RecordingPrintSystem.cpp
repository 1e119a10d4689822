/*
 * Stands in for real printers. The system lists the configured printers and their page sizes. It
 * hands out devices that share one Recording with it, so tests can read the results after the
 * device is gone. Each sheet side a device starts becomes a small white image that the job's
 * painter draws into, stored with the printer settings of that moment. Begin has to come first,
 * then NewSheet for every later side, then End. Installed puts a fresh system in place as the
 * process-wide print system for as long as the guard lives.
 */
#include "support/RecordingPrintSystem.h"

#include "print/PrintDevice.h"

#include <QPainter>
#include <QtMath>

namespace {
// Image pixels per inch. Each side is drawn this coarsely instead of at the printer's resolution.
const double RecordingDpi = 36;

class RecordingPrintDevice : public PrintDevice
{
public:
    RecordingPrintDevice(const QString &name, const QSharedPointer<RecordingPrintSystem::Recording> &recording)
        : PrintDevice(NewPrinter())
        , name(name)
        , recording(recording)
    {
    }

    QString Name() const override { return name; }
    void SetDuplex(QPrinter::DuplexMode mode) override { duplex = mode; }
    bool IsValid() const override { return name != recording->invalidPrinter; }

    // A refused Begin records no job and no side.
    bool Begin(QPainter &painter) override
    {
        if (!recording->beginSucceeds)
            return false;
        ++recording->jobs;
        return StartSide(painter);
    }

    // Ends painting on the previous side's image before a new image is started for the next side.
    bool NewSheet(QPainter &painter) override
    {
        painter.end();
        return StartSide(painter);
    }

    // The job counts as ended even when the device then reports that End failed.
    bool End(QPainter &painter) override
    {
        painter.end();
        ++recording->endedJobs;
        return recording->endSucceeds;
    }

private:
    // PDF output means nothing reaches a physical printer if the QPrinter is ever used directly.
    static QPrinter *NewPrinter()
    {
        auto *printer = new QPrinter(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        return printer;
    }

    // Example: a printer resolution of 720 gives a scale of 20, so an area 14400 device pixels
    // wide becomes an image 720 pixels wide. The painter is scaled by 1/20, so the job keeps
    // drawing in printer device pixels and each side still fits in the small image.
    bool StartSide(QPainter &painter)
    {
        QPrinter *printer = Printer();
        RecordingPrintSystem::Side side;
        side.scale = printer->resolution() / RecordingDpi;
        const QSizeF area = printer->pageRect(QPrinter::DevicePixel).size() / side.scale;
        // Keeps every dimension at least 1 pixel, so a zero-sized page area still yields an image
        // a painter can open.
        side.image = QImage(qMax(1, qCeil(area.width())), qMax(1, qCeil(area.height())), QImage::Format_RGB32);
        side.image.fill(Qt::white);
        side.orientation = printer->pageLayout().orientation();
        side.duplex = duplex;
        side.colorMode = printer->colorMode();
        side.paperMm = printer->pageLayout().fullRect(QPageLayout::Millimeter).size();
        // The side is appended before painting begins. The painter then opens on the stored copy,
        // because drawing into the local side would leave the recorded image blank.
        recording->sides.append(side);
        if (!painter.begin(&recording->sides.last().image))
            return false;
        painter.scale(1 / side.scale, 1 / side.scale);
        return true;
    }

    QString name;
    QSharedPointer<RecordingPrintSystem::Recording> recording;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
};
} // namespace

QList<PrintSystem::PrinterEntry> RecordingPrintSystem::AvailablePrinters() const
{
    QList<PrinterEntry> entries;
    // Every configured printer is listed, including names in removed, as a list taken before the
    // printer vanished would be.
    for (const Printer &printer : printers)
        entries.append({printer.name, printer.isDefault});
    return entries;
}

// Exact name match; the first printer with that name wins. An unknown name gives an empty list.
QList<QPageSize> RecordingPrintSystem::SupportedPageSizes(const QString &name) const
{
    for (const Printer &printer : printers) {
        if (printer.name == name)
            return printer.sizes;
    }
    return {};
}

// An unknown name gives a default-constructed page size.
QPageSize RecordingPrintSystem::DefaultPageSize(const QString &name) const
{
    for (const Printer &printer : printers) {
        if (printer.name == name)
            return printer.defaultSize;
    }
    return {};
}

// The name is trimmed before matching, so " Office " finds "Office". The device carries the
// trimmed name. The result is null when no printer has that name or it is listed in removed.
std::unique_ptr<PrintDevice> RecordingPrintSystem::CreatePrinter(const QString &name) const
{
    const QString wanted = name.trimmed();
    for (const Printer &printer : printers) {
        if (printer.name == wanted && !removed.contains(wanted))
            return std::make_unique<RecordingPrintDevice>(wanted, recording);
    }
    return nullptr;
}

// Only with recordPdf set does a diagnostic export become a recorded job, with an empty device
// name. Otherwise the base system's own PDF device is used.
std::unique_ptr<PrintDevice> RecordingPrintSystem::CreatePdfPrinter() const
{
    if (!recordPdf)
        return PrintSystem::CreatePdfPrinter();
    return std::make_unique<RecordingPrintDevice>(QString(), recording);
}

// Every guard creates a new system, so recordings never carry over between tests.
RecordingPrintSystem::Installed::Installed()
    : system(QSharedPointer<RecordingPrintSystem>::create())
{
    PrintSystem::SetInstance(system);
}

// Installs null whatever was in place before the guard, so guards should not be nested.
RecordingPrintSystem::Installed::~Installed()
{
    PrintSystem::SetInstance(nullptr);
}
