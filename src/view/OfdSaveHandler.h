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
    // error gets why the save failed, for the user (in Chinese).
    using Handler = std::function<bool(FormPageManage &view, const QString &target, QString *error)>;

    static void Install(const Handler &handler);
    // False, with a log line, while no writer is installed.
    static bool Save(FormPageManage &view, const QString &target, QString *error);
};

#endif // OFDSAVEHANDLER_H
