// Two real copies of the program, started from two program files on one temporary
// profile, keep their collections in step; the test joins them as a third copy that only
// asks each one for its collection. A copy that hangs does not hold up the other, and a
// palette file handed to a second start of a program file goes to its running copy.
#include "ShellTestUtil.h"

#include "palette/Palette.h"
#include "palette/PaletteFiles.h"
#include "shell/base/PeerLink.h"
#include "shell/base/PeerProtocol.h"
#include "shell/base/UpdateInstall.h"

#include <QCryptographicHash>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <unistd.h>

#ifdef KORVEL_PROGRAM

namespace {

bool SpinUntil(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

struct Seen {
    bool answered = false;
    QString tag;
    int itemIndex = -1;
    int viewMode = -1;
};

class RunningCopiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_files.isValid());
        m_observer.onMessage = [this](const PeerMessage& m) {
            if (m.name != QLatin1String(kMsgCopyData))
                return;
            PaletteCollection list;
            CollectionStamp state, base;
            if (!ReadStampedCollectionMessage(m, list, state, base).Ok())
                return;
            Seen& seen = m_seen[m.wParam];
            seen.answered = true;
            seen.tag = CollectionTag(list);
            seen.itemIndex = list.ItemIndex();
            seen.viewMode = list.Current() ? list.Current()->DisplayMode() : -1;
        };
        ASSERT_TRUE(m_observer.Open());
    }

    void TearDown() override
    {
        for (auto& process : m_processes) {
            ::kill(static_cast<pid_t>(process->processId()), SIGCONT);
            process->kill();
            process->waitForFinished(5000);
        }
    }

    // A program file of its own (a copy of the binary, with the configuration beside it).
    QString ProgramFile(const QString& name)
    {
        const QString folder = m_files.path() + u'/' + name;
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("/korvel");
        if (::link(QFile::encodeName(QStringLiteral(KORVEL_PROGRAM)).constData(), QFile::encodeName(file).constData()) != 0)
            QFile::copy(QStringLiteral(KORVEL_PROGRAM), file);
        QFile::link(QFileInfo(QStringLiteral(KORVEL_PROGRAM)).absolutePath() + QStringLiteral("/Configuration"),
            folder + QStringLiteral("/Configuration"));
        return file;
    }

    QString PaletteFile(const QString& tag)
    {
        PaletteCollection list;
        FillCollection(list, tag, 3, 4);
        const QString file = m_files.path() + u'/' + tag + QStringLiteral(".kvfc");
        EXPECT_TRUE(WriteCollectionFile(list, file).Ok());
        return file;
    }

    QProcess* Start(const QString& program, const QStringList& arguments)
    {
        auto& process = m_processes.emplace_back(std::make_unique<QProcess>());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(program, arguments);
        EXPECT_TRUE(process->waitForStarted(10000));
        return process.get();
    }

    // Starts a copy and returns its handle once it has joined the others.
    quint64 StartCopy(const QString& program, const QStringList& arguments)
    {
        const QList<quint64> before = m_observer.Peers();
        Start(program, arguments);
        quint64 handle = 0;
        SpinUntil(
            [&] {
                for (const quint64 peer : m_observer.Peers())
                    if (!before.contains(peer))
                        handle = peer;
                return handle != 0;
            },
            30000);
        return handle;
    }

    // Asks Copy for its collection and waits for the answer.
    Seen Ask(quint64 copy, int timeoutMs = 5000)
    {
        m_seen.remove(copy);
        m_observer.SendTo(copy, RequestPaletteMessage(m_observer.Handle()));
        SpinUntil([&] { return m_seen.value(copy).answered; }, timeoutMs);
        return m_seen.value(copy);
    }

    // Asks until Copy holds the collection Tag.
    bool Holds(quint64 copy, const QString& tag, int timeoutMs = 20000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired())
            if (Ask(copy, 1000).tag == tag)
                return true;
        return false;
    }

    QTemporaryDir m_files;
    PeerLink m_observer;
    QHash<quint64, Seen> m_seen;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

