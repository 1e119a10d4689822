#ifndef BACKGROUNDTHREAD_H
#define BACKGROUNDTHREAD_H

// Pool threads drawing pictures and tiles ahead of the view run below the GUI thread: on a busy
// machine the scheduler then hands the processor to a key or a paint first.
class BackgroundThread
{
public:
    // Sets the calling thread's niceness NicenessStep above the main thread's the first time it
    // is called on the thread; never on the GUI thread. A thread cannot take it back, so it lasts
    // the thread's life.
    static void RunBelowGui();
    // The cores the scheduler lets this process use: fewer than the machine has when pinned.
    static int UsableCores();

    static constexpr int NicenessStep = 5;
};

#endif // BACKGROUNDTHREAD_H
