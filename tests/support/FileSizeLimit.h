#ifndef FILESIZELIMIT_H
#define FILESIZELIMIT_H

#include <csignal>
#include <sys/resource.h>

// While alive, writes that would make a file larger than the limit fail in this
// process, like a full disk (root is not exempt, unlike with folder permissions).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool IsActive() const { return active; }

private:
    rlimit saved {};
    void (*previousHandler)(int) = nullptr;
    bool active = false;
};

#endif // FILESIZELIMIT_H
