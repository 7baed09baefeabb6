#include "shell/base/AutoSave.h"

#include "shell/base/Folders.h"
#include "shell/base/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString AutoSaveFilePath(const QString& autoSaveFolder)
{
    return IncludeTrailingSlash(autoSaveFolder) + QString::fromLatin1(kAutoSaveFileName);
}

QString AutoSaveBackupFilePath(const QString& autoSaveFolder)
{
    return IncludeTrailingSlash(autoSaveFolder) + QString::fromLatin1(kAutoSaveBackupFileName);
}

// Replaces Target by a copy of Source, never leaving Target half written.
static bool CopyOver(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly) || in.size() > kMaxPaletteFileSize)
        return false;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return false;
    QSaveFile out(target);
    // Unbuffered, so a refused write shows in the count write() returns.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

PaletteFileResult WriteAutoSave(const PaletteCollection& list, const QString& autoSaveFolder)
{
    QDir().mkpath(autoSaveFolder);
    const QString saved = AutoSaveFilePath(autoSaveFolder);
    const QString backup = AutoSaveBackupFilePath(autoSaveFolder);
    // The previous autosave becomes the backup. A copy rather than a move, so the
    // autosave stays in place until the new one is complete; if the copy fails the old
    // backup stays, which is still a collection the user had.
    if (QFileInfo::exists(saved) && !CopyOver(saved, backup))
        qCWarning(lcKorvelShell) << "could not keep" << saved << "as" << backup;
    PaletteFileResult result = WriteCollectionFile(list, saved, kCollectionFormat);
    if (!result)
        qCWarning(lcKorvelShell) << "autosave failed:" << result.detail;
    return result;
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
        if (read.result || !QFileInfo::exists(backup))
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
