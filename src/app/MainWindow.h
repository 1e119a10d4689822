#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <QMainWindow>

#include <memory>

class ProcessData;

// The program's single main window.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Null before the window is constructed and after it is destroyed.
    static MainWindow *GetInstance();
    // Created on the first call; never null.
    ProcessData *GetProcessData();
    // Saves a grab of the main window to a file the user picks; nothing on cancel.
    // Later: the interactive full-screen capture, with the printing and page output.
    void CaptureScreen(QWidget *window, bool interactive);

private:
    std::unique_ptr<ProcessData> processData;
};

#endif // MAINWINDOW_H
