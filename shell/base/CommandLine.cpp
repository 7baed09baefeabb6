/*
 * Turns the program's arguments into a CommandLine. The Debug and quit-after-show flags may sit
 * anywhere on the line, while a file name is taken only from the first argument, and only when
 * IsSwitchArgument rejects it. A caller can pass its own file-exists callback to decide the
 * "/Word" case without asking the disk.
 */
#include "shell/base/CommandLine.h"

#include <QFileInfo>

static const QStringList& KnownSwitches()
{
    static const QStringList words = {QStringLiteral("Debug")};
    return words;
}

static bool Exists(const FileExistsFn& fileExists, const QString& path)
{
    return fileExists ? fileExists(path) : QFileInfo::exists(path);
}

// The word after the switch's leading "-", "--" or "/".
static QString SwitchWord(const QString& argument)
{
    if (argument.startsWith(QStringLiteral("--")))
        return argument.mid(2);
    return argument.mid(1);
}

bool IsSwitchArgument(const QString& argument, const FileExistsFn& fileExists)
{
    if (argument.startsWith(u'-'))
        return true;
    if (!argument.startsWith(u'/'))
        return false;
    const QString word = argument.mid(1);
    if (KnownSwitches().contains(word, Qt::CaseInsensitive))
        return true;
    // Examples: "/Verbose" is a switch unless a file "/Verbose" exists. "/home/a.kvfc" holds a
    // further "/", so it is a path. A lone "/" has an empty word, so it is a path too.
    return !word.isEmpty() && !word.contains(u'/') && !Exists(fileExists, argument);
}

CommandLine ParseCommandLine(const QStringList& arguments, const FileExistsFn& fileExists)
{
    CommandLine result;
    for (const QString& argument : arguments) {
        if ((argument.startsWith(u'-') || argument.startsWith(u'/'))
            && SwitchWord(argument).compare(u"Debug", Qt::CaseInsensitive) == 0)
            result.debug = true;
        if (argument == QStringLiteral("--quit-after-show"))
            result.quitAfterShow = true;
    }
    if (!arguments.isEmpty()) {
        const QString& first = arguments.first();
        if (!first.isEmpty() && !IsSwitchArgument(first, fileExists))
            result.fileName = first;
    }
    return result;
}
