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
    // How far an attachment may be handed to the desktop.
    enum Kind {
        Kind_Document, // a type known to be a document or picture: opened after the usual question
        Kind_Unknown,  // any other type, which may run code: opened only after a warning
        Kind_Program   // a program or script by name or content: never opened
    };
    static Kind KindOf(const QString &name, const QByteArray &bytes);

private:
    explicit AttachmentTempFile(QObject *owner);

    QTemporaryDir folder;
};

#endif // ATTACHMENTTEMPFILE_H
