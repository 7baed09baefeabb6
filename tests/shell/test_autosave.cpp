#include "ShellTestUtil.h"

#include "palette/Palette.h"
#include "shell/base/AutoSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QString TagOf(const QString& fileName)
{
    PaletteCollection list;
    return ReadCollectionFile(list, fileName) ? CollectionTag(list) : QStringLiteral("<unreadable>");
}

TEST(AutoSave, EachExitKeepsThePreviousAutosaveAsTheBackup)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/auto save/");
    PaletteCollection first, second, third;
    FillCollection(first, QStringLiteral("first"));
    FillCollection(second, QStringLiteral("second"));
    FillCollection(third, QStringLiteral("third"));

    ASSERT_TRUE(WriteAutoSave(first, folder));
    EXPECT_EQ(TagOf(AutoSaveFilePath(folder)), QStringLiteral("first"));
    EXPECT_FALSE(QFileInfo::exists(AutoSaveBackupFilePath(folder)));

    ASSERT_TRUE(WriteAutoSave(second, folder));
    ASSERT_TRUE(WriteAutoSave(third, folder));
    EXPECT_EQ(AutoSaveFilePath(folder), folder + QStringLiteral("Saved Palette.kvfc"));
    EXPECT_EQ(AutoSaveBackupFilePath(folder), folder + QStringLiteral("Backup of Saved Palette.kvfc"));
    EXPECT_EQ(TagOf(AutoSaveFilePath(folder)), QStringLiteral("third"));
    EXPECT_EQ(TagOf(AutoSaveBackupFilePath(folder)), QStringLiteral("second"));
    // Nothing else is left behind in the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);

    PaletteCollection back;
    const AutoSaveRead read = ReadAutoSave(back, folder);
    EXPECT_TRUE(read.result.Ok());
    EXPECT_FALSE(read.fromBackup);
    EXPECT_EQ(CollectionTag(back), QStringLiteral("third"));
    EXPECT_EQ(back.Count(), third.Count());
}

TEST(AutoSave, StartFallsBackToTheBackupWhenTheAutosaveIsMissingOrBroken)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    PaletteCollection older, newer;
    FillCollection(older, QStringLiteral("older"));
    FillCollection(newer, QStringLiteral("newer"));
    ASSERT_TRUE(WriteAutoSave(older, folder));
    ASSERT_TRUE(WriteAutoSave(newer, folder));

    struct Case {
        const char* name;
        const char* autosaveBytes; // nullptr: no autosave file
        const char* expectedTag;
        bool fromBackup;
    };
    const QByteArray good = [&] {
        QFile f(AutoSaveFilePath(folder));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const Case cases[] = {
        {"intact", "", "newer", false},
        {"missing", nullptr, "older", true},
        {"cut off", "cut", "older", true},
        {"not a collection", "garbage", "older", true},
    };
    for (const Case& c : cases) {
        QFile::remove(AutoSaveFilePath(folder));
        if (c.autosaveBytes) {
            QFile f(AutoSaveFilePath(folder));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            const QByteArray kind(c.autosaveBytes);
            f.write(kind.isEmpty()  ? good
                    : kind == "cut" ? good.left(good.size() / 2)
                                    : QByteArray("not a palette file"));
        }
        PaletteCollection list;
        const AutoSaveRead read = ReadAutoSave(list, folder);
        EXPECT_TRUE(read.result.Ok()) << c.name;
        EXPECT_EQ(read.fromBackup, c.fromBackup) << c.name;
        EXPECT_EQ(CollectionTag(list), QString::fromLatin1(c.expectedTag)) << c.name;
        EXPECT_EQ(
            AutoSaveFileToOpen(folder), c.autosaveBytes ? AutoSaveFilePath(folder) : AutoSaveBackupFilePath(folder))
            << c.name;
    }
}

TEST(AutoSave, NoFilesMeansNothingToReopen)
{
    QTemporaryDir dir;
    PaletteCollection list;
    FillCollection(list, QStringLiteral("kept"), 1, 1);
    const AutoSaveRead read = ReadAutoSave(list, dir.path());
    EXPECT_EQ(read.result.error, PaletteFileError::FileNotFound);
    EXPECT_TRUE(read.fileName.isEmpty());
    EXPECT_EQ(list.Count(), 1);
    EXPECT_TRUE(AutoSaveFileToOpen(dir.path()).isEmpty());
}

