#ifndef PRINTSMOKEMODE_H
#define PRINTSMOKEMODE_H

#include <QString>
#include <QStringList>

class FormOfdPrint;
class QTextStream;

// The print diagnostic run: "--print-smoke-pdf <input.ofd> <output-dir> [printer-name]".
// Loads the document, drives an unseen print dialog through its own controls, exports
// PDF files through the print path and checks the placement it reports. Needs the
// application object; shows no window and runs no event loop.
class PrintSmokeMode
{
public:
    enum class ExitCode : int {
        Passed = 0,
        // A check failed or the document is unusable.
        CheckFailed = 1,
        // Wrong command line or a file problem.
        UsageError = 2,
    };

    // Report lines go to out, set-up failures to err.
    static ExitCode Run(const QStringList &arguments, QTextStream &out, QTextStream &err);

    // The dialog's controls as a user would set them; false with the reason in error.
    static bool setPrintScaleRatio(FormOfdPrint *dialog, const QString &value, QString *error);
    static bool selectPrintPageSize(FormOfdPrint *dialog, const QString &name, int pageSizeId, QString *error);
    static bool setPrintOrientation(FormOfdPrint *dialog, bool landscape, QString *error);
    // Values read back from an export's metrics text.
    static bool parsePaperMm(const QString &metrics, double *width, double *height);
    static bool parseFitRatio(const QString &metrics, double *ratio);
    static bool parseRotate(const QString &metrics, int *rotate);
};

#endif // PRINTSMOKEMODE_H
