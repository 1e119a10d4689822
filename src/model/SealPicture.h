#ifndef SEALPICTURE_H
#define SEALPICTURE_H

#include <QByteArray>
#include <QImage>
#include <QString>

// The picture of an electronic seal: an image, or a small OFD document kept as bytes
// until it is drawn.
class SealPicture
{
public:
    // True when the type text names an OFD document ("ofd" anywhere, any letter case).
    bool IsOfd() const;

    // The type text exactly as the seal holds it.
    QString type;
    int width = 0;
    int height = 0;
    QByteArray data;
    // Decoded at parse time for an image; rendered on demand for an OFD picture.
    QImage image;
};

#endif // SEALPICTURE_H
