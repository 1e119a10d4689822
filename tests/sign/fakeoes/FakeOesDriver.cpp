// A seal driver that misbehaves for the binding's tests: on every second call of the length
// protocol it fills the buffer it was given and then states more bytes than that. Built
// without OES_Verify (FAKE_OES_WITHOUT_VERIFY) it is a driver lacking one entry point.

#include <algorithm>
#include <cstring>
#include <string>

// Exports C entry points that a seal binding finds by name: provider details, a seal list, a seal,
// a sign time and method, a login, a signature, a verify and an error text. Every output entry
// point except the error text goes through Output, where a null buffer gets the true size and a
// real buffer gets a copy clipped to the given length, with the stated length raised by
// Overstatement. Only OES_Login looks at its input. All other entry points ignore their inputs and
// answer with fixed bytes.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int Overstatement = 4096;
constexpr int WrongPin = 7;
const std::string Pin = "123456";
// The length of 20 is given because the literal holds NULs; built from the pointer alone, the
// string would stop after "a1".
const std::string SealList("a1\0Seal A\0b2\0Seal B\0", 20);

// Always returns 0, even for a short buffer. Example with "Fake": a null buffer states 4; a buffer
// of length 4 gets all 4 bytes and a stated 4100; a buffer of length 2 gets "Fa" and a stated
// 4098.
int Output(const std::string &bytes, unsigned char *buffer, int *length)
{
    if (!buffer) {
        *length = int(bytes.size());
        return 0;
    }
    // Copying the smaller size keeps the write inside the length the caller stated for its buffer.
    std::memcpy(buffer, bytes.data(), std::min(bytes.size(), std::size_t(*length)));
    *length += Overstatement;
    return 0;
}

} // namespace

FAKE_EXPORT int OES_GetProviderInfo(unsigned char *name, int *nameLength, unsigned char *company, int *companyLength,
                                    unsigned char *version, int *versionLength, unsigned char *extension,
                                    int *extensionLength)
{
    Output("Fake", name, nameLength);
    Output("Fake Co", company, companyLength);
    Output("0.1", version, versionLength);
    // Only the extension's result is returned, which is harmless since every Output call gives 0.
    // The empty extension states 0 on the size call.
    return Output("", extension, extensionLength);
}

FAKE_EXPORT int OES_GetSealList(unsigned char *list, int *listLength)
{
    return Output(SealList, list, listLength);
}

FAKE_EXPORT int OES_GetSeal(const unsigned char *, int, unsigned char *seal, int *sealLength)
{
    return Output(std::string(100, 'S'), seal, sealLength);
}

FAKE_EXPORT int OES_GetSignDateTime(unsigned char *text, int *textLength)
{
    return Output("20260101000000Z", text, textLength);
}

FAKE_EXPORT int OES_GetSignMethod(unsigned char *text, int *textLength)
{
    return Output("1.2.156.10197.1.501", text, textLength);
}

FAKE_EXPORT int OES_Login(const unsigned char *pin, int pinLength)
{
    // The PIN is compared byte for byte over pinLength bytes. Anything other than "123456" returns
    // WrongPin.
    return std::string(reinterpret_cast<const char *>(pin), std::size_t(pinLength)) == Pin ? 0 : WrongPin;
}

FAKE_EXPORT int OES_Sign(const unsigned char *, int, const unsigned char *, int, const unsigned char *, int,
                         const unsigned char *, int, const unsigned char *, int, unsigned char *signValue,
                         int *signValueLength)
{
    return Output(std::string(50, 'V'), signValue, signValueLength);
}

#ifndef FAKE_OES_WITHOUT_VERIFY
FAKE_EXPORT int OES_Verify(const unsigned char *, int, const unsigned char *, int, const unsigned char *, int,
                           const unsigned char *, int, const unsigned char *, int, const unsigned char *, int, int)
{
    // Accepts every request without looking at it.
    return 0;
}
#endif

// The second call states -1: the text runs to its NUL.
FAKE_EXPORT int OES_GetErrMessage(int, unsigned char *text, int *textLength)
{
    const std::string message = "fake failure";
    if (!text) {
        *textLength = int(message.size());
        return 0;
    }
    // The copy is clipped to the given length exactly as in Output. Only the stated length
    // differs, becoming -1 instead of an overstated count.
    std::memcpy(text, message.data(), std::min(message.size(), std::size_t(*textLength)));
    *textLength = -1;
    return 0;
}
