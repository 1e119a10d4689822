#ifndef GUITHREAD_H
#define GUITHREAD_H

// The calling thread is the application's main (GUI) thread; false before the application
// exists.
bool IsGuiThread();

#endif // GUITHREAD_H
