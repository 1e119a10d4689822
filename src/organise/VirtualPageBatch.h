#ifndef VIRTUALPAGEBATCH_H
#define VIRTUALPAGEBATCH_H

class VirtualPageListManager;

// Holds back a manager's change signals while it lives; the outermost batch renumbers at
// once and reports one end of batch when it goes.
class VirtualPageBatch
{
public:
    explicit VirtualPageBatch(VirtualPageListManager &manager);
    ~VirtualPageBatch();
    VirtualPageBatch(const VirtualPageBatch &) = delete;
    VirtualPageBatch &operator=(const VirtualPageBatch &) = delete;

private:
    VirtualPageListManager &manager;
    bool wasBatching;
};

#endif // VIRTUALPAGEBATCH_H
