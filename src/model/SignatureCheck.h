#ifndef SIGNATURECHECK_H
#define SIGNATURECHECK_H

#include "core/OfdFileReader.h"

#include <QtGlobal>

#include <atomic>

// One run of signature verification as its owner and its pool task share it: the stop
// request the task looks at between signed files and within long digests, and the
// limits on what it digests. A stopped run records no verdict.
class SignatureCheck
{
public:
    // Far above the signed files of real documents (a few per page), and a bound on the
    // work a hostile list asks for.
    static constexpr int DefaultMaxReferences = 10000;
    // The distinct signed files digested in one run: twice the largest package the reader
    // opens, about four seconds of digesting.
    static constexpr qint64 DefaultMaxDigestBytes = 2 * OfdFileReader::MaxPackageBytes;

    SignatureCheck() = default;
    SignatureCheck(const SignatureCheck &) = delete;
    SignatureCheck &operator=(const SignatureCheck &) = delete;

    // Any thread; the run ends at its next look.
    void Cancel();
    // This run was asked to stop, or the program quits.
    bool IsCancelled() const;
    // Every run, running or to come, stops: the program quits and waits for its pool.
    static void CancelAll();

    int GetMaxReferences() const { return maxReferences; }
    qint64 GetMaxDigestBytes() const { return maxDigestBytes; }
    // Set before the run starts.
    void SetLimits(int references, qint64 digestBytes);

private:
    std::atomic<bool> cancelled{false};
    int maxReferences = DefaultMaxReferences;
    qint64 maxDigestBytes = DefaultMaxDigestBytes;
};

#endif // SIGNATURECHECK_H
