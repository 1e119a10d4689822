/*
 * Reads the navigation profiling switches from the environment once and caches them behind a mutex
 * and an atomic flag, then writes timing lines through the view logging category when a step
 * reaches its threshold. ResetNavProfileSettings clears the flag so the next read takes the
 * environment again.
 */
#include "view/NavPerfLog.h"

#include "view/ViewLog.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>

namespace {

const qint64 DefaultThresholdMs = 8;
const int DefaultTileIdleMs = 120;

struct NavProfileSettings
{
    bool enabled = false;
    qint64 thresholdMs = DefaultThresholdMs;
    int tileIdleMs = DefaultTileIdleMs;
};

// A non-negative integer with C-style base prefixes; the fallback when unset, not a
// number or negative.
qint64 ReadNonNegativeEnv(const char *name, qint64 fallback)
{
    bool ok = false;
    // Base 0 accepts 0x for hex and a leading 0 for octal; an unset variable gives an empty array,
    // whose conversion fails and yields the fallback.
    const qint64 value = qgetenv(name).trimmed().toLongLong(&ok, 0);
    return ok && value >= 0 ? value : fallback;
}

NavProfileSettings ReadSettings()
{
    NavProfileSettings settings;
    settings.enabled = qEnvironmentVariableIsSet("PELMORAOFD_NAV_PROFILE");
    settings.thresholdMs = ReadNonNegativeEnv("PELMORAOFD_NAV_PROFILE_MS", DefaultThresholdMs);
    // Clamped to int's maximum before the cast, so a huge value does not wrap to a negative delay.
    settings.tileIdleMs = int(qMin<qint64>(ReadNonNegativeEnv("PELMORAOFD_NAV_TILE_IDLE_MS", DefaultTileIdleMs),
                                           std::numeric_limits<int>::max()));
    return settings;
}

QMutex settingsMutex;
std::atomic<bool> settingsRead{false};
NavProfileSettings settings;

// Read once on first use; afterwards a single atomic load.
const NavProfileSettings &Settings()
{
    if (!settingsRead.load(std::memory_order_acquire)) {
        QMutexLocker locker(&settingsMutex);
        if (!settingsRead.load(std::memory_order_relaxed)) {
            // The second check under the lock keeps two first callers from both reading; the
            // release store publishes the settings to the acquire load above.
            settings = ReadSettings();
            settingsRead.store(true, std::memory_order_release);
        }
    }
    return settings;
}

} // namespace

bool IsNavProfileEnabled()
{
    return Settings().enabled;
}

qint64 NavProfileDefaultThresholdMs()
{
    return Settings().thresholdMs;
}

int NavTileIdleMs()
{
    return Settings().tileIdleMs;
}

void NavPerfLog(const char *name, int page, qint64 ms, qint64 thresholdMs, const QString &detail)
{
    if (!IsNavProfileEnabled()) {
        return;
    }
    // For example, a thresholdMs of -1 with the default of 8 drops a 7 ms step and logs an 8 ms
    // one.
    if (ms < (thresholdMs < 0 ? NavProfileDefaultThresholdMs() : thresholdMs)) {
        return;
    }
    // Profiling alone is not enough: the category's debug output must also be on, or no line is
    // built.
    if (!lcView().isDebugEnabled())
        return;
    QDebug line = QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).debug(lcView());
    line << "[NAVPERF]" << name << "page" << page << "ms" << ms;
    if (!detail.isEmpty()) {
        line << detail;
    }
}

void ResetNavProfileSettings()
{
    QMutexLocker locker(&settingsMutex);
    // Only the flag is cleared; the old values stay until the next call to Settings reads them
    // again.
    settingsRead.store(false, std::memory_order_release);
}
