// The child process of the save data-safety test, a stand-in for the program:
//   save_child save SOURCE TARGET   opens SOURCE, adds a bookmark and saves to TARGET
//                                   (exit 0 saved, 1 failed, 2 not opened)
//   save_child start                does what the program does at start-up with the files of
//                                   an unfinished save, and prints how many it settled
// PELMORA_SAVE_KILL_AT in the environment kills it at that step of the save.
#include "support/SavedDocumentView.h"

#include "core/PendingTempJournal.h"
#include "save/DocumentSaver.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // One journal for both modes, whatever the binary is called.
    QCoreApplication::setApplicationName(QStringLiteral("pelmora-save-child"));
    const QStringList arguments = app.arguments();
    QTextStream out(stdout);
    if (arguments.value(1) == QLatin1String("start")) {
        out << PendingTempJournal::CleanStale() << Qt::endl;
        return 0;
    }
    DocumentSaver::Install();
    SavedDocumentView opened(arguments.value(2));
    if (!opened.IsOpen() || !opened.AddBookmark(QStringLiteral("子进程书签")))
        return 2;
    return opened.View().SaveDocument(arguments.value(3)) ? 0 : 1;
}
