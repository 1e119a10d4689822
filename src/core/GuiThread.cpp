/*
 * Compares the calling thread with the thread the application object lives in.
 */
#include "core/GuiThread.h"

#include <QCoreApplication>
#include <QThread>

bool IsGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
