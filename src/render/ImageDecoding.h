#ifndef IMAGEDECODING_H
#define IMAGEDECODING_H

class QImage;

// Multiplies the alpha of the ARGB32 image by the mask (scaled to the image when the
// sizes differ) and premultiplies the colours; the caller reinterprets the result as
// premultiplied ARGB32. Nothing happens when either image is null.
void ApplyImageMask(QImage &image, const QImage &mask);

#endif // IMAGEDECODING_H
