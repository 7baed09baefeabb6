/*
 * Tests the single-instance guard. A SingleInstance built from InstanceNames (lock path, socket
 * path, message name) either becomes First and listens, or finds a holder and reports Second after
 * passing on an optional file, or reports Unreachable when the lock is held but nothing answers.
 * The tests drive both roles inside one process and across child processes started through
 * StartChild. They pump the Qt event loop with SpinUntil, because the listening copy's onActivate
 * only runs while events are processed. Each test puts the lock and socket in its own temporary
 * folder through NamesIn, and crash leftovers are rebuilt by hand to check recovery.
 */
#include "ShellTestUtil.h"

#include "shell/base/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Runs the event loop until Done or the timeout.
bool SpinUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    // The deadline starts now, so with the default 5000 ms the loop stops pumping after about five
    // seconds.
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The condition is checked once more after the loop, so one that became true during the last
    // pass still counts as success.
    return done();
}

InstanceNames NamesIn(const QTemporaryDir& dir)
{
    // The program path is fixed and only the folder varies, so all copies within one test agree on
    // the names while separate tests stay apart.
    return InstanceNamesFor(QStringLiteral("/opt/korvel/bin/korvel"), dir.path());
}

// A socket file nobody listens on, as a crashed process leaves it.
void LeaveStaleSocket(const QString& pathValue)
{
    // Raw POSIX calls are used because binding without listening leaves a socket file that no
    // server owns.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(pathValue);
    // The address was zero-filled, so requiring the path to be strictly shorter than sun_path
    // keeps a terminating zero byte after the copy.
    ASSERT_LT(static_cast<size_t>(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), path.size());
    // bind creates the socket file on disk. Closing without listen leaves that file behind with
    // nobody accepting connections.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(pathValue));
}

TEST(SingleInstance, NamesDependOnTheProgramPathAndEndUpInTheRuntimeFolder)
{
    const InstanceNames a = InstanceNamesFor(QStringLiteral("/opt/korvel/bin/korvel"));
    // This is the same program reached through a ".." step, and the socket path must match, so the
    // path is normalised before names are derived.
    const InstanceNames again = InstanceNamesFor(QStringLiteral("/opt/korvel/bin/../bin/korvel"));
    // A different install location must give a different socket, so that separate installs do not
    // activate each other.
    const InstanceNames other = InstanceNamesFor(QStringLiteral("/home/u/korvel-4.1/korvel"));
    EXPECT_EQ(a.socketPath, again.socketPath);
    EXPECT_NE(a.socketPath, other.socketPath);
    // The lock and the socket must be two distinct files.
    EXPECT_NE(a.lockPath, a.socketPath);
    EXPECT_TRUE(a.socketPath.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + u'/')) << a.socketPath.toStdString();
    EXPECT_EQ(a.messageName, QStringLiteral("Msg_korvel"));
}

TEST(SingleInstance, ASecondStartIsRefusedAndTheFirstHearsOfIt)
{
    QTemporaryDir dir;
    SingleInstance first(NamesIn(dir));
    QStringList activations;
    first.onActivate = [&](const QString& file) { activations << file; };
    // When nobody holds the instance, Start without a file returns First, and from then on the
    // object listens on the socket path.
    ASSERT_EQ(first.Start(), InstanceRole::First);
    EXPECT_TRUE(first.IsListening());

    {
        SingleInstance second(NamesIn(dir));
        // The relative name with a space and a non-ASCII letter checks that the path reaches the
        // first copy intact.
        EXPECT_EQ(second.Start(QStringLiteral("some folder/Farben ä.kvfc")), InstanceRole::Second);
        EXPECT_FALSE(second.IsListening());
    }
    {
        SingleInstance third(NamesIn(dir));
        // A start without a file still activates the first copy, which then receives an empty
        // string.
        EXPECT_EQ(third.Start(), InstanceRole::Second);
    }
    // Both activations arrive only once this process runs its event loop, because the first copy
    // lives in the same process.
    ASSERT_TRUE(SpinUntil([&] { return activations.size() == 2; }));
    // The file travels as an absolute path: the first copy runs in another folder.
    EXPECT_EQ(activations[0], QDir::current().absoluteFilePath(QStringLiteral("some folder/Farben ä.kvfc")));
    // A start without a file activates with a null QString.
    EXPECT_EQ(activations[1], QString());
    // The first copy keeps listening after serving two connections.
    EXPECT_TRUE(first.IsListening());
}

