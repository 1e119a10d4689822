#ifndef DPISCOPE_H
#define DPISCOPE_H

// Renders at another resolution (printing, PDF export) for the lifetime of the
// object. The scope belongs to the thread that opened it: work on other threads
// keeps converting at the screen resolution.
class DpiScope
{
public:
    explicit DpiScope(double dpi);
    ~DpiScope();
    DpiScope(const DpiScope &) = delete;
    DpiScope &operator=(const DpiScope &) = delete;

    // The dpi of the innermost scope open on the calling thread, else the screen dpi.
    static double CurrentDpi();
    // Process-wide screen resolution; values that are not positive are ignored.
    static void SetScreenDpi(double dpi);

private:
    bool active = false;
};

#endif // DPISCOPE_H
