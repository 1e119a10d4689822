#ifndef SECURITYLOG_H
#define SECURITYLOG_H

#include <QLoggingCategory>

// The log category of security/ ("pelmora.security"). Its lines never carry a password,
// a digest or a key.
Q_DECLARE_LOGGING_CATEGORY(lcSecurity)

#endif // SECURITYLOG_H
