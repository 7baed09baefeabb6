#pragma once
// The palette document: the collection of palettes the user works on, the current palette,
// the file it belongs to, and whether it holds unsaved changes. Views (the palette grid,
// the palette panel) show it and dialogs edit it, but none of them owns it.
//
// Every change of content goes through one of the edits below and becomes one step on the
// undo stack, named for the Edit menu ("Undo Sort"). Which palette is current is a view
// state, not content: choosing another palette is not a step and does not mark the
// document modified. Modified follows the stack's clean state, so undoing back to what was
// saved clears it again.
//
// Palettes are found by id (Palette::id), which stays the same for as long as the palette
// exists; an index or a Palette* must not be kept across an event loop, since a message
// from another running copy may replace the collection meanwhile. Code that runs a modal
// dialog about a palette holds the document (Hold/Release); changes from other copies
// wait until the last hold ends.

#include "document/EditSteps.h"
#include "palette/Palette.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <cstdint>
#include <functional>
#include <memory>

class PaletteDocument : public QObject {
    Q_OBJECT
public:
    // The history keeps at most this many steps, and drops its oldest ones while it holds
    // more than this many bytes (the newest step is always kept).
    static constexpr int kUndoLimit = 200;
    static constexpr std::size_t kUndoMemoryLimit = std::size_t {64} << 20;

    // One empty palette "Palette 1", current, unmodified.
    explicit PaletteDocument(QObject* parent = nullptr);
    ~PaletteDocument() override;

    // ---- reading
    // For reading; edit only through the functions below, or the change escapes the history.
    PaletteCollection& Collection() { return *m_collection; }
    const PaletteCollection& Collection() const { return *m_collection; }
    Palette* CurrentPalette() const { return m_collection->Current(); }
    int CurrentIndex() const { return m_collection->ItemIndex(); }
    int PaletteCount() const { return m_collection->Count(); }
    Palette* PaletteAt(int index) const { return m_collection->Items(index); }
    Palette* PaletteById(std::uint64_t id) const { return m_collection->FindId(id); }
    int IndexOfId(std::uint64_t id) const { return m_collection->IndexOfId(id); }

    // ---- view state (no history, not modified)
    // An invalid index changes nothing and returns false.
    bool SetCurrentIndex(int index);
    bool Next();
    bool Previous();
    // How automatic captions are made (the program's title format).
    void SetAutoCaptionHandler(const AutoCaptionEvent& handler);

    // ---- the file
    const QString& FileName() const { return m_fileName; }
    void SetFileName(const QString& fileName) { m_fileName = fileName; }

    // Replaces everything by Loaded (Open, New, Revert, the collection kept from the last
    // run): Loaded's palettes move in, a collection without palettes becomes one empty
    // "Palette 1". The history is emptied and the document is unmodified.
    void Reset(PaletteCollection& loaded);
    // Back to one empty palette "Palette 1", unmodified, with no history and no file.
    void ResetToNew();

    // ---- edits: each is one step of the history and marks the document modified
    // Values inserted before At (clamped) in the palette at PaletteIndex; the first new
    // swatch, or nullptr when there is no such palette or nothing to insert.
    Swatch* InsertSwatches(int paletteIndex, int at, std::vector<SwatchValue> values, const QString& text);
    // A swatch of this colour appended to the current palette.
    Swatch* AddColor(Rgb color);
    // Runs Change on the palette at PaletteIndex and records what it changed (texts,
    // swatches). Change must touch only that palette. Returns whether anything changed.
    bool Edit(int paletteIndex, const QString& text, const std::function<void(Palette&)>& change);
    // The same for the palette with this id (0 for none: false).
    bool EditById(std::uint64_t paletteId, const QString& text, const std::function<void(Palette&)>& change);
    // Kind as Palette::Sort.
    void Sort(int paletteIndex, int kind, const QString& text);
    void MoveSwatch(int paletteIndex, int from, int to, const QString& text);
    // A new palette holding Value's texts and swatches, before Index (clamped), made
    // current with MakeCurrent.
    Palette* InsertPalette(int index, const PaletteValue& value, bool makeCurrent, const QString& text);
    void DeletePalette(int index, const QString& text);
    // Copies of Read's palettes appended; the last becomes current.
    void AppendPalettes(const PaletteCollection& read, const QString& text);
    // The whole collection becomes a copy of With (what another running copy sent), keeping
    // With's current palette when it has one.
    void ReplaceCollection(const PaletteCollection& with, const QString& text);

    // Edits between BeginStep and EndStep (they nest) become one step named Text (the
    // outermost one's).
    void BeginStep(const QString& text);
    void EndStep();

    // ---- history and the modified state
    QUndoStack& UndoStack() { return m_undo; }
    bool IsModified() const;
    // False: the document is as saved (the stack's clean state). True: it holds changes the
    // history does not (a collection restored from the autosave), until the next save.
    void SetModified(bool value);
    // Counts every change of content, undo and redo included.
    std::uint64_t ChangeCount() const { return m_changeCount; }
    // Bytes the history holds.
    std::size_t HistoryBytes() const;

    // ---- holds
    void Hold() { ++m_holds; }
    void Release();
    bool IsHeld() const { return m_holds > 0; }

Q_SIGNALS:
    // Palettes added or removed, or another palette current.
    void paletteSetChanged();
    // The swatch list or the texts of the palette at this index changed.
    void paletteChanged(int paletteIndex);
    // Swatches of that palette changed colour or texts in place.
    void colorsChanged(int paletteIndex);
    // After every change of content: an edit, an undo, a redo, a Reset. Local is false
    // while the change is one a caller marked as coming from elsewhere (ApplyingRemote).
    void contentChanged(bool local);
    void modifiedChanged(bool modified);
    // The last hold ended.
    void released();

public:
    // While one of these lives, changes are announced with contentChanged(false).
    class RemoteScope {
    public:
        explicit RemoteScope(PaletteDocument& document)
            : m_document(document)
        {
            ++m_document.m_remote;
        }
        ~RemoteScope() { --m_document.m_remote; }
        RemoteScope(const RemoteScope&) = delete;
        RemoteScope& operator=(const RemoteScope&) = delete;

    private:
        PaletteDocument& m_document;
    };

private:
    friend class StepCommand;
    void WireCollection();
    void Record(EditStepPtr step, const QString& text);
    void ApplyStep(EditStep& step, bool forward);
    void ContentChanged();
    void TrimHistory();
    void UpdateModified();

    std::unique_ptr<PaletteCollection> m_collection;
    QUndoStack m_undo;
    QString m_fileName;
    bool m_unsavedOutsideHistory = false;
    bool m_modified = false;
    bool m_rebuilding = false;
    bool m_stepApplied = false;
    std::uint64_t m_changeCount = 0;
    int m_holds = 0;
    int m_remote = 0;
    int m_stepDepth = 0;
    QString m_stepText;
    std::shared_ptr<CompositeStep> m_openStep;
};

// Holds a document for as long as it lives.
class DocumentHold {
public:
    explicit DocumentHold(PaletteDocument& document)
        : m_document(document)
    {
        m_document.Hold();
    }
    ~DocumentHold() { m_document.Release(); }
    DocumentHold(const DocumentHold&) = delete;
    DocumentHold& operator=(const DocumentHold&) = delete;

private:
    PaletteDocument& m_document;
};
