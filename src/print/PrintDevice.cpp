/*
 * Passes a print job's calls on to the QPrinter it owns, with virtual methods a subclass can
 * replace. End decides whether the job went through.
 */
#include "print/PrintDevice.h"

#include "print/PrintLog.h"

#include <QDebug>
#include <QPainter>
#include <QPrinter>

PrintDevice::PrintDevice(QPrinter *printer)
    : printer(printer)
{
}

PrintDevice::~PrintDevice() = default;

QString PrintDevice::Name() const
{
    return printer->printerName();
}

bool PrintDevice::IsValid() const
{
    return printer->isValid();
}

void PrintDevice::SetDuplex(QPrinter::DuplexMode mode)
{
    printer->setDuplex(mode);
}

bool PrintDevice::Begin(QPainter &painter)
{
    return painter.begin(printer.data());
}

bool PrintDevice::NewSheet(QPainter &)
{
    return printer->newPage();
}

bool PrintDevice::End(QPainter &painter)
{
    // A painter that never began counts as ended. The printer's state is checked as well, so an
    // Error or Aborted job fails even when the painter ended.
    const bool ended = !painter.isActive() || painter.end();
    const QPrinter::PrinterState state = printer->printerState();
    if (ended && state != QPrinter::Error && state != QPrinter::Aborted)
        return true;
    qCWarning(lcPrint) << "[PrintDevice::End] the printer did not take the job:" << printer->printerName()
                       << printer->outputFileName() << "state" << state;
    return false;
}
