#include "OesOutput.h"

#include "OesResult.h"

#include <climits>
#include <cstring>

int OesWriteOutput(const std::string &bytes, unsigned char *buffer, int *length)
{
    if (!length || bytes.size() > std::size_t(INT_MAX))
        return OesBadArgument;
    const int needed = int(bytes.size());
    if (!buffer) {
        *length = needed;
        return OesOk;
    }
    if (*length < needed) {
        *length = needed;
        return OesBufferTooSmall;
    }
    if (needed > 0)
        std::memcpy(buffer, bytes.data(), bytes.size());
    *length = needed;
    return OesOk;
}
