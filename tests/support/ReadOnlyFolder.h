#ifndef READONLYFOLDER_H
#define READONLYFOLDER_H

#include <QString>

// While alive, the folder cannot be written by this process: its mode is read and search only,
// and a process running as root gives up, for the time, the capability that lets it write
// anyway (CAP_DAC_OVERRIDE). IsActive is false when either step failed.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    bool IsActive() const { return active; }

private:
    QString path;
    bool capabilityDropped = false;
    bool active = false;
};

#endif // READONLYFOLDER_H
