#ifndef OFDSAVEHANDLER_H
#define OFDSAVEHANDLER_H

#include <QString>

#include <functional>

class FormPageManage;

// How the page view reaches the document saving, which lives in a folder above it: the save
// folder installs its writer here once (from main and the tests' main). GUI thread only.
class OfdSaveHandler
{
public:
    // What a save did beside writing or not: why it failed, for the user (in Chinese); the user
    // declined it (nothing to report as a failure); or it removed signatures the written changes
    // broke (the view reads the file anew).
    struct Report
    {
        QString error;
        bool declined = false;
        bool signaturesRemoved = false;
    };
    using Handler = std::function<bool(FormPageManage &view, const QString &target, Report &report)>;

    static void Install(const Handler &handler);
    // False, with a log line, while no writer is installed.
    static bool Save(FormPageManage &view, const QString &target, Report &report);
};

#endif // OFDSAVEHANDLER_H
