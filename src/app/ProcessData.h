#ifndef PROCESSDATA_H
#define PROCESSDATA_H

#include <QString>

// What the host application hands over in the plug-in mode.
class ProcessData
{
public:
    // The user name received from the host; empty when none was received.
    QString GetUserName() const;

private:
    QString userName;
};

#endif // PROCESSDATA_H
