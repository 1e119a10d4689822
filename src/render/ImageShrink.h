#ifndef IMAGESHRINK_H
#define IMAGESHRINK_H

#include <QImage>
#include <QSize>

// Shrinks a picture on the calling thread, each pixel the average of the area it covers.
// QImage's smooth scaling cuts a large picture into pieces for the global pool and waits for
// them: called on another pool's thread, that thread then sits idle behind whatever the
// global pool is doing (parsing, preloading), and one thread's work takes two.
class ImageShrink
{
public:
    // The image at the size, which is no larger than the image on either side; premultiplied
    // ARGB32 and RGB32 keep their format. A larger size or another format is scaled by QImage.
    static QImage Shrunk(const QImage &image, const QSize &size);
};

#endif // IMAGESHRINK_H
