#ifndef OCRSERVICELAUNCHER_H
#define OCRSERVICELAUNCHER_H

#include <QString>

// Starts the project's recognition service when a run is to use a built-in address and
// nothing listens there. GUI thread.
class OcrServiceLauncher
{
public:
    static constexpr const char *ProgramName = "pelmora-ocr-service";

    // True when the service was started (the caller then waits for it to listen).
    static bool StartIfNeeded(const QString &url);
    // True when something accepts connections at the URL's host and port, within waitMs.
    static bool IsListening(const QString &url, int waitMs);
    // The folder the service program is taken from; empty: the application's folder.
    static void SetProgramFolder(const QString &folder);
};

#endif // OCRSERVICELAUNCHER_H
