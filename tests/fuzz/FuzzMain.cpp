// The libFuzzer program of one target (PELMORA_FUZZ_TARGET names it).
#include "FuzzEntryPoints.h"

#include "core/OfdNotifier.h"
#include "docwindow/PageFeatures.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>

namespace {

// A message box would wait for a click that never comes.
class SilentNotifier : public OfdNotifier
{
public:
    QMessageBox::StandardButton Show(QMessageBox::Icon, QWidget *, const QString &, const QString &,
                                     QMessageBox::StandardButtons, QMessageBox::StandardButton defaultButton) override
    {
        return defaultButton;
    }
};

// The reader logs every refused input; millions of lines would only slow the run.
void DropMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg || message.startsWith(QLatin1String("[Fuzz]"))) {
        fprintf(stderr, "%s\n", qPrintable(message));
        if (type == QtFatalMsg)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(DropMessages);
    static int argc = 1;
    static char name[] = "pelmora-fuzz";
    static char *argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    OfdNotifier::SetInstance(new SilentNotifier);
    PageFeatures::Install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    RunFuzzTarget(FuzzTarget::PELMORA_FUZZ_TARGET, bytes);
    // Objects a page left for the event loop go now, so memory does not grow over the run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
