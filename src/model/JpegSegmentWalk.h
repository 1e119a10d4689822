#ifndef JPEGSEGMENTWALK_H
#define JPEGSEGMENTWALK_H

#include <QByteArray>

#include <functional>

// What a visitor of a JPEG's marker segments asks for next.
enum class JpegSegmentStep {
    Next,  // go on with the following segment
    Stop,  // the walk ends well here
    Fail,  // the walk ends: the bytes are not what the visitor can use
};

// Calls visit(marker, at, end) for each marker segment after the start of image, in order:
// marker is the byte after 0xFF, at the offset of that 0xFF, end the offset after the
// segment's data. Fill bytes are skipped. True when the visitor stops or the image ends
// (end marker) before it does; false when the bytes are not a JPEG header, a segment runs
// past them, or the visitor fails.
bool WalkJpegSegments(const QByteArray &bytes,
                      const std::function<JpegSegmentStep(uchar marker, int at, int end)> &visit);

#endif // JPEGSEGMENTWALK_H
