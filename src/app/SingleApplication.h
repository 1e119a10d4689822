#ifndef SINGLEAPPLICATION_H
#define SINGLEAPPLICATION_H

#include <QApplication>

class MainWindow;
class SingleInstanceChannel;

// The application object of normal and link launches: one process per executable file name,
// user and graphical session shows the main window; a later launch hands it its last argument
// and ends.
class SingleApplication : public QApplication
{
    Q_OBJECT

public:
    // Makes the single-instance check; IsRunning holds the verdict afterwards.
    SingleApplication(int &argc, char **argv);

    // True when a running instance took this launch.
    bool IsRunning() const;
    // Later launches open their argument in this window; earlier ones are delivered now.
    void SetMainWindow(MainWindow *window);

private:
    SingleInstanceChannel *channel = nullptr;
};

#endif // SINGLEAPPLICATION_H
