/*
 * Makes a folder unwritable for the life of an object. The constructor removes write from the
 * folder's mode and, under root, CAP_DAC_OVERRIDE from the effective set, then probes with a
 * temporary file to decide whether it worked. The destructor undoes both.
 */
#include "support/ReadOnlyFolder.h"

#include <QFile>
#include <QTemporaryFile>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// Sets or clears CAP_DAC_OVERRIDE in the effective set; it stays permitted, so it can come back.
bool SetDacOverride(bool on)
{
    // Version 3 capability sets use two 32-bit data words, and CAP_DAC_OVERRIDE lies in the first.
    __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    const __u32 bit = 1u << CAP_DAC_OVERRIDE;
    // Turning the bit on sets it only if the permitted set still holds it.
    data[0].effective = on ? (data[0].effective | (data[0].permitted & bit)) : (data[0].effective & ~bit);
    return syscall(SYS_capset, &header, data) == 0;
}

bool CanWriteIn(const QString &folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/probe_XXXXXX"));
    return probe.open();
}
} // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString &folder)
    : path(folder)
{
    // If the mode change fails, the scope stays inactive and nothing else is done, but the
    // destructor still writes a mode.
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup))
        return;
    if (geteuid() == 0)
        capabilityDropped = SetDacOverride(false);
    // Active is decided by a real write attempt, not by whether the two steps reported success.
    active = !CanWriteIn(path);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (capabilityDropped)
        SetDacOverride(true);
    // The mode put back is owner read, write and search plus group read and search, whatever the
    // folder had before.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                    | QFile::ExeGroup);
}
