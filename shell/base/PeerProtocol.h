#pragma once
// What a running copy does with the palette messages of the others: the decisions of the
// inter-program protocol, apart from the window that carries them out. Handles are those
// of PeerLink; the message that carries a copy's own handle is ignored by that copy.

#include "shell/base/PeerMessage.h"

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

PeerAction DecidePeerAction(const PeerMessage& message, quint64 ownHandle, int paletteCount);

// The broadcasts and replies, with this copy's handle as WParam.
PeerMessage PaletteChangedMessage(quint64 ownHandle);
PeerMessage RequestPaletteMessage(quint64 ownHandle);
PeerMessage SelectPaletteMessage(quint64 ownHandle, int paletteIndex);
PeerMessage PaletteModeMessage(quint64 ownHandle, int viewMode);
// The whole collection as the stream of format 200, identifier 1378.
PeerMessage CollectionMessage(quint64 ownHandle, const PaletteCollection& list);

// Reads the collection a CollectionMessage carries into List (which should be empty; the
// caller swaps it in). A stream whose format number is not 200 is ignored (UnknownFormat,
// List untouched), as is a message with another identifier.
PaletteFileResult ReadCollectionMessage(const PeerMessage& message, PaletteCollection& list);
