#ifndef JPEGBANDDECODER_H
#define JPEGBANDDECODER_H

#include <QByteArray>
#include <QImage>
#include <QSize>

// Baseline JPEGs with restart markers decode on the library's slow path, one interval
// after another: a scanned page of a few megapixels takes the better part of a tenth of a
// second. Cut at the restart markers that begin a row of MCUs, the picture falls into
// horizontal bands that decode side by side on the global pool, each into its rows of one
// image. The pixels are those Qt's reader gives for the same requested size, except that CMYK
// with an embedded ICC profile goes through the profile (Qt's reader ignores it): its bands keep
// their samples while the profile's transform builds beside them, then turn in a second pass
// side by side. Whatever the cut cannot keep exact (other codings, vertical subsampling,
// damaged data, warnings of the decoder) is left to Qt's reader.
class JpegBandDecoder
{
public:
    // The picture at scaledSize (an invalid size for its own size), in the format Qt's reader
    // gives (Format_RGB32, or Format_Grayscale8 for one component); null when the bytes are
    // not a picture these bands can decode exactly, or too small to be worth cutting (below a megapixel).
    static QImage Decode(const QByteArray &bytes, const QSize &scaledSize);
    // A CMYK picture with an embedded ICC profile that bands do not take, decoded whole in one
    // pass, then its colours turned through the profile (as bands convert theirs) in bands side
    // by side on the global pool; at scaledSize as above. Null for any other picture and on any
    // fault or warning of the decoder.
    static QImage DecodeProfiledCmyk(const QByteArray &bytes, const QSize &fullSize, const QSize &scaledSize);
};

#endif // JPEGBANDDECODER_H
