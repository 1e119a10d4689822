#ifndef LAUNCHMODE_H
#define LAUNCHMODE_H

// How the process was started; written once before any window exists, read afterwards.
enum class LaunchMode : int {
    Normal = 0,
    // Started with an "ofd://" link.
    Link = 1,
    // Started by a host program.
    Plugin = 2,
};

LaunchMode GetLaunchMode();
void SetLaunchMode(LaunchMode mode);
// True in the link and the plug-in modes.
bool IsExternalLaunchMode();

#endif // LAUNCHMODE_H
