#include "core/BackgroundThread.h"
#include "core/GuiThread.h"

#include <QtGlobal>

#include <cerrno>

#if defined(Q_OS_LINUX)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

void BackgroundThread::RunBelowGui()
{
    thread_local bool lowered = false;
    if (lowered || IsGuiThread())
        return;
    lowered = true;
#if defined(Q_OS_LINUX)
    // On Linux the niceness of a thread id is the thread's own, and the process id is the main
    // thread's: a thread made by a lowered one starts lowered and goes no lower.
    errno = 0;
    const int main = getpriority(PRIO_PROCESS, id_t(getpid()));
    const auto thread = id_t(syscall(SYS_gettid));
    const int own = getpriority(PRIO_PROCESS, thread);
    if (errno == 0 && own < main + NicenessStep)
        setpriority(PRIO_PROCESS, thread, main + NicenessStep);
#endif
}
