#include "shell/base/AutoSave.h"

#include "shell/base/Folders.h"
#include "shell/base/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString AutoSaveFilePath(const QString& autoSaveFolder)
{
    return IncludeTrailingSlash(autoSaveFolder) + QString::fromLatin1(kAutoSaveFileName);
}

QString AutoSaveBackupFilePath(const QString& autoSaveFolder)
{
    return IncludeTrailingSlash(autoSaveFolder) + QString::fromLatin1(kAutoSaveBackupFileName);
}

namespace {

bool SameFolder(const QString& a, const QString& b)
{
    return QDir::cleanPath(QDir(a).absolutePath()) == QDir::cleanPath(QDir(b).absolutePath());
}

// A name beside the autosave that nothing uses yet, saying when it was written. Colons
// would not do on every file system.
QString SideFilePath(const QString& autoSaveFolder)
{
    const QString when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    const QString base = IncludeTrailingSlash(autoSaveFolder)
        + QFileInfo(QString::fromLatin1(kAutoSaveFileName)).completeBaseName()
        + QStringLiteral(" (recovered %1").arg(when);
    QString path = base + QStringLiteral(").kvfc");
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = base + QStringLiteral(" %1).kvfc").arg(n);
    return path;
}

} // namespace

AutoSaveRun BeginAutoSaveRun(const QString& autoSaveFolder, const QDateTime& started)
{
    AutoSaveRun run;
    run.folder = autoSaveFolder;
    run.started = started.toUTC();
    run.autoSave = StampFile(AutoSaveFilePath(autoSaveFolder));
    return run;
}

AutoSaveWrite WriteAutoSave(const PaletteCollection& list, const QString& autoSaveFolder, const AutoSaveRun& run)
{
    AutoSaveWrite write;
    QDir().mkpath(autoSaveFolder);
    const QString saved = AutoSaveFilePath(autoSaveFolder);
    const QString backup = AutoSaveBackupFilePath(autoSaveFolder);
    const FileStamp present = StampFile(saved);
    const bool runFolder = !run.folder.isEmpty() && SameFolder(autoSaveFolder, run.folder);

    if (runFolder && run.unreadable.exists && present == run.unreadable) {
        // The file may still be recovered, or read by the version that wrote it: this
        // run's palettes go beside it.
        write.fileName = SideFilePath(autoSaveFolder);
        write.keptUnreadable = true;
        write.result = WriteCollectionFile(list, write.fileName, kCollectionFormat);
        if (write.result) {
            write.notice = QCoreApplication::translate("AutoSave",
                "Your palettes were saved as '%1'.\n'%2' could not be read when Korvel started, so it was kept as "
                "it is instead of being replaced.")
                               .arg(write.fileName, saved);
            qCWarning(lcKorvelShell) << "kept the unreadable autosave" << saved << "and wrote" << write.fileName;
        } else {
            qCWarning(lcKorvelShell) << "autosave failed:" << write.result.detail;
        }
        return write;
    }

    // Only the autosave from before this run is worth a backup; one written since, by
    // this run or by another copy that exited first, must not push it out. A run that was
    // never begun counts as beginning now.
    const QDateTime started = run.started.isValid() ? run.started : QDateTime::currentDateTimeUtc();
    const bool fromBeforeTheRun
        = present.exists && (runFolder ? present == run.autoSave : present.Modified() < started);
    if (fromBeforeTheRun) {
        // A copy rather than a move, so the autosave stays in place until the new one is
        // complete; if the copy fails the old backup stays, which is still a collection
        // the user had.
        QString reason;
        write.backedUp = CopyFileOver(saved, backup, &reason);
        if (!write.backedUp)
            qCWarning(lcKorvelShell) << "could not keep" << saved << "as" << backup << ":" << reason;
    }
    write.fileName = saved;
    write.result = WriteCollectionFile(list, saved, kCollectionFormat);
    if (!write.result)
        qCWarning(lcKorvelShell) << "autosave failed:" << write.result.detail;
    return write;
}

PaletteFileResult WriteAutoSave(const PaletteCollection& list, const QString& autoSaveFolder)
{
    return WriteAutoSave(list, autoSaveFolder, BeginAutoSaveRun(autoSaveFolder)).result;
}

QString AutoSaveFileToOpen(const QString& autoSaveFolder)
{
    const QString saved = AutoSaveFilePath(autoSaveFolder);
    if (QFileInfo::exists(saved))
        return saved;
    const QString backup = AutoSaveBackupFilePath(autoSaveFolder);
    if (QFileInfo::exists(backup))
        return backup;
    return QString();
}

AutoSaveRead ReadAutoSave(PaletteCollection& list, const QString& autoSaveFolder)
{
    AutoSaveRead read;
    const QString saved = AutoSaveFilePath(autoSaveFolder);
    const QString backup = AutoSaveBackupFilePath(autoSaveFolder);
    if (QFileInfo::exists(saved)) {
        read.fileName = saved;
        read.result = ReadCollectionFile(list, saved);
        if (read.result)
            return read;
        read.autoSaveUnreadable = true;
        if (!QFileInfo::exists(backup))
            return read;
        qCWarning(lcKorvelShell) << "autosave unreadable, reading its backup:" << read.result.detail;
    } else if (!QFileInfo::exists(backup)) {
        read.result.error = PaletteFileError::FileNotFound;
        return read;
    }
    read.fileName = backup;
    read.fromBackup = true;
    read.result = ReadCollectionFile(list, backup);
    return read;
}

AutoSaveRead ReadAutoSave(PaletteCollection& list, AutoSaveRun& run)
{
    // Stamped before the read, so the file kept is the one that failed, not one another
    // copy may write in the meantime.
    const FileStamp before = StampFile(AutoSaveFilePath(run.folder));
    AutoSaveRead read = ReadAutoSave(list, run.folder);
    run.unreadable = read.autoSaveUnreadable ? before : FileStamp();
    return read;
}
