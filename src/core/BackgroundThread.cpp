#include "core/BackgroundThread.h"
#include "core/GuiThread.h"

#include <QThread>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>

#if defined(Q_OS_LINUX)
#include <sched.h>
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

int BackgroundThread::UsableCores()
{
#if defined(Q_OS_LINUX)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return CPU_COUNT(&allowed);
#endif
    return std::max(1, QThread::idealThreadCount());
}
