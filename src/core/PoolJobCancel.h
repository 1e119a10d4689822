#ifndef POOLJOBCANCEL_H
#define POOLJOBCANCEL_H

#include <atomic>

// The cancel flag of the pool job running on this thread, for the long loops deep inside the
// work it calls (building a page's items, painting them): a cancelled job ends early rather
// than finish a picture nobody will show. Scopes nest; outside one nothing is cancelled.
class PoolJobCancel
{
public:
    explicit PoolJobCancel(const std::atomic<bool> *flag);
    ~PoolJobCancel();
    PoolJobCancel(const PoolJobCancel &) = delete;
    PoolJobCancel &operator=(const PoolJobCancel &) = delete;

    static bool IsCancelled();

private:
    const std::atomic<bool> *outer = nullptr;
};

#endif // POOLJOBCANCEL_H
