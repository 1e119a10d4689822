#ifndef NAVPERFLOG_H
#define NAVPERFLOG_H

#include <QString>
#include <QtGlobal>

// Opt-in timing lines for navigation and painting steps. The environment is read once,
// on first use; ResetNavProfileSettings makes the next use read it again.

// Whether PELMORAOFD_NAV_PROFILE is set (any value, also empty).
bool IsNavProfileEnabled();

// PELMORAOFD_NAV_PROFILE_MS: threshold for callers that pass a negative one; 8 when
// unset, not a number or negative.
qint64 NavProfileDefaultThresholdMs();

// PELMORAOFD_NAV_TILE_IDLE_MS: how long a page turn defers tile rendering; 120 when
// unset, not a number or negative; 0 switches the deferral off.
int NavTileIdleMs();

// Writes "[NAVPERF] <name> page <page> ms <ms> [\"detail\"]" when profiling is on and ms
// reaches the threshold (the default one when threshold is negative).
void NavPerfLog(const char *name, int page, qint64 ms, qint64 thresholdMs, const QString &detail);

// Forgets the values read from the environment. For tests; no other thread may be
// reading them at the time.
void ResetNavProfileSettings();

#endif // NAVPERFLOG_H
