// The nine C entry points of the seal driver. Inputs come as pointer and byte length;
// outputs follow the two-call length protocol of OesWriteOutput.

#include "OesFolder.h"
#include "OesOutput.h"
#include "OesResult.h"
#include "OesSigner.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

// C linkage and default visibility keep these names unmangled and exported even when the library
// hides its other symbols by default.
#define OES_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// These are reported by OES_GetProviderInfo, whose extension output is always empty.
const char ProviderName[] = "Pelmora OES";
const char ProviderCompany[] = "Pelmora";
const char ProviderVersion[] = "1.0";

// A null pointer is accepted only with length zero and then gives an empty string; a negative
// length is refused.
bool Input(const unsigned char *data, int length, std::string &text)
{
    if (length < 0 || (length > 0 && !data))
        return false;
    text.assign(reinterpret_cast<const char *>(data), std::size_t(length));
    return true;
}

// The signed value of the last request: the first call of the pair signs, the second takes the
// same bytes (SM2 signatures differ at every signing, and so may their lengths).
struct LastSignature
{
    // The mutex is held across the whole of SignOnce, so two callers never interleave a lookup
    // with a signing.
    std::mutex mutex;
    std::string request;
    std::string value;
};

LastSignature &Last()
{
    static LastSignature last;
    return last;
}

// A repeated request with the same four inputs returns the cached bytes, so the length query and
// the filling call of OES_Sign both see one signature. Only a successful signing replaces the
// cache; a failure leaves the previous one in place.
int SignOnce(const std::string &sealId, const std::string &property, const std::string &digest,
             const std::string &time, std::string &value)
{
    // NUL separators keep different splits of the same bytes apart: seal "ab" with property "c"
    // does not match seal "a" with property "bc".
    const std::string request = sealId + '\0' + property + '\0' + digest + '\0' + time;
    LastSignature &last = Last();
    std::lock_guard<std::mutex> lock(last.mutex);
    // Only within the login that signed it: a refused PIN since then gets nothing.
    if (!last.value.empty() && last.request == request && OesSigner::IsLoggedIn()) {
        value = last.value;
        return OesOk;
    }
    std::string seal;
    if (!OesFolder::ReadSeal(sealId, seal))
        return OesSealNotFound;
    const int code = OesSigner::Sign(seal, property, digest, time, value);
    if (code == OesOk) {
        last.request = request;
        last.value = value;
    }
    return code;
}

} // namespace

OES_EXPORT int OES_GetProviderInfo(unsigned char *name, int *nameLength, unsigned char *company, int *companyLength,
                                   unsigned char *version, int *versionLength, unsigned char *extension,
                                   int *extensionLength)
{
    // The initializer list runs all four writes before the loop, so every output is attempted and
    // the first failing code is returned.
    for (int code : {OesWriteOutput(ProviderName, name, nameLength),
                     OesWriteOutput(ProviderCompany, company, companyLength),
                     OesWriteOutput(ProviderVersion, version, versionLength),
                     OesWriteOutput(std::string(), extension, extensionLength)}) {
        if (code != OesOk)
            return code;
    }
    return OesOk;
}

// Identifier NUL name NUL, for every seal in identifier order.
OES_EXPORT int OES_GetSealList(unsigned char *list, int *listLength)
{
    std::vector<std::string> ids;
    if (!OesFolder::ListSealIds(ids))
        return OesFolderUnreadable;
    std::string pairs;
    for (const std::string &id : ids) {
        std::string seal;
        // A seal that cannot be read is left out of the list; the whole call does not fail.
        if (!OesFolder::ReadSeal(id, seal))
            continue;
        std::string name = OesFolder::SealName(seal);
        // NULs inside a name would be taken for separators by the caller.
        name.erase(std::remove(name.begin(), name.end(), '\0'), name.end());
        pairs += id + '\0' + name + '\0';
    }
    return OesWriteOutput(pairs, list, listLength);
}

