// Folders under the temporary XDG folders main.cpp sets up, the event log, the command line.
#include "ShellTestUtil.h"

#include "shell/base/CommandLine.h"
#include "shell/base/Folders.h"
#include "shell/base/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(Folders, InitialFoldersFollowTheXdgLocationsAndEndWithASlash)
{
    QTemporaryDir app;
    const QString appFolder = app.path() + QStringLiteral("/bin/");
    const KorvelFolders f = InitialFolders(appFolder);
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    EXPECT_EQ(f.appFolder, appFolder);
    EXPECT_EQ(f.userDataFolder, data + QStringLiteral("/Korvel4/"));
    EXPECT_EQ(f.autoSaveFolder, f.userDataFolder);
    EXPECT_EQ(f.paletteFolder, f.userDataFolder + QStringLiteral("Palettes/"));
    EXPECT_EQ(f.formulaFolder, appFolder + QStringLiteral("Formulas/"));
    EXPECT_EQ(f.eventLogFileName, f.userDataFolder + QStringLiteral("KV_EventLog.txt"));
    EXPECT_TRUE(f.exportFolder.startsWith(qEnvironmentVariable("HOME"))) << f.exportFolder.toStdString();
    for (const QString& folder : {f.appFolder, f.configFolder, f.paletteFolder, f.formulaFolder, f.exportFolder,
             f.userDataFolder, f.autoSaveFolder})
        EXPECT_TRUE(folder.endsWith(u'/')) << folder.toStdString();
}

TEST(Folders, ConfigFolderIsTheFirstThatExists)
{
    QTemporaryDir root;
    const QString bin = root.path() + QStringLiteral("/bin/");
    QDir().mkpath(bin);
    // Neither: the folder beside the program, as named.
    EXPECT_EQ(FindConfigFolder(bin), bin + QStringLiteral("Configuration/"));
    // Installed layout.
    QDir().mkpath(root.path() + QStringLiteral("/share/korvel/Configuration"));
    EXPECT_EQ(FindConfigFolder(bin), root.path() + QStringLiteral("/share/korvel/Configuration/"));
    // Build layout wins when both exist.
    QDir().mkpath(bin + QStringLiteral("Configuration"));
    EXPECT_EQ(FindConfigFolder(bin), bin + QStringLiteral("Configuration/"));
}

TEST(Folders, UserDataFolderIsCreatedAndTheEventLogDeleted)
{
    KorvelFolders f = InitialFolders(DefaultAppFolder());
    QDir(f.userDataFolder).removeRecursively();
    ASSERT_TRUE(CreateUserDataFolder(f));
    EXPECT_TRUE(QFileInfo(f.userDataFolder).isDir());

    EXPECT_TRUE(DeleteEventLog(f)); // none there
    QFile log(f.eventLogFileName);
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("previous run\n");
    log.close();
    EXPECT_TRUE(DeleteEventLog(f));
    EXPECT_FALSE(QFileInfo::exists(f.eventLogFileName));
}

TEST(Folders, IncludeTrailingSlash)
{
    EXPECT_EQ(IncludeTrailingSlash(QStringLiteral("/a")), QStringLiteral("/a/"));
    EXPECT_EQ(IncludeTrailingSlash(QStringLiteral("/a/")), QStringLiteral("/a/"));
    EXPECT_EQ(IncludeTrailingSlash(QString()), QString());
}

TEST(CommandLine, FirstArgumentIsTheFileUnlessItIsASwitch)
{
    // Files that "exist" for these cases.
    const FileExistsFn exists = [](const QString& path) { return path == u"/palette.kvfc"; };
    struct Case {
        QStringList args;
        const char* file;
        bool debug;
    };
    const Case cases[] = {
        {{}, "", false},
        {{"colours.kvfc"}, "colours.kvfc", false},
        {{"/home/u/Paletten ä.kvfc"}, "/home/u/Paletten ä.kvfc", false},
        {{"/palette.kvfc"}, "/palette.kvfc", false}, // an existing file at the root
        {{"/Debug"}, "", true},
        {{"/debug", "a.kvfc"}, "", true}, // only the first argument can be the file
        {{"-Debug"}, "", true},
        {{"--debug"}, "", true},
        {{"--DEBUG"}, "", true},
        {{"a.kvfc", "-debug"}, "a.kvfc", true},
        {{"/Help"}, "", false}, // looks like a switch and no such file
        {{"-x.kvfc"}, "", false},
        {{""}, "", false},
        {{"-Debugger"}, "", false},
        {{"Debug"}, "Debug", false},
    };
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(c.args, exists);
        EXPECT_EQ(line.fileName, QString::fromUtf8(c.file)) << c.args.join(u' ').toStdString();
        EXPECT_EQ(line.debug, c.debug) << c.args.join(u' ').toStdString();
    }
}

TEST(CommandLine, ExistenceIsAskedOfTheFileSystemByDefault)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.kvfc"));
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_EQ(ParseCommandLine({file}).fileName, file);
    EXPECT_TRUE(IsSwitchArgument(QStringLiteral("/NoSuchThing")));
    EXPECT_FALSE(IsSwitchArgument(QStringLiteral("/tmp")));
}

} // namespace

namespace {

TEST(DiagnosticLog, TheDebugSwitchTurnsTheKorvelCategoriesOn)
{
    EnableDiagnosticLog(false);
    EXPECT_FALSE(lcKorvelShell().isDebugEnabled());
    EXPECT_FALSE(lcKorvelPeers().isInfoEnabled());
    EXPECT_TRUE(lcKorvelPeers().isWarningEnabled());
    EnableDiagnosticLog(ParseCommandLine({QStringLiteral("/DEBUG")}).debug);
    EXPECT_TRUE(lcKorvelShell().isDebugEnabled());
    EXPECT_TRUE(lcKorvelPeers().isInfoEnabled());
    EnableDiagnosticLog(false);
    EXPECT_FALSE(lcKorvelShell().isDebugEnabled());
}

} // namespace
