#pragma once
// Running copies of the program keep their palette collections in step: a copy that
// changes its collection announces it, the others fetch the whole collection and replace
// theirs; the selected palette and the palette view mode are mirrored the same way.
// Messages travel over PeerLink (one socket per copy in a per-user folder). Nothing here
// waits for another copy: a copy that ends or hangs is skipped.
//
// Also the file association with the desktop: which program opens palette files.

#include "shell/base/PeerLink.h"

#include <QString>

#include <functional>
#include <memory>

class PaletteCollection;
class QWidget;

class RunningCopies {
public:
    explicit RunningCopies(const QString& folder = DefaultPeerFolder());
    ~RunningCopies();
    RunningCopies(const RunningCopies&) = delete;
    RunningCopies& operator=(const RunningCopies&) = delete;

    // Joins the other copies; false when this copy cannot listen (it then runs alone and
    // sends nothing).
    bool Open();
    bool IsOpen() const { return m_link.IsOpen(); }
    quint64 Handle() const { return m_link.Handle(); }
    PeerLink& Link() { return m_link; }

    // Another copy is asked to send its collection (once, at the end of start-up).
    void RequestPalette();
    // The broadcasts of the palette commands.
    void NotifyPaletteChanged();
    void NotifySetPalette(int paletteIndex);
    void NotifyPaletteMode(int viewMode);

    // What this copy's window provides and does. Messages are handled on a later turn of
    // the event loop, never inside the socket's own read.
    std::function<const PaletteCollection&()> collection;
    std::function<int()> paletteCount;
    std::function<void(int viewMode)> onSetViewMode;
    std::function<void(int paletteIndex)> onSelectPalette;
    // The collection another copy sent; the window swaps it in.
    std::function<void(PaletteCollection& received)> onReplaceCollection;

private:
    void Receive(const PeerMessage& message);

    PeerLink m_link;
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
