#include "app/MainWindow.h"

#include "app/ProcessData.h"

namespace {
MainWindow *instance = nullptr;
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    instance = this;
}

MainWindow::~MainWindow()
{
    if (instance == this)
        instance = nullptr;
}

MainWindow *MainWindow::GetInstance()
{
    return instance;
}

ProcessData *MainWindow::GetProcessData()
{
    if (!processData)
        processData = std::make_unique<ProcessData>();
    return processData.get();
}
