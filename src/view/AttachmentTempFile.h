#ifndef ATTACHMENTTEMPFILE_H
#define ATTACHMENTTEMPFILE_H

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

// A private temporary folder holding one attachment written out for the desktop to open.
// It lives as long as its owner, so the opened file stays readable for the session.
class AttachmentTempFile : public QObject
{
    Q_OBJECT

public:
    // Writes the bytes under the name into a new folder owned by owner; the file's path,
    // empty when it could not be written.
    static QString Write(QObject *owner, const QString &name, const QByteArray &bytes);
    // The last element of the package path, with no separators, control or direction
    // characters, "..", or leading and trailing dots and spaces; "attachment" when
    // nothing is left.
    static QString SanitizedName(const QString &packagePath);
    // True for a type the desktop would run rather than show, by name or by content.
    static bool IsExecutable(const QString &name, const QByteArray &bytes);

private:
    explicit AttachmentTempFile(QObject *owner);

    QTemporaryDir folder;
};

#endif // ATTACHMENTTEMPFILE_H
