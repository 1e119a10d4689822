#ifndef OFDCHANGEDPART_H
#define OFDCHANGEDPART_H

#include <QByteArray>
#include <QString>

// One package part to write differently on the next save. Made once and then only
// read: a change is recorded by adding a new record for the same path.
class OfdChangedPart
{
public:
    enum ChangeKind { NotSpecified = 0, Added = 1, Replaced = 2, Removed = 3 };

    QString Path;
    // The bytes to write. Page content in it is plain unless Encrypted is set.
    QByteArray Data;
    int Kind = NotSpecified;
    // Set by the password step: Data holds the encrypted form of PlainData, so that a
    // later password change or removal starts again from the plain content.
    bool Encrypted = false;
    QByteArray PlainData;

    QByteArray GetPlainData() const { return Encrypted ? PlainData : Data; }
};

#endif // OFDCHANGEDPART_H
