#include "shell/base/PeerLink.h"

#include "shell/base/Folders.h"
#include "shell/base/Logging.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QStandardPaths>

// A copy that has not taken a message within a second is skipped: it hangs, and the
// others must not wait for it.
static constexpr int kSendTimeoutMs = 1000;

QString DefaultPeerFolder()
{
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    return IncludeTrailingSlash(runtime) + QStringLiteral("korvel4-peers/");
}

PeerLink::PeerLink(const QString& folder)
    : m_folder(IncludeTrailingSlash(folder))
    , m_outgoing(std::make_unique<QObject>())
{
    m_server.onMessage = [this](const PeerMessage& message) {
        if (onMessage)
            onMessage(message);
    };
}

PeerLink::~PeerLink()
{
    Close();
    // Give what is still queued a short chance to leave before the process goes: half a
    // second for all of them together, so copies that hang cannot hold up the exit.
    QDeadlineTimer deadline(500);
    for (QLocalSocket* socket : m_outgoing->findChildren<QLocalSocket*>()) {
        if (deadline.hasExpired())
            break;
        if (socket->state() == QLocalSocket::ConnectedState && socket->bytesToWrite() > 0)
            socket->waitForBytesWritten(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
    }
}

QString PeerLink::SocketPathOf(quint64 handle) const
{
    return m_folder + QStringLiteral("%1.sock").arg(handle, 16, 16, QLatin1Char('0'));
}

bool PeerLink::Open()
{
    Close();
    QDir dir;
    if (!dir.mkpath(m_folder))
        return false;
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (int attempt = 0; attempt < 8; ++attempt) {
        quint64 handle = 0;
        while (handle == 0)
            handle = QRandomGenerator::system()->generate64();
        // A live copy already using this handle is astronomically unlikely; a file of that
        // name would be a dead one's, which Listen replaces, so refuse to take a name that
        // exists at all.
        if (QFile::exists(SocketPathOf(handle)))
            continue;
        if (m_server.Listen(SocketPathOf(handle))) {
            m_handle = handle;
            qCDebug(lcKorvelPeers) << "registered as" << SocketPathOf(handle);
            return true;
        }
    }
    return false;
}

void PeerLink::Close()
{
    m_server.Close();
    m_handle = 0;
}

QList<quint64> PeerLink::Peers() const
{
    QList<quint64> handles;
    const QStringList files = QDir(m_folder).entryList({QStringLiteral("*.sock")}, QDir::System | QDir::Files);
    for (const QString& file : files) {
        const QString stem = file.chopped(5);
        bool ok = false;
        const quint64 handle = stem.toULongLong(&ok, 16);
        if (ok && stem.size() == 16 && handle != 0 && handle != m_handle)
            handles.append(handle);
    }
    return handles;
}

bool PeerLink::Deliver(quint64 handle, const PeerMessage& message)
{
    const QString path = SocketPathOf(handle);
    const SendResult result = SendMessageQueued(m_outgoing.get(), path, message, kSendTimeoutMs);
    if (result == SendResult::NoListener) {
        qCDebug(lcKorvelPeers) << "removing the socket of a copy that is gone:" << path;
        QFile::remove(path);
    }
    return result == SendResult::Sent;
}

int PeerLink::Broadcast(const PeerMessage& message)
{
    int sent = 0;
    const QList<quint64> peers = Peers();
    for (const quint64 handle : peers) {
        if (Deliver(handle, message))
            ++sent;
    }
    qCDebug(lcKorvelPeers).noquote() << message.name << BroadcastLogText(message) << "to" << sent << "copies";
    return sent;
}

bool PeerLink::SendTo(quint64 handle, const PeerMessage& message)
{
    if (handle == 0)
        return false;
    return Deliver(handle, message);
}
