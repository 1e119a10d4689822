/*
 * Builds the application object around a single-instance channel keyed by the executable's file
 * name, then routes messages from later launches into the main window.
 */
#include "app/SingleApplication.h"

#include "app/MainWindow.h"
#include "app/SingleInstanceChannel.h"

#include <QFileInfo>

SingleApplication::SingleApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    const QString name = QFileInfo(applicationFilePath()).fileName();
    // ChannelPath may be empty; the channel then runs alone and IsRunning stays false.
    channel = new SingleInstanceChannel(name, SingleInstanceChannel::ChannelPath(name), this);
    channel->InitInstance(SingleInstanceChannel::LaunchPayload(arguments()));
}

bool SingleApplication::IsRunning() const
{
    return channel->IsRunning();
}

void SingleApplication::SetMainWindow(MainWindow *window)
{
    if (window) {
        // The first element only stands in for the program path.
        connect(channel, &SingleInstanceChannel::SignalMessageReceived, window, [window](const QString &message) {
            window->OpenArguments({QStringLiteral("ofd.exe"), message});
        });
    }
    channel->SetActivationWindow(window);
}
