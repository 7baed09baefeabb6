#pragma once
// One listening local socket that reads framed messages from whoever connects, and the
// sending side. Shared by the single-instance rule and the links between running copies.
// Runs on the thread's event loop; nothing blocks on a peer except the short connect.

#include "shell/base/PeerMessage.h"

#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QObject;

using MessageHandler = std::function<void(const PeerMessage& message)>;

class MessageServer {
public:
    MessageServer();
    ~MessageServer();
    MessageServer(const MessageServer&) = delete;
    MessageServer& operator=(const MessageServer&) = delete;

    // Listens at SocketPath (a full path), readable and writable by this user only. A
    // socket file that nobody listens on any more (left by a copy that crashed) is
    // removed first: callers make sure no live owner can be there.
    bool Listen(const QString& socketPath);
    void Close();
    bool IsListening() const;
    QString SocketPath() const { return m_path; }
    QString ErrorString() const { return m_error; }

    // Called on the event loop for every complete message. A connection that sends a
    // malformed frame is dropped.
    MessageHandler onMessage;

private:
    void Accept();

    std::unique_ptr<QLocalServer> m_server;
    QString m_path;
    QString m_error;
};

enum class SendResult {
    Sent, // handed over completely (or, when not waiting, on its way)
    NoListener, // nobody listens there: the socket file is stale or missing
    Failed // connected, but the bytes could not be handed over in time
};

// Connects to SocketPath and hands Message over, waiting at most TimeoutMs. Used before
// the event loop runs (a second start) and wherever the caller must know the outcome.
SendResult SendMessageBlocking(const QString& socketPath, const PeerMessage& message, int timeoutMs);

// Starts connecting and leaves the rest to the event loop: never waits for the receiver.
// The socket, parented to Owner, closes and frees itself once everything is written, or
// is dropped after TimeoutMs when the receiver does not take it (a copy that hangs). Safe
// when the receiver runs on this same thread.
SendResult SendMessageQueued(QObject* owner, const QString& socketPath, const PeerMessage& message, int timeoutMs);
