#ifndef NAVPERFSCOPE_H
#define NAVPERFSCOPE_H

#include <QElapsedTimer>
#include <QString>

// Times one navigation step from construction to the end of its scope and writes a
// "[NAVPERF]" line when the step was slow. Costs a flag test when profiling is off.
class NavPerfScope
{
public:
    // A negative threshold means the default threshold.
    NavPerfScope(const char *name, int page, qint64 thresholdMs);
    ~NavPerfScope();

    NavPerfScope(const NavPerfScope &) = delete;
    NavPerfScope &operator=(const NavPerfScope &) = delete;

    bool _enabled = false;
    const char *_name = nullptr;
    int _page = -1;
    qint64 _threshold = -1;
    // Filled by the user before the scope ends; may stay empty.
    QString _detail;
    // Started only when enabled.
    QElapsedTimer _timer;
};

#endif // NAVPERFSCOPE_H
