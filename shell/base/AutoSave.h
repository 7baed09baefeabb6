#pragma once
// The autosaved collection: "Saved Palette.kvfc" in the autosave folder, written at exit,
// and "Backup of Saved Palette.kvfc", what the autosave held before this run of the
// program started.
//
// A run killed while autosaving must not cost the user both collections. The backup is
// made as a complete copy before the new file is written, and each file is replaced only
// by a complete one, so at every moment "Saved Palette.kvfc" holds either the previous
// or the new collection, and the backup the previous or the one before.
//
// Several copies of the program may run at once and exit one after the other. The backup
// is therefore made once per run, not once per write: only while the autosave is still
// the file the run found when it started. However many copies exit, the backup keeps the
// collection from before they started.
//
// An autosave that is there but cannot be read when the program starts (damaged, written
// by a later version, too large) is never written over by that run: at exit its
// collection goes to a file of its own beside it, and the user is told where.

#include "palette/FileAccess.h"
#include "palette/PaletteFiles.h"

#include <QDateTime>
#include <QString>

class PaletteCollection;

inline constexpr char kAutoSaveFileName[] = "Saved Palette.kvfc";
inline constexpr char kAutoSaveBackupFileName[] = "Backup of Saved Palette.kvfc";

QString AutoSaveFilePath(const QString& autoSaveFolder);
QString AutoSaveBackupFilePath(const QString& autoSaveFolder);

// What one run of the program found in the autosave folder. Taken once when the run
// starts (BeginAutoSaveRun), completed by ReadAutoSave, handed to every WriteAutoSave
// of the run.
struct AutoSaveRun {
    QString folder;
    // When the run started, in UTC. A folder chosen later in the run has no stamp of its
    // own: there the autosave written before this moment is the one to keep.
    QDateTime started;
    // "Saved Palette.kvfc" as the run found it (exists false when there was none).
    FileStamp autoSave;
    // The autosave the run could not read; it is never written over (exists false when
    // the read went well or nothing was read).
    FileStamp unreadable;
};

// Notes what the autosave folder holds as this run starts. Call it once, before the
// autosave is read or written, whether or not the autosave is on.
AutoSaveRun BeginAutoSaveRun(const QString& autoSaveFolder, const QDateTime& started = QDateTime::currentDateTimeUtc());

struct AutoSaveWrite {
    PaletteFileResult result;
    // Where the collection went: the autosave, or the file of its own (see above).
    QString fileName;
    // The autosave could not be read at start and was left as it is; the collection went
    // to FileName instead.
    bool keptUnreadable = false;
    // The autosave found at start became the backup.
    bool backedUp = false;
    // For the user when KeptUnreadable and the write succeeded: where the palettes are,
    // and why. Empty otherwise.
    QString notice;
};

// Writes List as "Saved Palette.kvfc" (collection format 200), creating the folder when
// missing. The first write of the run that finds the autosave the run started with turns
// it into the backup (replacing the old backup); later writes, and writes after another
// copy replaced the autosave, leave the backup as it is. When the run could not read the
// autosave it found, that file is kept and List goes to "Saved Palette (recovered
// <date and time>).kvfc" beside it.
AutoSaveWrite WriteAutoSave(const PaletteCollection& list, const QString& autoSaveFolder, const AutoSaveRun& run);

// The same as a run of its own that starts now: the present autosave becomes the backup.
PaletteFileResult WriteAutoSave(const PaletteCollection& list, const QString& autoSaveFolder);

// The file to reopen at start: the autosave, or its backup when the autosave is missing
// (a run killed between the two steps above); "" when neither exists.
QString AutoSaveFileToOpen(const QString& autoSaveFolder);

struct AutoSaveRead {
    PaletteFileResult result;
    // The file that was read, "" when there was none.
    QString fileName;
    // The backup was read because the autosave was missing or could not be read.
    bool fromBackup = false;
    // "Saved Palette.kvfc" is there but could not be read (whether or not the backup
    // then was).
    bool autoSaveUnreadable = false;
};

// Reads the autosave into List (appending, as the collection reader does), falling back
// to the backup when the autosave is missing or unreadable. With neither file, Result is
// FileNotFound and List is untouched.
AutoSaveRead ReadAutoSave(PaletteCollection& list, const QString& autoSaveFolder);
// The same in Run's folder, noting in Run an autosave that could not be read, so that
// this run's WriteAutoSave does not replace it.
AutoSaveRead ReadAutoSave(PaletteCollection& list, AutoSaveRun& run);
