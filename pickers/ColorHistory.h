#pragma once
// The base-colour history: a bounded list of colours, oldest first, with a cursor on the
// entry that is the current base colour. Non-visual; the main window drives Back, Forward
// and the history pop-up from its events.

#include "colour/ColorTypes.h"
#include "colour/Events.h"
#include "palette/Palette.h"

#include <functional>
#include <memory>
#include <vector>

using HistoryAddEvent = std::function<void(EventSource* sender, bool prevEnabled, bool nextEnabled)>;
// Entry is never null: the entry at Position.
using HistoryChangeEvent = std::function<void(EventSource* sender, Swatch* entry, bool nextEnabled, bool prevEnabled)>;

class ColorHistory : public EventSource {
public:
    ColorHistory() = default;
    ColorHistory(const ColorHistory&) = delete;
    ColorHistory& operator=(const ColorHistory&) = delete;

    // Capacity, at least 1. Lowering it deletes the oldest entries at once; Position follows
    // the entries it pointed at (to the oldest remaining one when its own entry went).
    int MaxElements() const { return m_maxElements; }
    void SetMaxElements(int value);

    // Index of the current entry, -1 while the history is empty.
    int Position() const { return m_position; }
    int Count() const { return static_cast<int>(m_items.size()); }
    // The entry at Index, nullptr outside 0..Count-1.
    Swatch* Items(int index) const;

    bool PrevEnabled() const { return m_position > 0; }
    bool NextEnabled() const { return m_position < Count() - 1; }

    // Appends the colour after the current entry, dropping every later entry first, and
    // makes it current; entries beyond MaxElements are dropped from the old end. Adding the
    // colour the current entry already has does nothing and returns nullptr. Fires onAdd.
    Swatch* Add(Rgb color);
    // Empties the history; fires onClear.
    void Clear();
    // Step the cursor back or forward when there is room, then fire onChange with the
    // current entry whether or not it moved (an empty history has no entry and fires nothing).
    void Previous();
    void Next();
    // Makes a valid index current and fires onChange; any other index is ignored.
    void GoTo(int index);

    HistoryAddEvent onAdd;
    HistoryChangeEvent onChange;
    NotifyEvent onClear;
    // Kept assignable for owners that wire them; the history reports its moves through
    // onChange and raises neither.
    HistoryChangeEvent onNext;
    HistoryChangeEvent onPrevious;

private:
    void DropOldest();
    void FireChange();

    int m_maxElements = 100;
    int m_position = -1;
    std::vector<std::unique_ptr<Swatch>> m_items;
};
