#include "shell/base/SingleInstance.h"

#include "shell/base/Logging.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

InstanceNames InstanceNamesFor(const QString& programFilePath, const QString& folderValue)
{
    QString folder = folderValue;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    if (!folder.endsWith(u'/'))
        folder += u'/';

    QString canonical = QFileInfo(programFilePath).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QFileInfo(programFilePath).absoluteFilePath();
    const QByteArray key = canonical.toUtf8() + '\n' + QByteArray::number(static_cast<qulonglong>(::getuid()));
    const QString hash
        = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));

    InstanceNames names;
    names.socketPath = folder + QStringLiteral("korvel4-") + hash + QStringLiteral(".sock");
    names.lockPath = folder + QStringLiteral("korvel4-") + hash + QStringLiteral(".lock");
    names.messageName = ActivationMessageName(programFilePath);
    return names;
}

SingleInstance::SingleInstance(const InstanceNames& names)
    : m_names(names)
    , m_lock(std::make_unique<QLockFile>(names.lockPath))
{
    // Held for the whole run: only a dead owner's lock counts as stale, never an old one.
    m_lock->setStaleLockTime(0);
    m_server.onMessage = [this](const PeerMessage& message) {
        if (message.name != m_names.messageName) {
            qCWarning(lcKorvelPeers) << "ignoring" << message.name << "on the activation socket";
            return;
        }
        qCDebug(lcKorvelPeers) << "activated by a second start";
        if (onActivate)
            onActivate(QString::fromUtf8(message.data));
    };
}

SingleInstance::~SingleInstance()
{
    m_server.Close();
    if (m_lock->isLocked())
        m_lock->unlock();
}

InstanceRole SingleInstance::Start(const QString& fileToOpen, int timeoutMs)
{
    PeerMessage message;
    message.name = m_names.messageName;
    if (!fileToOpen.isEmpty())
        message.data = QFileInfo(fileToOpen).absoluteFilePath().toUtf8();

    QDir().mkpath(QFileInfo(m_names.lockPath).absolutePath());
    if (m_lock->tryLock(0)) {
        // Any socket file there now is a dead copy's; Listen replaces it.
        m_server.Listen(m_names.socketPath);
        return InstanceRole::First;
    }
    if (m_lock->error() != QLockFile::LockFailedError) {
        // A lock we cannot even create (an unwritable runtime folder) is no reason to
        // refuse to run. Without it only the socket tells whether a first copy listens,
        // and a live one's socket must not be taken over.
        qCWarning(lcKorvelPeers) << "cannot create" << m_names.lockPath << "- relying on the socket alone";
        if (SendMessageBlocking(m_names.socketPath, message, timeoutMs) == SendResult::Sent)
            return InstanceRole::Second;
        m_server.Listen(m_names.socketPath);
        return InstanceRole::First;
    }

    // The first copy may hold the lock and not listen yet: it is starting too.
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const SendResult result = SendMessageBlocking(
            m_names.socketPath, message, static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
        if (result == SendResult::Sent)
            return InstanceRole::Second;
        if (result == SendResult::Failed || deadline.hasExpired())
            break;
        QThread::msleep(20);
    }
    qCWarning(lcKorvelPeers) << "another copy holds" << m_names.lockPath << "but does not answer";
    return InstanceRole::Unreachable;
}
