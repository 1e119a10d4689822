#ifndef PRINTDEVICE_H
#define PRINTDEVICE_H

#include <QPrinter>
#include <QScopedPointer>
#include <QString>

class QPainter;

// The printer of one print job. Its QPrinter carries the job's settings (paper,
// orientation, duplex, colour, resolution, output file); the sheets are painted through
// this class, so that tests can record them in place of a printer.
class PrintDevice
{
public:
    // Takes ownership of the printer.
    explicit PrintDevice(QPrinter *printer);
    virtual ~PrintDevice();
    PrintDevice(const PrintDevice &) = delete;
    PrintDevice &operator=(const PrintDevice &) = delete;

    QPrinter *Printer() const { return printer.data(); }
    virtual QString Name() const;
    virtual bool IsValid() const;
    // Printers without two-sided printing (a PDF writer) ignore it.
    virtual void SetDuplex(QPrinter::DuplexMode mode);
    // Starts the painter on the first sheet side.
    virtual bool Begin(QPainter &painter);
    // Starts the next sheet side with the printer's current settings.
    virtual bool NewSheet(QPainter &painter);
    // Ends the painter; false when the printer did not take the job.
    virtual bool End(QPainter &painter);

private:
    QScopedPointer<QPrinter> printer;
};

#endif // PRINTDEVICE_H