TEST_F(RunningCopiesTest, TwoCopiesKeepTheirCollectionsInStepAndAHungCopyHoldsNobodyUp)
{
    const QString programA = ProgramFile(QStringLiteral("a"));
    const QString programB = ProgramFile(QStringLiteral("b"));

    // A opens X from its command line; B starts empty and asks the others for theirs.
    const quint64 a = StartCopy(programA, {PaletteFile(QStringLiteral("X"))});
    ASSERT_NE(a, 0u);
    EXPECT_TRUE(Holds(a, QStringLiteral("X")));
    const quint64 b = StartCopy(programB, {});
    ASSERT_NE(b, 0u);
    EXPECT_TRUE(Holds(b, QStringLiteral("X")));

    // A palette file opened from the desktop starts program A again: the running A opens
    // it, and the change reaches B.
    QProcess* second = Start(programA, {PaletteFile(QStringLiteral("Z"))});
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(Holds(a, QStringLiteral("Z")));
    EXPECT_TRUE(Holds(b, QStringLiteral("Z")));

    // The selected palette and the view mode are mirrored; a selection beyond the
    // palettes and a view mode beyond 2 change nothing.
    m_observer.Broadcast(SelectPaletteMessage(m_observer.Handle(), 2));
    m_observer.Broadcast(SelectPaletteMessage(m_observer.Handle(), 3));
    ASSERT_TRUE(SpinUntil([&] { return Ask(b, 1000).itemIndex == 2 && Ask(a, 1000).itemIndex == 2; }, 20000));
    m_observer.Broadcast(PaletteModeMessage(m_observer.Handle(), 1));
    m_observer.Broadcast(PaletteModeMessage(m_observer.Handle(), 7));
    ASSERT_TRUE(SpinUntil([&] { return Ask(b, 1000).viewMode == 1 && Ask(a, 1000).viewMode == 1; }, 20000));
    EXPECT_EQ(Ask(b).itemIndex, 2);

    // B hangs. A's next change must not wait for it: A still answers at once.
    ASSERT_EQ(::kill(static_cast<pid_t>(m_processes[1]->processId()), SIGSTOP), 0);
    QProcess* third = Start(programA, {PaletteFile(QStringLiteral("W"))});
    ASSERT_TRUE(third->waitForFinished(20000));
    EXPECT_TRUE(Holds(a, QStringLiteral("W")));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Ask(a, 3000).tag, QStringLiteral("W")) << "A blocked by the hung copy";
    // Back from its hang, B takes the change it was told about.
    ASSERT_EQ(::kill(static_cast<pid_t>(m_processes[1]->processId()), SIGCONT), 0);
    EXPECT_TRUE(Holds(b, QStringLiteral("W")));

    // A copy that ends is skipped: B still answers, and its socket leaves the registry
    // with the first message that finds it gone.
    m_processes[0]->kill();
    m_processes[0]->waitForFinished(5000);
    EXPECT_EQ(Ask(b).tag, QStringLiteral("W"));
    m_observer.Broadcast(PaletteModeMessage(m_observer.Handle(), 0));
    EXPECT_FALSE(m_observer.Peers().contains(a));
}

// The updater step is the program itself, started with "--apply-update <plan>" after the
// program has ended: no window, the files swapped, a refused plan changes nothing.
TEST(UpdaterStep, TheProgramStartedAsTheUpdaterAppliesThePlan)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + QStringLiteral("/install");
    QDir().mkpath(root + QStringLiteral("/bin"));
    {
        QFile old(root + QStringLiteral("/bin/tool"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    StagedUpdate update;
    update.version = QStringLiteral("4.1.0");
    update.root = root;
    update.staging = dir.path() + QStringLiteral("/staging");
    UpdateFile file;
    file.path = QStringLiteral("bin/tool");
    file.size = 3;
    file.sha256 = QCryptographicHash::hash("new", QCryptographicHash::Sha256);
    update.files = {file};
    QDir().mkpath(update.staging + QStringLiteral("/files/bin"));
    {
        QFile staged(StagedFilePath(update, file));
        ASSERT_TRUE(staged.open(QIODevice::WriteOnly));
        staged.write("new");
    }
    QString error;
    ASSERT_TRUE(WriteUpdatePlan(update, error));

    QProcess updater;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No display at all: the updater must not need one.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    updater.setProcessEnvironment(env);
    updater.start(QStringLiteral(KORVEL_PROGRAM), {QStringLiteral("--apply-update"), UpdatePlanPath(update.staging)});
    ASSERT_TRUE(updater.waitForFinished(30000));
    EXPECT_EQ(updater.exitCode(), 0) << updater.readAllStandardError().toStdString();
    QFile now(root + QStringLiteral("/bin/tool"));
    ASSERT_TRUE(now.open(QIODevice::ReadOnly));
    EXPECT_EQ(now.readAll(), "new");
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/.korvel-previous/bin/tool")));

    // A plan that is not there: an error, nothing else.
    updater.start(QStringLiteral(KORVEL_PROGRAM), {QStringLiteral("--apply-update"), dir.path() + QStringLiteral("/none.json")});
    ASSERT_TRUE(updater.waitForFinished(30000));
    EXPECT_NE(updater.exitCode(), 0);
}

} // namespace

#endif
