#ifndef OCRSERVICELAUNCHER_H
#define OCRSERVICELAUNCHER_H

#include <QString>

// Starts the project's recognition service when a run is to use a built-in address and
// nothing listens there. GUI thread.
class OcrServiceLauncher
{
public:
    static constexpr const char *ProgramName = "pelmora-ocr-service";

    enum class Launch {
        // Not a built-in address, or something listens there already.
        NotNeeded,
        // Started: the caller waits for it to listen.
        Started,
        // Nothing listens at the built-in address and the program could not be started.
        Unavailable,
    };

    static Launch StartIfNeeded(const QString &url);
    // The process the last start made; 0 before any.
    static qint64 StartedProcessId();
    // True when something accepts connections at the URL's host and port, within waitMs.
    static bool IsListening(const QString &url, int waitMs);
    // The folder the service program is taken from; empty: the application's folder.
    static void SetProgramFolder(const QString &folder);
};

#endif // OCRSERVICELAUNCHER_H