TEST(SingleInstance, ASecondProcessActivatesTheFirstAndEnds)
{
    QTemporaryDir dir;
    const InstanceNames names = NamesIn(dir);
    SingleInstance first(names);
    QString activatedWith = QStringLiteral("<none>");
    first.onActivate = [&](const QString& file) { activatedWith = file; };
    ASSERT_EQ(first.Start(), InstanceRole::First);

    QProcess child;
    StartChild(
        child, QStringLiteral("second-start"), {names.lockPath, names.socketPath, names.messageName, "/p/x.kvfc"});
    // The child blocks only on its own connect, so the event loop can run meanwhile.
    ASSERT_TRUE(SpinUntil([&] { return child.state() == QProcess::NotRunning; }, 15000));
    // The test expects the child's exit code to encode the role it got, as 10 plus the
    // InstanceRole value.
    EXPECT_EQ(child.exitCode(), 10 + static_cast<int>(InstanceRole::Second));
    ASSERT_TRUE(SpinUntil([&] { return activatedWith != u"<none>"; }));
    EXPECT_EQ(activatedWith, QStringLiteral("/p/x.kvfc"));
}

TEST(SingleInstance, TheFirstProcessIsActivatedByASecondStartHere)
{
    QTemporaryDir dir;
    const InstanceNames names = NamesIn(dir);
    QProcess child;
    StartChild(child, QStringLiteral("first-and-wait"), {names.lockPath, names.socketPath, names.messageName});
    // Waiting for the child's first line ensures that the second start here only begins once the
    // child holds the instance.
    ASSERT_TRUE(child.waitForReadyRead(15000));
    ASSERT_EQ(child.readLine().trimmed(), QByteArray("first"));

    SingleInstance second(names);
    EXPECT_EQ(second.Start(QStringLiteral("/p/y.kvfc")), InstanceRole::Second);
    ASSERT_TRUE(child.waitForFinished(15000));
    EXPECT_EQ(child.exitCode(), 0);
    // The test expects the child to print the file that its onActivate received and then exit with
    // 0.
    EXPECT_EQ(child.readAll().trimmed(), QByteArray("activated:/p/y.kvfc"));
}

TEST(SingleInstance, AStaleSocketIsReplaced)
{
    QTemporaryDir dir;
    const InstanceNames names = NamesIn(dir);
    // The socket file exists before the first copy starts, yet Start must still return First and
    // take the path over.
    LeaveStaleSocket(names.socketPath);
    SingleInstance first(names);
    int activations = 0;
    first.onActivate = [&](const QString&) { ++activations; };
    ASSERT_EQ(first.Start(), InstanceRole::First);
    EXPECT_TRUE(first.IsListening());

    SingleInstance second(names);
    EXPECT_EQ(second.Start(), InstanceRole::Second);
    // An activation proves that the new listener replaced the stale file.
    EXPECT_TRUE(SpinUntil([&] { return activations == 1; }));
}

