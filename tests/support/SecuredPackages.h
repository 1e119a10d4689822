#ifndef SECUREDPACKAGES_H
#define SECUREDPACKAGES_H

#include <QByteArray>
#include <QString>

// Packages for the document properties and security tests, built in memory.
namespace SecuredPackages {

// The minimal package whose DocInfo holds DocID, Title, Subject, Author, Creator,
// CreationDate, DocUsage "EMagzine", Keywords and CustomDatas (FWZH, an unknown name, one
// without Name, one named Creator), and whose Document.xml restricts printing and
// exporting with a validity period and a permission password.
QByteArray PropertiesPackage(const QString &permissionPassword);

// Two pages whose contents are stored encrypted, with the password's digest in
// "encrypt.ini"; with undecryptablePage set, that 0-based page's content is damaged.
QByteArray ProtectedPackage(const QString &password, int undecryptablePage = -1);

// The same two pages stored plain, without "encrypt.ini".
QByteArray PlainTwoPagePackage();

} // namespace SecuredPackages

#endif // SECUREDPACKAGES_H
