#ifndef OFDTYPEMULTIMEDIA_H
#define OFDTYPEMULTIMEDIA_H

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

class XmlNode;

// A "MultiMedia" resource (image, audio or video file).
class OfdTypeMultiMedia
{
public:
    void Parse(const QSharedPointer<XmlNode> &element);
    // The text after the last "." of MediaFile; empty without one.
    QString GetMediaFileSuffix() const;

    int ID = 0;
    QString Type;
    QString Format;
    QString MediaFile;
    // Filled by the readers of the media file, not by Parse.
    QByteArray MediaBytes;
};

#endif // OFDTYPEMULTIMEDIA_H
