#ifndef FORMFIRSTPAGE_H
#define FORMFIRSTPAGE_H

#include <QWidget>

class QPushButton;

// The home page, page 0 of the main window: for now only the way to open files.
class FormFirstPage : public QWidget
{
    Q_OBJECT

public:
    explicit FormFirstPage(QWidget *parent = nullptr);

    // False: there is no recent-file list to refresh yet.
    bool RefreshRecent();
    QPushButton *GetOpenButton() const { return openButton; }

signals:
    void SignalOpenFiles();

private:
    QPushButton *openButton = nullptr;
};

#endif // FORMFIRSTPAGE_H
