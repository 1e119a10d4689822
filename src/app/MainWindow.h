#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <QMainWindow>
#include <QSharedPointer>
#include <QStringList>

#include <memory>

class FormOfdView;
class MsgInfo;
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

    // The document to open at start-up: argument 1, when it names one.
    void SetStartupArguments(const QStringList &arguments);
    // Opens argument 1 of a later launch; false when there is none.
    bool OpenArguments(const QStringList &arguments);

    // What document windows ask of the shell.
    // True when at least one file was chosen.
    bool OpenFilesFromDialog();
    // Saves the current document window in place; nothing without one.
    void SaveCurrentFile();
    void ShowHomePage();
    // The view's tab shows its display title.
    void UpdateTabTitle(FormOfdView *view);
    void PostMessage(const QSharedPointer<MsgInfo> &msg);

private:
    std::unique_ptr<ProcessData> processData;
};

#endif // MAINWINDOW_H
