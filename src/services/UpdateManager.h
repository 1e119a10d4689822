#ifndef UPDATEMANAGER_H
#define UPDATEMANAGER_H

#include <QObject>
#include <QString>

// The self-update service. Checking, downloading and installing are not built yet: the
// check only logs, and the banner it would drive stays hidden.
class UpdateManager : public QObject
{
    Q_OBJECT

public:
    static UpdateManager *instance();

    // False: no check was started.
    bool checkForUpdates();

signals:
    void sigDownloadFailed(QString error);

private:
    UpdateManager() = default;
};

#endif // UPDATEMANAGER_H
