#ifndef OESRESULT_H
#define OESRESULT_H

#include <string>

// The driver's result codes (0 is success) and the texts OES_GetErrMessage gives for them.
enum OesResult : int {
    OesOk = 0,
    OesBadArgument = 0x1001,
    OesBufferTooSmall = 0x1002,
    OesFolderUnreadable = 0x1003,
    OesSealNotFound = 0x1004,
    OesNotLoggedIn = 0x1005,
    OesWrongPin = 0x1006,
    OesKeyUnusable = 0x1007,
    OesUnsupportedMethod = 0x1008,
    OesSignFailed = 0x1009,
    OesValueMalformed = 0x100A,
    OesDigestMismatch = 0x100B,
    OesSealMismatch = 0x100C,
    OesPropertyMismatch = 0x100D,
    OesSignatureMismatch = 0x100E,
    OesUnknownCode = 0x100F,
};

// The text of a code; false for a code the driver never returns.
bool OesResultText(int code, std::string &text);

#endif // OESRESULT_H
