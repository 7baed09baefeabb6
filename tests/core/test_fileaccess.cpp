// Opening only regular files, copying over a file, telling versions of a file apart.
#include "palette/FileAccess.h"
#include "palette/FileLimits.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray Digest(const QString& path)
{
    QFile f(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return f.open(QIODevice::ReadOnly) && hash.addData(&f) ? hash.result() : QByteArray();
}

TEST(FileAccess, OpensOnlyRegularFiles)
{
    QTemporaryDir dir;
    const QString regular = dir.filePath(QString::fromUtf8("Größe.kvfc"));
    ASSERT_TRUE(WriteAll(regular, "bytes"));
    ASSERT_TRUE(QFile::link(regular, dir.filePath("link.kvfc")));
    ASSERT_TRUE(QFile::link(dir.filePath("gone.kvfc"), dir.filePath("dangling.kvfc")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.kvfc"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.kvfc")).constData(), 0600), 0);
    struct Case {
        const char* name;
        OpenOutcome outcome;
    };
    const Case cases[] = {
        {"link.kvfc", OpenOutcome::Opened},
        {"missing.kvfc", OpenOutcome::Missing},
        {"dangling.kvfc", OpenOutcome::Missing},
        {"missing/inside.kvfc", OpenOutcome::Missing},
        {"folder.kvfc", OpenOutcome::NotRegularFile},
        {"pipe.kvfc", OpenOutcome::NotRegularFile},
        {"/dev/null", OpenOutcome::NotRegularFile},
    };
    for (const Case& c : cases) {
        const QString path = c.name[0] == '/' ? QString::fromLatin1(c.name) : dir.filePath(QString::fromLatin1(c.name));
        QFile file;
        QString reason;
        EXPECT_EQ(OpenRegularFile(file, path, &reason), c.outcome) << c.name;
        EXPECT_EQ(file.isOpen(), c.outcome == OpenOutcome::Opened) << c.name;
        EXPECT_EQ(reason.isEmpty(), c.outcome == OpenOutcome::Opened) << c.name;
        if (file.isOpen()) {
            EXPECT_EQ(file.readAll(), "bytes") << c.name;
        }
    }
    QFile file;
    ASSERT_EQ(OpenRegularFile(file, regular), OpenOutcome::Opened);
    EXPECT_EQ(file.readAll(), "bytes");
}

// The autosave's backup is a copy of whatever the collection writer wrote, so the copy
// may not have a limit of its own.
TEST(FileAccess, CopyOverTakesAFileOfAnySize)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("large.kvfc");
    QFile large(source);
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    large.write("head");
    // Sparse, so the test costs reading, not disk.
    ASSERT_TRUE(large.resize(kMaxPaletteFileSize + 4096));
    ASSERT_TRUE(large.seek(large.size() - 4));
    large.write("tail");
    large.close();
    const QString target = dir.filePath("backup.kvfc");
    ASSERT_TRUE(WriteAll(target, "previous backup"));

    QString reason;
    ASSERT_TRUE(CopyFileOver(source, target, &reason)) << reason.toStdString();
    EXPECT_EQ(QFileInfo(target).size(), QFileInfo(source).size());
    EXPECT_EQ(Digest(target), Digest(source));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList {"backup.kvfc", "large.kvfc"}));
}

TEST(FileAccess, FailedCopyLeavesTheTargetAsItWas)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("backup.kvfc");
    ASSERT_TRUE(WriteAll(target, "previous backup"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.kvfc")).constData(), 0600), 0);
    ASSERT_TRUE(WriteAll(dir.filePath("good.kvfc"), "good"));
    struct Case {
        const char* label;
        QString source;
        QString target;
    };
    const Case cases[] = {
        {"missing source", dir.filePath("missing.kvfc"), target},
        {"pipe as source", dir.filePath("pipe.kvfc"), target},
        {"target in a missing folder", dir.filePath("good.kvfc"), dir.filePath("none/backup.kvfc")},
    };
    for (const Case& c : cases) {
        QString reason;
        EXPECT_FALSE(CopyFileOver(c.source, c.target, &reason)) << c.label;
        EXPECT_FALSE(reason.isEmpty()) << c.label;
        EXPECT_EQ(ReadAll(target), "previous backup") << c.label;
    }
    // System lists the pipe as well.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
        (QStringList {"backup.kvfc", "good.kvfc", "pipe.kvfc"}));
}

// A stamp tells the file a run found from one written since, even when the new one has
// the same size and was written within the same tick of the file system's clock.
TEST(FileAccess, StampChangesWhenTheFileIsReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Saved Palette.kvfc");
    EXPECT_FALSE(StampFile(path).exists);
    EXPECT_EQ(StampFile(path), FileStamp());

    ASSERT_TRUE(WriteAll(path, "first"));
    const FileStamp first = StampFile(path);
    EXPECT_TRUE(first.exists);
    EXPECT_EQ(first.size, 5);
    EXPECT_EQ(StampFile(path), first);
    EXPECT_LE(qAbs(first.Modified().secsTo(QFileInfo(path).lastModified())), 1);

    ASSERT_TRUE(WriteAll(path, "other"));
    EXPECT_NE(StampFile(path), first);
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(StampFile(path).exists);
}

} // namespace
