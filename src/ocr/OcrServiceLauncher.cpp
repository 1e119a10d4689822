/*
 * Decides whether the built-in recognition service must be started and starts it detached.
 * StartIfNeeded compares the address with the two built-in URLs, probes the port with IsListening
 * and launches the program from the chosen folder with the URL's port. The folder and the last
 * started process id are file-level state shared by every caller.
 */
#include "ocr/OcrServiceLauncher.h"

#include "core/RarEvuzurConfig.h"
#include "ocr/TanzhiOcr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTcpSocket>
#include <QUrl>

namespace {

QString programFolder;
qint64 startedPid = 0;

} // namespace

OcrServiceLauncher::Launch OcrServiceLauncher::StartIfNeeded(const QString &url)
{
    // The built-in addresses are the project's own service; others are someone else's.
    const bool builtIn = url == TanzhiOcr::DefaultServiceUrl() || url == QLatin1String(RarEvuzurConfig::DefaultOcrServerUrlHw);
    // A 200 ms probe; a built-in address that something already serves counts as NotNeeded.
    if (!builtIn || IsListening(url, 200))
        return Launch::NotNeeded;
    const QString folder = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    const QString program = QDir(folder).filePath(QLatin1String(ProgramName));
    if (!QFileInfo(program).isExecutable()) {
        qWarning("[OcrServiceLauncher::StartIfNeeded] %s not found", qUtf8Printable(program));
        return Launch::Unavailable;
    }
    // The service is told to listen on the URL's own port, so later probes reach the same one.
    const QString port = QString::number(QUrl(url).port());
    qint64 pid = 0;
    // Detached, so the service outlives this process; the program's folder is its working
    // directory.
    if (!QProcess::startDetached(program, {QStringLiteral("--port"), port}, folder, &pid)) {
        qWarning("[OcrServiceLauncher::StartIfNeeded] %s could not be started", qUtf8Printable(program));
        return Launch::Unavailable;
    }
    startedPid = pid;
    qInfo("[OcrServiceLauncher::StartIfNeeded] nothing listened at %s: started %s --port %s (process %lld)",
          qUtf8Printable(url), qUtf8Printable(program), qUtf8Printable(port), pid);
    return Launch::Started;
}

bool OcrServiceLauncher::IsListening(const QString &url, int waitMs)
{
    const QUrl parsed(url, QUrl::TolerantMode);
    QTcpSocket socket;
    // Port 80 is tried when the URL names no port.
    socket.connectToHost(parsed.host(), quint16(parsed.port(80)));
    const bool connected = socket.waitForConnected(waitMs);
    // abort closes the socket at once without waiting, whether or not the connection was made.
    socket.abort();
    return connected;
}

void OcrServiceLauncher::SetProgramFolder(const QString &folder)
{
    programFolder = folder;
}

qint64 OcrServiceLauncher::StartedProcessId()
{
    return startedPid;
}
