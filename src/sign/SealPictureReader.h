#ifndef SEALPICTUREREADER_H
#define SEALPICTUREREADER_H

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

class Asn1Node;

// The picture fields of an electronic seal (type, data, width and height in millimetres),
// read by their node paths in the seal information; the same paths serve both seal layouts.
class SealPictureReader
{
public:
    SealPictureReader();

    void Parse(const QByteArray &bytes);
    // The content octets at the path; empty when no node has it.
    QByteArray GetContent(const QString &path) const;
    QString GetImageType() const;
    QByteArray GetImageData() const;
    int GetWidth() const;
    int GetHeight() const;

    // A big-endian two's-complement integer of one to four octets; 0 for none, and for more
    // than four (no seal is that large).
    static int BytesToInt(const QByteArray &bytes);

private:
    QSharedPointer<Asn1Node> root;
};

#endif // SEALPICTUREREADER_H
