#include "shell/base/MessageServer.h"

#include "shell/base/Logging.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

MessageServer::MessageServer() = default;

MessageServer::~MessageServer()
{
    Close();
}

bool MessageServer::Listen(const QString& socketPath)
{
    Close();
    m_path = socketPath;
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(), [this] { Accept(); });
    if (m_server->listen(socketPath)) {
        m_error.clear();
        return true;
    }
    if (m_server->serverError() == QAbstractSocket::AddressInUseError) {
        // The file is there but nobody answers on it: a crashed copy's leftover.
        QLocalServer::removeServer(socketPath);
        if (m_server->listen(socketPath)) {
            m_error.clear();
            return true;
        }
    }
    m_error = m_server->errorString();
    qCWarning(lcKorvelPeers) << "cannot listen at" << socketPath << ":" << m_error;
    m_server.reset();
    return false;
}

void MessageServer::Close()
{
    if (m_server) {
        // close() also removes the socket file.
        m_server->close();
        m_server.reset();
    }
}

bool MessageServer::IsListening() const
{
    return m_server && m_server->isListening();
}

void MessageServer::Accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        auto decoder = std::make_shared<FrameDecoder>();
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, decoder] {
            decoder->Feed(socket->readAll());
            PeerMessage message;
            while (decoder->Next(message)) {
                if (onMessage)
                    onMessage(message);
            }
            if (decoder->Failed()) {
                qCWarning(lcKorvelPeers) << "dropping a connection that sent a malformed frame";
                socket->abort();
            }
        });
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Data that came with the connection itself.
        if (socket->bytesAvailable() > 0)
            Q_EMIT socket->readyRead();
    }
}

static bool ConnectNow(QLocalSocket& socket, const QString& socketPath, int timeoutMs, SendResult& failure)
{
    socket.connectToServer(socketPath);
    if (socket.state() == QLocalSocket::ConnectedState || socket.waitForConnected(timeoutMs))
        return true;
    const QLocalSocket::LocalSocketError error = socket.error();
    failure = error == QLocalSocket::ConnectionRefusedError || error == QLocalSocket::ServerNotFoundError
        ? SendResult::NoListener
        : SendResult::Failed;
    return false;
}

SendResult SendMessageBlocking(const QString& socketPath, const PeerMessage& message, int timeoutMs)
{
    QLocalSocket socket;
    SendResult failure = SendResult::Failed;
    if (!ConnectNow(socket, socketPath, timeoutMs, failure))
        return failure;
    const QByteArray frame = EncodeFrame(message);
    if (socket.write(frame) != frame.size())
        return SendResult::Failed;
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return SendResult::Failed;
    }
    // What the kernel holds reaches the receiver even after we are gone.
    socket.disconnectFromServer();
    return SendResult::Sent;
}

SendResult SendMessageQueued(QObject* owner, const QString& socketPath, const PeerMessage& messageValue, int timeoutMs)
{
    auto* socket = new QLocalSocket(owner);
    // Never waits: a refused or missing socket is known at once, a full backlog (a copy
    // that stopped accepting) finishes connecting later or not at all.
    socket->connectToServer(socketPath);
    if (socket->state() == QLocalSocket::UnconnectedState) {
        const QLocalSocket::LocalSocketError error = socket->error();
        socket->deleteLater();
        return error == QLocalSocket::ConnectionRefusedError || error == QLocalSocket::ServerNotFoundError
            ? SendResult::NoListener
            : SendResult::Failed;
    }
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // A copy that does not take the message in time is skipped: its socket goes.
    QTimer::singleShot(timeoutMs, socket, [socket] {
        qCWarning(lcKorvelPeers) << "giving up a message to" << socket->serverName();
        socket->abort();
        socket->deleteLater();
    });
    const QByteArray frame = EncodeFrame(messageValue);
    const auto send = [socket, frame] {
        if (socket->write(frame) != frame.size()) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        // Closes once the buffer is written.
        socket->disconnectFromServer();
    };
    if (socket->state() == QLocalSocket::ConnectedState)
        send();
    else
        QObject::connect(socket, &QLocalSocket::connected, socket, send);
    return SendResult::Sent;
}
