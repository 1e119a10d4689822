// The child process of the save data-safety test, a stand-in for the program:
//   save_child [OPTIONS] save SOURCE TARGET   opens SOURCE, adds a bookmark and saves to TARGET
//                                             (exit 0 saved, 1 failed with the error printed,
//                                             2 not opened)
//   save_child [OPTIONS] start                does what the program does at start-up with the
//                                             files of an unfinished save, and prints how many it
//                                             settled, then each file it kept, one a line
// Options, taken before anything else runs:
//   --bind FILE ONTO   in a mount namespace of its own, FILE is bind-mounted onto ONTO (exit 3
//                      when it cannot be)
//   --as UID           runs as that user and group (exit 3 when it cannot)
// PELMORA_SAVE_KILL_AT in the environment kills it at that step of the save.
#include "support/SavedDocumentView.h"

#include "core/PendingTempJournal.h"
#include "save/DocumentSaver.h"

#include <QApplication>
#include <QTextStream>

#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {
const int CannotPrepare = 3;

bool BindOnto(const char *file, const char *onto)
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
           && ::mount(file, onto, nullptr, MS_BIND, nullptr) == 0;
}

bool RunAs(const char *uidText)
{
    const auto id = static_cast<uid_t>(std::strtoul(uidText, nullptr, 10));
    return ::setgroups(0, nullptr) == 0 && ::setgid(id) == 0 && ::setuid(id) == 0;
}

// Takes the options off the front of the arguments; false when one cannot be carried out.
bool TakeOptions(int &argc, char **&argv)
{
    while (argc > 2) {
        if (std::strcmp(argv[1], "--bind") == 0 && argc > 3) {
            if (!BindOnto(argv[2], argv[3]))
                return false;
            argv[3] = argv[0];
            argv += 3;
            argc -= 3;
        } else if (std::strcmp(argv[1], "--as") == 0) {
            if (!RunAs(argv[2]))
                return false;
            argv[2] = argv[0];
            argv += 2;
            argc -= 2;
        } else {
            break;
        }
    }
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    if (!TakeOptions(argc, argv))
        return CannotPrepare;
    QApplication app(argc, argv);
    // One journal for both modes, whatever the binary is called.
    QCoreApplication::setApplicationName(QStringLiteral("pelmora-save-child"));
    const QStringList arguments = app.arguments();
    QTextStream out(stdout);
    if (arguments.value(1) == QLatin1String("start")) {
        QStringList kept;
        out << PendingTempJournal::CleanStale(&kept) << Qt::endl;
        for (const QString &path : kept)
            out << path << Qt::endl;
        return 0;
    }
    DocumentSaver::Install();
    SavedDocumentView opened(arguments.value(2));
    if (!opened.IsOpen() || !opened.AddBookmark(QStringLiteral("子进程书签")))
        return 2;
    OfdSaveHandler::Report report;
    if (opened.View().SaveDocument(arguments.value(3), &report))
        return 0;
    out << report.error << Qt::endl;
    return 1;
}
