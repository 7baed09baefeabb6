/*
 * Works out a run's folders from the executable's location and the XDG standard locations. Every
 * path is built through IncludeTrailingSlash, so callers can append file names directly.
 * InitialFolders only computes paths; CreateUserDataFolder and DeleteEventLog, which touch the
 * disk, take the KorvelFolders it returns.
 */
#include "shell/base/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString IncludeTrailingSlash(const QString& path)
{
    // Empty stays empty, so an unset folder never becomes the root "/".
    if (path.isEmpty() || path.endsWith(u'/'))
        return path;
    return path + u'/';
}

QString DefaultAppFolder()
{
    if (QCoreApplication::instance())
        return IncludeTrailingSlash(QCoreApplication::applicationDirPath());
    return IncludeTrailingSlash(QDir::currentPath());
}

QString FindConfigFolder(const QString& appFolder)
{
    const QString beside = appFolder + QStringLiteral("Configuration/");
    const QString installed
        = IncludeTrailingSlash(QDir::cleanPath(appFolder + QStringLiteral("../share/korvel/Configuration")));
    // The folder beside the executable wins when both exist. With appFolder "/usr/bin/", the
    // installed candidate is "/usr/share/korvel/Configuration/", because cleanPath folds the
    // "bin/..".
    for (const QString& candidate : {beside, installed}) {
        if (QFileInfo(candidate).isDir())
            return candidate;
    }
    return beside;
}

KorvelFolders InitialFolders(const QString& appFolder)
{
    KorvelFolders folders;
    folders.appFolder = IncludeTrailingSlash(appFolder);
    folders.configFolder = FindConfigFolder(folders.appFolder);

    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Without a data location the program folder stands in, so the palette, autosave and event-log
    // paths below still have a base.
    folders.userDataFolder
        = data.isEmpty() ? folders.appFolder : IncludeTrailingSlash(data) + QStringLiteral("Korvel4/");

    folders.paletteFolder = folders.userDataFolder + QStringLiteral("Palettes/");
    folders.formulaFolder = folders.appFolder + QStringLiteral("Formulas/");
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    folders.exportFolder = IncludeTrailingSlash(documents);
    folders.autoSaveFolder = folders.userDataFolder;
    folders.eventLogFileName = folders.userDataFolder + QString::fromLatin1(kEventLogFileName);
    return folders;
}

bool CreateUserDataFolder(const KorvelFolders& folders)
{
    return QDir().mkpath(folders.userDataFolder);
}

bool DeleteEventLog(const KorvelFolders& folders)
{
    if (!QFileInfo::exists(folders.eventLogFileName))
        return true;
    return QFile::remove(folders.eventLogFileName);
}