OES_EXPORT int OES_GetSeal(const unsigned char *sealId, int sealIdLength, unsigned char *seal, int *sealLength)
{
    std::string id;
    std::string bytes;
    if (!Input(sealId, sealIdLength, id))
        return OesBadArgument;
    if (!OesFolder::ReadSeal(id, bytes))
        return OesSealNotFound;
    return OesWriteOutput(bytes, seal, sealLength);
}

OES_EXPORT int OES_GetSignDateTime(unsigned char *text, int *textLength)
{
    // The two calls of one request may straddle a second: the first call's time is kept.
    static std::mutex mutex;
    static std::string pending;
    std::lock_guard<std::mutex> lock(mutex);
    // A length query (null text) always takes a fresh time. A filling call reuses the pending time
    // and clears it on success, so the next request starts anew.
    if (!text || pending.empty())
        pending = OesSigner::NowText();
    const int code = OesWriteOutput(pending, text, textLength);
    if (text && code == OesOk)
        pending.clear();
    return code;
}

OES_EXPORT int OES_GetSignMethod(unsigned char *text, int *textLength)
{
    return OesWriteOutput(OesSigner::SignMethod(), text, textLength);
}

OES_EXPORT int OES_Login(const unsigned char *pin, int pinLength)
{
    std::string text;
    if (!Input(pin, pinLength, text))
        return OesBadArgument;
    return OesSigner::Login(text);
}

OES_EXPORT int OES_Sign(const unsigned char *sealId, int sealIdLength, const unsigned char *docProperty,
                        int docPropertyLength, const unsigned char *digest, int digestLength,
                        const unsigned char *signMethod, int signMethodLength, const unsigned char *signDateTime,
                        int signDateTimeLength, unsigned char *signValue, int *signValueLength)
{
    std::string id, property, digestBytes, method, time, value;
    // signValue may be null for the length query, but signValueLength may not.
    if (!Input(sealId, sealIdLength, id) || !Input(docProperty, docPropertyLength, property)
        || !Input(digest, digestLength, digestBytes) || !Input(signMethod, signMethodLength, method)
        || !Input(signDateTime, signDateTimeLength, time) || !signValueLength)
        return OesBadArgument;
    // An empty method is accepted, and signing goes on with the driver's only method.
    if (!method.empty() && method != OesSigner::SignMethod())
        return OesUnsupportedMethod;
    const int code = SignOnce(id, property, digestBytes, time, value);
    // Only a successful signing reaches the output protocol; any other code goes back unchanged.
    return code == OesOk ? OesWriteOutput(value, signValue, signValueLength) : code;
}

OES_EXPORT int OES_Verify(const unsigned char *sealData, int sealDataLength, const unsigned char *docProperty,
                          int docPropertyLength, const unsigned char *digest, int digestLength,
                          const unsigned char *signMethod, int signMethodLength, const unsigned char *signDateTime,
                          int signDateTimeLength, const unsigned char *signValue, int signValueLength, int online)
{
    (void)online; // no revocation service to ask
    std::string seal, property, digestBytes, method, time, value;
    if (!Input(sealData, sealDataLength, seal) || !Input(docProperty, docPropertyLength, property)
        || !Input(digest, digestLength, digestBytes) || !Input(signMethod, signMethodLength, method)
        || !Input(signDateTime, signDateTimeLength, time) || !Input(signValue, signValueLength, value))
        return OesBadArgument;
    if (!method.empty() && method != OesSigner::SignMethod())
        return OesUnsupportedMethod;
    // Verification uses the seal bytes the caller passed in, not a seal from the folder.
    return OesSigner::Verify(seal, property, digestBytes, value);
}

OES_EXPORT int OES_GetErrMessage(int code, unsigned char *text, int *textLength)
{
    std::string message;
    // A code that OesResultText does not know gets OesUnknownCode, and nothing is written.
    if (!OesResultText(code, message))
        return OesUnknownCode;
    return OesWriteOutput(message, text, textLength);
}