QByteArray Bytes(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Two copies of the program running at once used to rotate the backup at each exit: the
// second exit pushed out the collection from before either of them started.
TEST(AutoSave, CopiesExitingOneAfterTheOtherKeepTheCollectionFromBeforeTheyStarted)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/auto save/");
    PaletteCollection older, before, a, b, c;
    FillCollection(older, QStringLiteral("older"));
    FillCollection(before, QStringLiteral("before"));
    FillCollection(a, QStringLiteral("A"));
    FillCollection(b, QStringLiteral("B"));
    FillCollection(c, QStringLiteral("C"));
    ASSERT_TRUE(WriteAutoSave(older, folder));
    ASSERT_TRUE(WriteAutoSave(before, folder));

    AutoSaveRun runA = BeginAutoSaveRun(folder);
    AutoSaveRun runB = BeginAutoSaveRun(folder);
    PaletteCollection readA, readB;
    ASSERT_TRUE(ReadAutoSave(readA, runA).result);
    ASSERT_TRUE(ReadAutoSave(readB, runB).result);

    struct Step {
        const char* label;
        const PaletteCollection& list;
        const AutoSaveRun& run;
        bool backedUp;
        const char* autoSave;
        const char* backup;
    };
    const Step steps[] = {
        {"A exits", a, runA, true, "A", "before"},
        {"A writes again", a, runA, false, "A", "before"},
        {"B exits after A", b, runB, false, "B", "before"},
    };
    for (const Step& step : steps) {
        const AutoSaveWrite write = WriteAutoSave(step.list, folder, step.run);
        ASSERT_TRUE(write.result) << step.label;
        EXPECT_FALSE(write.keptUnreadable) << step.label;
        EXPECT_EQ(write.fileName, AutoSaveFilePath(folder)) << step.label;
        EXPECT_EQ(write.backedUp, step.backedUp) << step.label;
        EXPECT_EQ(TagOf(AutoSaveFilePath(folder)), QString::fromLatin1(step.autoSave)) << step.label;
        EXPECT_EQ(TagOf(AutoSaveBackupFilePath(folder)), QString::fromLatin1(step.backup)) << step.label;
    }

    // The next start has B's collection from before it: that becomes the backup.
    const AutoSaveWrite write = WriteAutoSave(c, folder, BeginAutoSaveRun(folder));
    ASSERT_TRUE(write.result);
    EXPECT_TRUE(write.backedUp);
    EXPECT_EQ(TagOf(AutoSaveFilePath(folder)), QStringLiteral("C"));
    EXPECT_EQ(TagOf(AutoSaveBackupFilePath(folder)), QStringLiteral("B"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A folder chosen during the run was never looked at when it started: there the autosave
// written before the run began is the one worth keeping.
TEST(AutoSave, AFolderChosenDuringTheRunKeepsWhatWasWrittenBeforeTheRunStarted)
{
    QTemporaryDir dir;
    const QString first = dir.path() + QStringLiteral("/first/");
    const QString chosen = dir.path() + QStringLiteral("/chosen/");
    PaletteCollection before, mine, other;
    FillCollection(before, QStringLiteral("before"));
    FillCollection(mine, QStringLiteral("mine"));
    FillCollection(other, QStringLiteral("other"));
    ASSERT_TRUE(WriteAutoSave(before, chosen));
    // Clear of the file system's clock ticks, so the writes fall on either side of the start.
    QThread::msleep(30);
    const AutoSaveRun run = BeginAutoSaveRun(first);
    const AutoSaveRun earlierCopy = BeginAutoSaveRun(first, run.started.addSecs(-3600));
    QThread::msleep(30);

    struct Step {
        const char* label;
        const PaletteCollection& list;
        const AutoSaveRun& run;
        bool backedUp;
    };
    const Step steps[] = {
        {"this run's first write", mine, run, true},
        {"another copy exits", other, earlierCopy, false},
        {"this run writes again", mine, run, false},
    };
    for (const Step& step : steps) {
        const AutoSaveWrite write = WriteAutoSave(step.list, chosen, step.run);
        ASSERT_TRUE(write.result) << step.label;
        EXPECT_EQ(write.backedUp, step.backedUp) << step.label;
        EXPECT_EQ(TagOf(AutoSaveFilePath(chosen)), CollectionTag(step.list)) << step.label;
        EXPECT_EQ(TagOf(AutoSaveBackupFilePath(chosen)), QStringLiteral("before")) << step.label;
    }
}

// An autosave that could not be read at start may be damaged, from a later version or
// too large for this one: the exit must not put this run's palettes in its place.
TEST(AutoSave, AnAutosaveThatFailedToLoadIsNeverWrittenOver)
{
    PaletteCollection good, session;
    FillCollection(good, QStringLiteral("good"));
    FillCollection(session, QStringLiteral("session"));
    QByteArray newerFormat = CollectionFileBytes(good);
    newerFormat[10] = char(0x2C); // format number 300
    newerFormat[11] = char(0x01);
    struct Case {
        const char* label;
        QByteArray autoSave; // empty: none
        QByteArray backup;
        bool readOk;
        bool fromBackup;
        bool kept; // the autosave stays, the palettes go beside it
        QByteArray backupAfter;
        int files; // in the folder after two writes
    };
    const QByteArray goodBytes = CollectionFileBytes(good);
    const QByteArray cut = goodBytes.left(goodBytes.size() / 2);
    const QByteArray none("<missing>");
    const Case cases[] = {
        {"damaged autosave, good backup", cut, goodBytes, true, true, true, goodBytes, 4},
        {"autosave of a later version", newerFormat, goodBytes, true, true, true, goodBytes, 4},
        {"damaged autosave, no backup", "not a collection", QByteArray(), false, false, true, none, 3},
        {"damaged autosave and backup", "not a collection", "nor this", false, true, true, "nor this", 4},
        // The backup that failed is not written over either: there was no autosave to
        // turn into a backup.
        {"no autosave, damaged backup", QByteArray(), "not a collection", false, true, false, "not a collection", 2},
        {"good autosave", goodBytes, "never read", true, false, false, goodBytes, 2},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        if (!c.autoSave.isEmpty())
            WriteBytes(AutoSaveFilePath(folder), c.autoSave);
        if (!c.backup.isEmpty())
            WriteBytes(AutoSaveBackupFilePath(folder), c.backup);

        AutoSaveRun run = BeginAutoSaveRun(folder);
        PaletteCollection list;
        const AutoSaveRead read = ReadAutoSave(list, run);
        EXPECT_EQ(read.result.Ok(), c.readOk) << c.label;
        EXPECT_EQ(read.fromBackup, c.fromBackup) << c.label;
        EXPECT_EQ(read.autoSaveUnreadable, c.kept) << c.label;

        // Twice, as a run may write more than once: neither write touches the file.
        for (int round = 0; round < 2; ++round) {
            const AutoSaveWrite write = WriteAutoSave(session, folder, run);
            ASSERT_TRUE(write.result) << c.label << ": " << write.result.detail.toStdString();
            EXPECT_EQ(write.keptUnreadable, c.kept) << c.label;
            EXPECT_EQ(TagOf(write.fileName), QStringLiteral("session")) << c.label;
            if (!c.kept) {
                EXPECT_EQ(write.fileName, AutoSaveFilePath(folder)) << c.label;
                EXPECT_TRUE(write.notice.isEmpty()) << c.label;
                continue;
            }
            EXPECT_EQ(QFileInfo(write.fileName).path(), QFileInfo(AutoSaveFilePath(folder)).path()) << c.label;
            EXPECT_TRUE(QFileInfo(write.fileName).fileName().startsWith(QStringLiteral("Saved Palette (recovered ")))
                << write.fileName.toStdString();
            EXPECT_TRUE(write.notice.contains(write.fileName)) << c.label;
            EXPECT_EQ(Bytes(AutoSaveFilePath(folder)), c.autoSave) << c.label;
        }
        EXPECT_EQ(Bytes(AutoSaveBackupFilePath(folder)), c.backupAfter) << c.label;
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), c.files) << c.label;
    }

    // Once another copy has put a readable autosave in its place, the failed file is gone
    // from there and the usual rules apply again.
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    WriteBytes(AutoSaveFilePath(folder), "not a collection");
    AutoSaveRun run = BeginAutoSaveRun(folder);
    PaletteCollection list;
    ReadAutoSave(list, run);
    ASSERT_TRUE(WriteAutoSave(good, folder));
    const AutoSaveWrite write = WriteAutoSave(session, folder, run);
    ASSERT_TRUE(write.result);
    EXPECT_FALSE(write.keptUnreadable);
    EXPECT_EQ(TagOf(AutoSaveFilePath(folder)), QStringLiteral("session"));
}

// A process killed at any moment while autosaving leaves a readable collection: the one
// written last or the one before it.
TEST(AutoSave, KillingTheWriterLeavesAReadableCollection)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    for (int round = 0; round < 6; ++round) {
        QProcess child;
        StartChild(child, QStringLiteral("autosave-forever"), {folder});
        ASSERT_TRUE(child.waitForStarted(5000));
        ASSERT_TRUE(child.waitForReadyRead(20000)) << "the writer never got going";
        // Let it be somewhere inside a write.
        QThread::msleep(3 + 7 * round);
        child.kill();
        child.waitForFinished(5000);

        PaletteCollection list;
        const AutoSaveRead read = ReadAutoSave(list, folder);
        ASSERT_TRUE(read.result.Ok()) << "round " << round << ": " << read.result.detail.toStdString();
        const QString tag = CollectionTag(list);
        EXPECT_TRUE(tag == u"A" || tag == u"B") << tag.toStdString();
        EXPECT_EQ(list.Count(), 40);
    }
}

} // namespace
