#include "shell/base/PeerMessage.h"

#include <QDataStream>
#include <QFileInfo>
#include <QtEndian>

static constexpr char kMagic[4] = {'K', 'V', 'M', '1'};
static constexpr int kHeaderSize = 8;

QString ActivationMessageName(const QString& programFilePath)
{
    return QStringLiteral("Msg_") + QFileInfo(programFilePath).fileName();
}

QByteArray EncodeFrame(const PeerMessage& message)
{
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << message.name << message.wParam << message.lParam << message.data;
    }
    QByteArray frame(kMagic, sizeof kMagic);
    char length[4];
    qToBigEndian<quint32>(static_cast<quint32>(body.size()), length);
    frame.append(length, 4);
    frame.append(body);
    return frame;
}

void FrameDecoder::Feed(const QByteArray& bytes)
{
    if (!m_failed)
        m_buffer.append(bytes);
}

bool FrameDecoder::Next(PeerMessage& messageValue)
{
    if (m_failed || m_buffer.size() < kHeaderSize) {
        // A wrong magic is known as soon as its bytes are here.
        if (!m_failed && !m_buffer.isEmpty()
            && !QByteArray(kMagic, sizeof kMagic).startsWith(m_buffer.left(sizeof kMagic))) {
            m_failed = true;
            m_buffer.clear();
        }
        return false;
    }
    if (!m_buffer.startsWith(QByteArray(kMagic, sizeof kMagic))) {
        m_failed = true;
        m_buffer.clear();
        return false;
    }
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData() + 4);
    if (length > kMaxFrameBodySize) {
        m_failed = true;
        m_buffer.clear();
        return false;
    }
    if (m_buffer.size() - kHeaderSize < static_cast<qint64>(length))
        return false;

    const QByteArray body = m_buffer.mid(kHeaderSize, length);
    m_buffer.remove(0, kHeaderSize + length);
    QDataStream in(body);
    in.setVersion(QDataStream::Qt_6_0);
    PeerMessage message;
    in >> message.name >> message.wParam >> message.lParam >> message.data;
    if (in.status() != QDataStream::Ok || !in.atEnd()) {
        m_failed = true;
        m_buffer.clear();
        return false;
    }
    messageValue = std::move(message);
    return true;
}

QString BroadcastLogText(const PeerMessage& message, quint64 destination)
{
    if (message.name == QLatin1String(kMsgRequestPalette))
        return QStringLiteral("Sender: %1, Destination: %2").arg(message.wParam).arg(destination);
    if (message.name == QLatin1String(kMsgPaletteChanged))
        return QStringLiteral("Sender: %1").arg(message.wParam);
    if (message.name == QLatin1String(kMsgSelectPalette))
        return QStringLiteral("Sender: %1, PaletteIndex: %2").arg(message.wParam).arg(message.lParam);
    if (message.name == QLatin1String(kMsgPaletteMode))
        return QStringLiteral("Sender: %1, Mode: %2").arg(message.wParam).arg(message.lParam);
    return QString();
}
