#ifndef PRINTRUNSTATE_H
#define PRINTRUNSTATE_H

#include <QPageLayout>
#include <QSizeF>

class PrintDevice;
class QPainter;

// One print job while its sheet sides are painted.
struct PrintRunState
{
    // Neither is owned; the painter is active on the printer.
    PrintDevice *printer = nullptr;
    QPainter *painter = nullptr;
    int sheetsStarted = 0;
    // The printable area of the current sheet.
    QSizeF areaPx{-1, -1};
    QSizeF areaMm{-1, -1};
    // The orientation currently set on the printer.
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    bool autoRotate = true;
    bool autoCenter = true;
    // The printer prints both sides itself.
    bool duplex = false;
    // A sheet side the printer refused to start.
    bool sheetFailed = false;
};

#endif // PRINTRUNSTATE_H
