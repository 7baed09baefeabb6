#pragma once
// What a running copy does with the palette messages of the others: the decisions of the
// inter-program protocol, apart from the window that carries them out. Handles are those
// of PeerLink; the message that carries a copy's own handle is ignored by that copy.

#include "shell/base/PeerMessage.h"

#include <compare>
#include <optional>

class PaletteCollection;

enum class PeerActionKind {
    None,
    RequestCollectionFrom, // send RequestPaletteMessage to Peer
    SendCollectionTo, // send CollectionMessage to Peer
    SetViewMode, // palette view mode := Value (0..2)
    SelectPalette, // current palette := Value (a valid index)
    ReplaceCollection // ReadCollectionMessage, then replace the document's collection
};

struct PeerAction {
    PeerActionKind kind = PeerActionKind::None;
    quint64 peer = 0;
    int value = 0;

    friend bool operator==(const PeerAction&, const PeerAction&) = default;
};

// Which state of the shared collection a copy holds: the change counter of the copy that
// made it and that copy's handle. Copies keep their counters as Lamport clocks (a change
// counts one past the largest counter seen), so of two states the greater one is the later
// change, and two changes made at the same moment are ordered by the copies' handles: every
// copy settles on the same winner.
struct CollectionStamp {
    quint64 counter = 0;
    quint64 copy = 0;

    friend auto operator<=>(const CollectionStamp&, const CollectionStamp&) = default;
};

PeerAction DecidePeerAction(const PeerMessage& message, quint64 ownHandle, int paletteCount);

// The broadcasts and replies, with this copy's handle as WParam.
PeerMessage PaletteChangedMessage(quint64 ownHandle);
PeerMessage RequestPaletteMessage(quint64 ownHandle);
PeerMessage SelectPaletteMessage(quint64 ownHandle, int paletteIndex);
PeerMessage PaletteModeMessage(quint64 ownHandle, int viewMode);
// The whole collection as the stream of format 200, identifier 1378.
PeerMessage CollectionMessage(quint64 ownHandle, const PaletteCollection& list);

// A change notice: lParam the new state's counter, Data the state it was made on (Base),
// as two big-endian 64-bit numbers each for counter and copy.
PeerMessage StampedChangeMessage(quint64 ownHandle, CollectionStamp state, CollectionStamp base);
// Base of a notice; nullopt when Data is not 16 bytes (a notice of an older copy).
std::optional<CollectionStamp> NoticeBase(const PeerMessage& message);
// The collection with the stamp of its state and the state that change was made on.
PeerMessage StampedCollectionMessage(
    quint64 ownHandle, const PaletteCollection& list, CollectionStamp state, CollectionStamp base);
// Reads a StampedCollectionMessage (or a plain CollectionMessage, whose stamps stay 0).
PaletteFileResult ReadStampedCollectionMessage(
    const PeerMessage& message, PaletteCollection& list, CollectionStamp& state, CollectionStamp& base);

// Reads the collection a CollectionMessage carries into List (which should be empty; the
// caller swaps it in). A stream whose format number is not 200 is ignored (UnknownFormat,
// List untouched), as is a message with another identifier.
PaletteFileResult ReadCollectionMessage(const PeerMessage& message, PaletteCollection& list);
