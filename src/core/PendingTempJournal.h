#ifndef PENDINGTEMPJOURNAL_H
#define PENDINGTEMPJOURNAL_H

#include <QString>
#include <QStringList>

// The temporary files a save puts beside its target (and the backups earlier versions made),
// recorded in the per-user data folder before they are created, so that a save stopped half way
// (a crash, a kill, a power cut) leaves nothing redundant behind once the program starts again.
// Only files the journal names are ever deleted, and only when provably redundant: a temporary
// file that is incomplete or whose target is complete, a backup identical to its target. Any
// other recorded file may hold the only complete copy: it is kept beside its target under a clear
// name and reported. Safe from any thread.
class PendingTempJournal
{
public:
    // Records a temporary file that is to replace target; false when the journal cannot be written.
    static bool AddTemp(const QString &tempPath, const QString &target);
    // Forgets a path once the save has removed or used it.
    static void Remove(const QString &path);
    // At start-up: removes the redundant files left over, puts back a backup whose target is
    // gone or incomplete, keeps every other one beside its target (its new path in kept), and
    // empties the journal. Returns the number of files removed or restored.
    static int CleanStale(QStringList *kept = nullptr);
    // Where the journal is kept.
    static QString JournalPath();
};

#endif // PENDINGTEMPJOURNAL_H
