/*
 * Turns incoming peer messages into actions and builds the outgoing ones. DecidePeerAction checks
 * a collection transfer first, then drops anything carrying this copy's own handle, and maps the
 * other names to a request, a reply, a view mode or a palette selection, each with its value
 * range-checked. Every builder goes through Make, which puts this copy's handle in WParam. Stamped
 * messages put 16-byte big-endian stamps at the front of Data, and the readers strip them before
 * passing the rest to ReadCollectionStream.
 */
#include "shell/base/PeerProtocol.h"

#include <QBuffer>
#include <QtEndian>

static bool Is(const PeerMessage& message, const char* name)
{
    return message.name == QLatin1String(name);
}

PeerAction DecidePeerAction(const PeerMessage& message, quint64 ownHandle, int paletteCount)
{
    PeerAction action;
    // A collection is tested before the own-handle check, so it yields ReplaceCollection whoever
    // sent it; another LParam or empty Data yields None.
    if (Is(message, kMsgCopyData)) {
        if ((message.lParam == kCopyDataCollectionId || message.lParam == kCopyDataStampedCollectionId)
            && !message.data.isEmpty())
            action.kind = PeerActionKind::ReplaceCollection;
        return action;
    }
    // From here on, a message whose WParam is this copy's handle yields None for every name.
    if (message.wParam == ownHandle)
        return action;
    if (Is(message, kMsgPaletteChanged)) {
        action.kind = PeerActionKind::RequestCollectionFrom;
        action.peer = message.wParam;
    } else if (Is(message, kMsgRequestPalette)) {
        action.kind = PeerActionKind::SendCollectionTo;
        action.peer = message.wParam;
    } else if (Is(message, kMsgPaletteMode)) {
        // View modes run 0..2, so an LParam of 3 or -1 leaves the kind None.
        if (message.lParam >= 0 && message.lParam <= 2) {
            action.kind = PeerActionKind::SetViewMode;
            action.value = static_cast<int>(message.lParam);
        }
    } else if (Is(message, kMsgSelectPalette)) {
        // Checked against the current count: with 4 palettes, LParam 3 selects the last one and
        // LParam 4 gives None.
        if (message.lParam >= 0 && message.lParam < paletteCount) {
            action.kind = PeerActionKind::SelectPalette;
            action.value = static_cast<int>(message.lParam);
        }
    }
    return action;
}

static PeerMessage Make(const char* name, quint64 ownHandle, qint64 lParam)
{
    PeerMessage message;
    message.name = QString::fromLatin1(name);
    message.wParam = ownHandle;
    message.lParam = lParam;
    return message;
}

PeerMessage PaletteChangedMessage(quint64 ownHandle)
{
    return Make(kMsgPaletteChanged, ownHandle, 0);
}

PeerMessage RequestPaletteMessage(quint64 ownHandle)
{
    return Make(kMsgRequestPalette, ownHandle, 1);
}

PeerMessage SelectPaletteMessage(quint64 ownHandle, int paletteIndex)
{
    return Make(kMsgSelectPalette, ownHandle, paletteIndex);
}

PeerMessage PaletteModeMessage(quint64 ownHandle, int viewMode)
{
    return Make(kMsgPaletteMode, ownHandle, viewMode);
}

PeerMessage CollectionMessage(quint64 ownHandle, const PaletteCollection& list)
{
    PeerMessage message = Make(kMsgCopyData, ownHandle, kCopyDataCollectionId);
    message.data = CollectionStreamBytes(list);
    return message;
}

PaletteFileResult ReadCollectionMessage(const PeerMessage& message, PaletteCollection& list)
{
    // Only identifier 1378 is read here. A stamped 1379 message is UnknownFormat to this function;
    // ReadStampedCollectionMessage strips its stamps first.
    if (!Is(message, kMsgCopyData) || message.lParam != kCopyDataCollectionId) {
        PaletteFileResult ignored;
        ignored.error = PaletteFileError::UnknownFormat;
        return ignored;
    }
    QByteArray data = message.data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return ReadCollectionStream(buffer, list);
}

namespace {

constexpr int kStampBytes = 16;

void PutStamp(QByteArray& out, CollectionStamp stamp)
{
    char bytes[kStampBytes];
    qToBigEndian<quint64>(stamp.counter, bytes);
    qToBigEndian<quint64>(stamp.copy, bytes + 8);
    out.append(bytes, kStampBytes);
}

CollectionStamp GetStamp(const char* bytes)
{
    return {qFromBigEndian<quint64>(bytes), qFromBigEndian<quint64>(bytes + 8)};
}

} // namespace

PeerMessage StampedChangeMessage(quint64 ownHandle, CollectionStamp state, CollectionStamp base)
{
    // The new state's counter goes in LParam and only Base goes in Data, so a notice's Data is
    // exactly 16 bytes, which is what NoticeBase tests.
    PeerMessage message = Make(kMsgPaletteChanged, ownHandle, static_cast<qint64>(state.counter));
    PutStamp(message.data, base);
    return message;
}

std::optional<CollectionStamp> NoticeBase(const PeerMessage& message)
{
    if (message.data.size() != kStampBytes)
        return std::nullopt;
    return GetStamp(message.data.constData());
}

PeerMessage StampedCollectionMessage(
    quint64 ownHandle, const PaletteCollection& list, CollectionStamp state, CollectionStamp base)
{
    PeerMessage message = Make(kMsgCopyData, ownHandle, kCopyDataStampedCollectionId);
    // The layout is the state stamp at byte 0, the base stamp at byte 16, then the collection
    // stream at byte 32; the reader relies on this order.
    PutStamp(message.data, state);
    PutStamp(message.data, base);
    message.data.append(CollectionStreamBytes(list));
    return message;
}

PaletteFileResult ReadStampedCollectionMessage(
    const PeerMessage& message, PaletteCollection& list, CollectionStamp& state, CollectionStamp& base)
{
    if (Is(message, kMsgCopyData) && message.lParam == kCopyDataStampedCollectionId) {
        // Fewer than 32 bytes cannot hold both stamps. This returns Truncated and leaves State and
        // Base as the caller passed them.
        if (message.data.size() < 2 * kStampBytes) {
            PaletteFileResult truncated;
            truncated.error = PaletteFileError::Truncated;
            truncated.detail = QStringLiteral("a collection message shorter than its stamps");
            return truncated;
        }
        state = GetStamp(message.data.constData());
        base = GetStamp(message.data.constData() + kStampBytes);
        QByteArray data = message.data.mid(2 * kStampBytes);
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        return ReadCollectionStream(buffer, list);
    }
    // A plain or unrelated message resets both stamps to the default CollectionStamp and falls
    // back to the plain reader. That reader gives UnknownFormat for anything but identifier 1378.
    state = base = CollectionStamp {};
    return ReadCollectionMessage(message, list);
}
