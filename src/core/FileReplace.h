#ifndef FILEREPLACE_H
#define FILEREPLACE_H

#include <QByteArray>
#include <QString>

#include <functional>

class QFile;

// Putting a finished file in place of a target so that the target is at every moment either
// the old file or the complete new one: the bytes go to a temporary file in the target's folder,
// are flushed to disk, take the target's owner, group and mode, and the temporary file is renamed
// over the target (atomic on one file system); the folder is synced after. The target is never
// written in place: when the rename is refused (a bind-mounted target, another user's file in a
// sticky folder), the target stays as it was and the new file is kept beside it under the name
// "<name>_已保存副本.<suffix>", which the error names. A symbolic link as target keeps the link and
// replaces the file it leads to; a folder as target is refused. The temporary file is recorded
// in PendingTempJournal before it exists. GUI thread; error texts are for the user and say why.

// Creates "<base>_export_XXXXXX<.suffix>" in the target's folder, making the folder when missing,
// and closes it again; null with error set on failure.
QString CreateExportTempFile(const QString &target, const QString &suffix, QString *error);
// Puts the temporary file in the target's place; on failure the target is as it was, error says
// why, and the temporary file is gone, or kept beside the target when the rename was refused.
bool replaceFileFromTemp(const QString &tempPath, const QString &target, QString *error);
// Whether a write makes the target's folder when it is missing (a save does; an export into
// a folder the user named wrongly fails instead).
enum class MissingFolder { Create, Refuse };
// The bytes written through a temporary file that then replaces the target.
bool WriteFileThroughTemp(const QString &target, const QByteArray &bytes, QString *error,
                          MissingFolder missingFolder = MissingFolder::Create);
// The source file copied through a temporary file that then replaces the target.
bool CopyFileThroughTemp(const QString &source, const QString &target, QString *error);
// Deletes a temporary or backup file of a save and forgets it in the journal.
void RemoveExportTempFile(const QString &path);
// Moves a complete file of a save that could not take the target's place beside the target,
// as "<target base>_<label>[(n)].<target suffix>", never over an existing file; the new path,
// or null when no name could be taken.
QString KeepFileBesideTarget(const QString &path, const QString &target, const QString &label);
// The label of a new file kept beside its target ("已保存副本").
QString SavedCopyLabel();
// Whether a file looks whole: not empty and, for a ZIP package or a PDF, with its end record.
bool IsCompleteFile(const QString &path);
// The cause of a failed file operation, from its errno, for the user.
QString FileFailureCause(int osError);
// The file a save to path writes: the file a symbolic link leads to, else path itself.
QString ResolveSaveTarget(const QString &path);
// Whether two paths name the same existing file, letter case counting.
bool IsSameSaveFile(const QString &first, const QString &second);
// Flushes an open file's bytes to the disk.
bool SyncFile(QFile &file);

// Renames the file, retrying with growing pauses (100, 150, ... 450 ms) while the new name
// cannot be taken; pauseMs replaces the sleep (tests). False after 9 failed attempts.
bool RenameWithRetry(QFile &file, const QString &newName, const std::function<void(int)> &pauseMs = {});

// Test hook of the data-safety tests: when the environment variable PELMORA_SAVE_KILL_AT names
// this step, the process kills itself with SIGKILL here. Inert otherwise.
void SaveStepReached(const char *step);

#endif // FILEREPLACE_H
