#ifndef STALELOCALSOCKET_H
#define STALELOCALSOCKET_H

#include <QString>

// Leaves a socket file at the path that nothing listens on, as a crashed process leaves it.
bool MakeStaleLocalSocket(const QString &path);

#endif // STALELOCALSOCKET_H
