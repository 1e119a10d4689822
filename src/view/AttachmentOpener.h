#ifndef ATTACHMENTOPENER_H
#define ATTACHMENTOPENER_H

#include <QByteArray>
#include <QString>

class QObject;
class QWidget;

// Hands an attachment to the desktop's default program after the question its type calls
// for: documents and pictures ask, unknown types warn, programs and scripts are refused.
class AttachmentOpener
{
public:
    // The copy handed over lives in a private folder owned by owner. False when refused,
    // declined or not written.
    static bool Open(QWidget *parent, QObject *owner, const QString &packagePath, const QByteArray &bytes);
};

#endif // ATTACHMENTOPENER_H
