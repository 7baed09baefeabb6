#pragma once
// Running copies of the program keep their palette collections in step: a copy that
// changes its collection announces the change with its stamp (PeerProtocol.h), the others
// whose state is older fetch the whole collection and take it as one undoable step
// ("Changes from another copy"). When two copies change at the same moment every copy
// settles on the greater stamp; the copy whose change lost is told, and one Undo brings its
// change back (which then reaches the others as a change of its own). The selected palette
// and the palette view mode are mirrored as plain notices.
//
// Messages travel over PeerLink (one socket per copy in a per-user folder). Nothing here
// waits for another copy: a copy that ends or hangs is skipped. A collection is taken only
// from a copy this one asked for it; while the document is held (a modal dialog works on
// one of its palettes) messages wait until the hold ends.
//
// Also the file association with the desktop: which program opens palette files.

#include "shell/base/PeerLink.h"
#include "shell/base/PeerProtocol.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class PaletteCollection;
class PaletteDocument;
class QWidget;

class RunningCopies {
public:
    // Changes of Document are announced from Open on; Document must outlive this object.
    explicit RunningCopies(PaletteDocument& document, const QString& folder = DefaultPeerFolder());
    ~RunningCopies();
    RunningCopies(const RunningCopies&) = delete;
    RunningCopies& operator=(const RunningCopies&) = delete;

    // Joins the other copies; false when this copy cannot listen (it then runs alone and
    // sends nothing).
    bool Open();
    bool IsOpen() const { return m_link.IsOpen(); }
    quint64 Handle() const { return m_link.Handle(); }
    PeerLink& Link() { return m_link; }

    // Every other copy is asked for its collection (once, at the end of start-up); the
    // newest answer is taken.
    void RequestPalette();
    // Announces the document's present state as a change of this copy (also done by itself
    // after every local change of the document).
    void NotifyPaletteChanged();
    void NotifySetPalette(int paletteIndex);
    void NotifyPaletteMode(int viewMode);

    // The state of the collection this copy holds.
    CollectionStamp State() const { return m_state; }

    // What this copy's window does. Messages are handled on a later turn of the event
    // loop, never inside the socket's own read.
    std::function<void(int viewMode)> onSetViewMode;
    std::function<void(int paletteIndex)> onSelectPalette;
    // After a collection from another copy became the document.
    std::function<void()> onCollectionTaken;
    // That collection replaced a change of this copy's that the other copy had not seen.
    std::function<void()> onOwnChangeLost;

private:
    void Receive(const PeerMessage& message);
    void Process(const PeerMessage& message);
    void TakeCollection(const PeerMessage& message);
    void LocalChange();

    PaletteDocument& m_document;
    PeerLink m_link;
    quint64 m_clock = 0;
    CollectionStamp m_state;
    // The copies asked for their collection, with the base of the change they announced.
    QHash<quint64, std::optional<CollectionStamp>> m_asked;
    // Asked at start: the first answer is taken whatever its stamp.
    bool m_startRequest = false;
    QList<PeerMessage> m_waiting;
    bool m_applying = false;
    // Tells a message still queued on the event loop that this object is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The desktop's names for the program and its palette files.
inline constexpr char kDesktopFileId[] = "com.brightfold.Korvel.desktop";
inline constexpr char kCollectionMimeType[] = "application/x-korvel-collection";
inline constexpr char kLegacyPaletteMimeType[] = "application/x-korvel-palette";

// The question asked when another program opens palette files.
inline constexpr char kDefaultAppQuestion[] = "Do you want to make Korvel the default app for .kvf / .kvfc files";

enum class AssociationVerdict {
    Ours, // nothing to do
    RegisterSilently, // nobody, or an older copy of this program, opens them
    Ask // another program opens them
};

// DefaultApp: the desktop file id the desktop opens collections with ("" for none).
AssociationVerdict JudgeFileAssociation(const QString& defaultApp, const QString& ownDesktopId = QString::fromLatin1(kDesktopFileId));

// Looks up the default application through xdg-mime without waiting for it, then
// registers, asks (when WarnDefaultApp; the question's check box clears it) or does
// nothing. Only an installed program (its desktop file can be found) takes part; every
// error is ignored. Confirm asks the question (the message box of the window's prompts)
// and answers mrYes or another result; Parent owns the look-up.
using ConfirmQuestion = std::function<int(const QString& html, int kind, bool& doNotShowAgain)>;
void CheckFileAssociation(QWidget* parent, bool& warnDefaultApp, const ConfirmQuestion& confirm);
// "xdg-mime default" for both palette types; errors ignored.
void RegisterFileTypes();
