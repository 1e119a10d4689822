#ifndef PENDINGTEMPJOURNAL_H
#define PENDINGTEMPJOURNAL_H

#include <QString>

// The temporary and backup files a save puts beside its target, recorded in the per-user data
// folder before they are created, so that a save stopped half way (a crash, a kill, a power
// cut) leaves nothing behind once the program starts again. Only files the journal names are
// ever deleted. Safe from any thread.
class PendingTempJournal
{
public:
    // Records a temporary file; false when the journal cannot be written.
    static bool AddTemp(const QString &tempPath);
    // Records a backup of target; a backup found at start-up with its target missing goes back.
    static bool AddBackup(const QString &backupPath, const QString &target);
    // Forgets a path once the save has removed or used it.
    static void Remove(const QString &path);
    // At start-up: removes the recorded files left over, puts back a backup whose target is
    // gone, and empties the journal. Returns the number of files removed or restored.
    static int CleanStale();
    // Where the journal is kept.
    static QString JournalPath();
};

#endif // PENDINGTEMPJOURNAL_H
