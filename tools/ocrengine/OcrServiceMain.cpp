// pelmora-ocr-service --port N: the recognition service of the reader, on 127.0.0.1 only,
// until it is ended.
#include "OcrHttpService.h"
#include "TessPageReader.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char **argv)
{
    // Tesseract's own threads slow it down many times on a busy machine: the OpenMP runtime
    // reads its limit when it loads, so the program starts again with the limit set.
    if (qgetenv("OMP_THREAD_LIMIT") != "1") {
        TessPageReader::LimitThreads();
        execv("/proc/self/exe", argv);
    }
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int at = arguments.indexOf(QStringLiteral("--port"));
    bool ok = false;
    const int port = at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toInt(&ok) : 0;
    if (!ok || port <= 0 || port > 65535) {
        std::fprintf(stderr, "usage: pelmora-ocr-service --port N\n");
        return 2;
    }
    OcrHttpService service;
    if (!service.Listen(quint16(port))) {
        std::fprintf(stderr, "[pelmora-ocr-service] cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::fprintf(stderr, "[pelmora-ocr-service] listening on 127.0.0.1:%d\n", port);
    return app.exec();
}