TEST(SingleInstance, ACrashedFirstCopyLeavesNothingThatBlocksTheNext)
{
    QTemporaryDir dir;
    const InstanceNames names = NamesIn(dir);
    QProcess child;
    // The child becomes First and then ends without any cleanup, as the following checks show.
    StartChild(child, QStringLiteral("crash-while-first"), {names.lockPath, names.socketPath, names.messageName});
    ASSERT_TRUE(child.waitForFinished(15000));
    ASSERT_EQ(child.readAll().trimmed(), QByteArray("first"));
    // Both the lock file and the socket file are left behind.
    ASSERT_TRUE(QFileInfo::exists(names.lockPath));
    ASSERT_TRUE(QFileInfo::exists(names.socketPath));

    SingleInstance next(names);
    int activations = 0;
    next.onActivate = [&](const QString&) { ++activations; };
    // The lock left by the dead process must not count as held, and its leftover socket must be
    // replaced.
    ASSERT_EQ(next.Start(), InstanceRole::First);
    EXPECT_TRUE(next.IsListening());
    SingleInstance second(names);
    EXPECT_EQ(second.Start(), InstanceRole::Second);
    EXPECT_TRUE(SpinUntil([&] { return activations == 1; }));
}

TEST(SingleInstance, AFirstCopyThatNeverListensIsReportedUnreachable)
{
    QTemporaryDir dir;
    const InstanceNames names = NamesIn(dir);
    // Holds the lock the way a hung first copy would, without a socket.
    QLockFile hung(names.lockPath);
    // tryLock(0) takes the lock at once or fails. Holding it makes this process look like a
    // running first copy.
    ASSERT_TRUE(hung.tryLock(0));
    SingleInstance second(names);
    // With the lock held and no socket, the second copy tries for 300 ms and then reports
    // Unreachable rather than First.
    EXPECT_EQ(second.Start(QString(), 300), InstanceRole::Unreachable);
}

TEST(SingleInstance, OnlyTheActivationMessageActivates)
{
    QTemporaryDir dir;
    const InstanceNames names = NamesIn(dir);
    SingleInstance first(names);
    int activations = 0;
    first.onActivate = [&](const QString&) { ++activations; };
    ASSERT_EQ(first.Start(), InstanceRole::First);
    PeerMessage foreign;
    foreign.name = QStringLiteral("Msg_other");
    // Sent means the message was delivered. Its name differs from names.messageName, so onActivate
    // must not fire.
    ASSERT_EQ(SendMessageBlocking(names.socketPath, foreign, 1000), SendResult::Sent);
    // A broken frame on another connection is dropped without harm.
    {
        QLocalSocket socket;
        socket.connectToServer(names.socketPath);
        ASSERT_TRUE(socket.waitForConnected(1000));
        // These raw bytes do not follow the frame format. The socket closes when this block ends.
        socket.write("this is not a frame");
        socket.waitForBytesWritten(1000);
    }
    PeerMessage real;
    real.name = names.messageName;
    ASSERT_EQ(SendMessageBlocking(names.socketPath, real, 1000), SendResult::Sent);
    ASSERT_TRUE(SpinUntil([&] { return activations == 1; }));
    // Events are pumped for another 100 ms, so that a stray extra activation would show up in the
    // count.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(activations, 1);
}

} // namespace

namespace {

TEST(SingleInstance, WithoutALockTheSocketStillKeepsASecondCopyOut)
{
    QTemporaryDir dir;
    InstanceNames names = NamesIn(dir);
    // A lock file inside a plain file can never be created.
    QFile blocker(dir.filePath(QStringLiteral("not a folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The lock path sits under a plain file, so taking the lock fails and the socket alone decides
    // the role.
    names.lockPath = blocker.fileName() + QStringLiteral("/korvel.lock");

    SingleInstance first(names);
    int activations = 0;
    first.onActivate = [&](const QString&) { ++activations; };
    ASSERT_EQ(first.Start(), InstanceRole::First);
    ASSERT_TRUE(first.IsListening());
    SingleInstance second(names);
    // The second copy is still refused because the first one listens on the socket.
    EXPECT_EQ(second.Start(), InstanceRole::Second);
    EXPECT_TRUE(SpinUntil([&] { return activations == 1; }));
    EXPECT_TRUE(first.IsListening());
}

} // namespace
