/*
 * Walks a JPEG's marker segments after the start of image, handing each one's marker and bounds to
 * a visitor that decides whether the walk goes on, stops or fails.
 */
#include "model/JpegSegmentWalk.h"

namespace {

constexpr uchar MarkerPrefix = 0xFF;
constexpr uchar MarkerStart = 0xD8;
constexpr uchar MarkerEnd = 0xD9;

} // namespace

bool WalkJpegSegments(const QByteArray &bytes,
                      const std::function<JpegSegmentStep(uchar marker, int at, int end)> &visit)
{
    if (bytes.size() < 4 || uchar(bytes.at(0)) != MarkerPrefix || uchar(bytes.at(1)) != MarkerStart)
        return false;
    int at = 2;
    while (at + 4 <= bytes.size()) {
        if (uchar(bytes.at(at)) != MarkerPrefix)
            return false;
        const uchar marker = uchar(bytes.at(at + 1));
        // A fill byte: stepping one lets the next 0xFF serve as the prefix.
        if (marker == MarkerPrefix) {
            ++at;
            continue;
        }
        if (marker == MarkerEnd)
            return true;
        const int length = (uchar(bytes.at(at + 2)) << 8) | uchar(bytes.at(at + 3));
        // The length counts its own two bytes: a segment at 2 with length 16 ends at 20.
        const int end = at + 2 + length;
        if (length < 2 || end > bytes.size())
            return false;
        switch (visit(marker, at, end)) {
        case JpegSegmentStep::Next:
            break;
        case JpegSegmentStep::Stop:
            return true;
        case JpegSegmentStep::Fail:
            return false;
        }
        at = end;
    }
    return false;
}
