#include "document/EditSteps.h"

#include <QtGlobal>
#include <algorithm>

namespace {

std::size_t Bytes(const std::vector<SwatchValue>& values)
{
    std::size_t bytes = values.capacity() * sizeof(SwatchValue);
    for (const SwatchValue& value : values)
        bytes += value.Bytes() - sizeof(SwatchValue);
    return bytes;
}

std::size_t Bytes(const std::vector<PaletteValue>& values)
{
    std::size_t bytes = 0;
    for (const PaletteValue& value : values)
        bytes += value.Bytes();
    return bytes;
}

// The stack only ever holds steps for the state it reached, so a missing palette means
// the history and the document parted ways: say so, and touch nothing.
Palette* Find(PaletteCollection& collection, std::uint64_t id)
{
    Palette* palette = collection.FindId(id);
    if (!palette)
        qWarning("undo step for palette %llu, which the document does not hold", static_cast<unsigned long long>(id));
    return palette;
}

} // namespace

// ---------------------------------------------------------------------------------------

std::optional<PaletteEditStep> PaletteEditStep::Between(const PaletteValue& before, const PaletteValue& after)
{
    PaletteEditStep step;
    step.m_paletteId = before.id;
    bool changed = false;
    // The view a palette is shown in follows the user's clicks, not the history.
    PaletteInfoValue infoAfter = after.info;
    infoAfter.displayMode = before.info.displayMode;
    if (!(before.info == infoAfter)) {
        step.m_infoBefore = before.info;
        step.m_infoAfter = after.info;
        changed = true;
    }
    const std::vector<SwatchValue>& a = before.swatches;
    const std::vector<SwatchValue>& b = after.swatches;
    if (a.size() == b.size()) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!(a[i] == b[i])) {
                step.m_changed.push_back(static_cast<int>(i));
                step.m_changedBefore.push_back(a[i]);
                step.m_changedAfter.push_back(b[i]);
            }
        }
        // A run replaced by one of the same length (a reversal, a shift) is kept as a run
        // when that is smaller; both hold the same swatches.
        changed = changed || !step.m_changed.empty();
    } else {
        std::size_t prefix = 0;
        const std::size_t shorter = std::min(a.size(), b.size());
        while (prefix < shorter && a[prefix] == b[prefix])
            ++prefix;
        std::size_t suffix = 0;
        while (suffix < shorter - prefix && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
            ++suffix;
        step.m_first = static_cast<int>(prefix);
        step.m_removed.assign(
            a.begin() + static_cast<std::ptrdiff_t>(prefix), a.end() - static_cast<std::ptrdiff_t>(suffix));
        step.m_inserted.assign(
            b.begin() + static_cast<std::ptrdiff_t>(prefix), b.end() - static_cast<std::ptrdiff_t>(suffix));
        changed = true;
    }
    if (!changed)
        return std::nullopt;
    return step;
}

PaletteEditStep PaletteEditStep::Insertion(std::uint64_t paletteId, int first, std::vector<SwatchValue> inserted)
{
    PaletteEditStep step;
    step.m_paletteId = paletteId;
    step.m_first = first;
    step.m_inserted = std::move(inserted);
    return step;
}

PaletteEditStep PaletteEditStep::Move(std::uint64_t paletteId, int from, int to)
{
    PaletteEditStep step;
    step.m_paletteId = paletteId;
    step.m_moveFrom = from;
    step.m_moveTo = to;
    return step;
}

std::uint64_t PaletteEditStep::Apply(PaletteCollection& collection, bool forward)
{
    Palette* found = Find(collection, m_paletteId);
    if (!found)
        return 0;
    Palette& palette = *found;
    palette.BeginUpdate();
    if (m_moveFrom >= 0) {
        if (forward)
            palette.Move(m_moveFrom, m_moveTo);
        else
            palette.Move(m_moveTo, m_moveFrom);
    }
    if (!m_changed.empty()) {
        const std::vector<SwatchValue>& values = forward ? m_changedAfter : m_changedBefore;
        for (std::size_t i = 0; i < m_changed.size(); ++i)
            values[i].ApplyTo(*palette.Colors(m_changed[i]));
        palette.Changed();
    }
    if (m_first >= 0) {
        const std::vector<SwatchValue>& out = forward ? m_removed : m_inserted;
        const std::vector<SwatchValue>& in = forward ? m_inserted : m_removed;
        ReplaceSwatches(palette, m_first, static_cast<int>(out.size()), in);
    }
    if (m_infoBefore) {
        PaletteInfoValue info = forward ? *m_infoAfter : *m_infoBefore;
        info.displayMode = palette.DisplayMode();
        info.ApplyTo(palette);
    }
    palette.EndUpdate();
    return m_paletteId;
}

std::size_t PaletteEditStep::Bytes() const
{
    std::size_t bytes = sizeof(*this) + m_changed.capacity() * sizeof(int) + ::Bytes(m_changedBefore)
        + ::Bytes(m_changedAfter) + ::Bytes(m_removed) + ::Bytes(m_inserted);
    if (m_infoBefore)
        bytes += m_infoBefore->Bytes() + m_infoAfter->Bytes();
    return bytes;
}

// ---------------------------------------------------------------------------------------

ReorderStep::ReorderStep(std::uint64_t paletteId, std::vector<int> order)
    : m_paletteId(paletteId)
    , m_order(std::move(order))
{
}

std::uint64_t ReorderStep::Apply(PaletteCollection& collection, bool forward)
{
    Palette* found = Find(collection, m_paletteId);
    if (!found || static_cast<int>(m_order.size()) != found->Count())
        return 0;
    Palette& palette = *found;
    if (forward) {
        palette.Reorder(m_order);
    } else {
        std::vector<int> inverse(m_order.size());
        for (std::size_t i = 0; i < m_order.size(); ++i)
            inverse[static_cast<std::size_t>(m_order[i])] = static_cast<int>(i);
        palette.Reorder(inverse);
    }
    return m_paletteId;
}

std::size_t ReorderStep::Bytes() const
{
    return sizeof(*this) + m_order.capacity() * sizeof(int);
}

// ---------------------------------------------------------------------------------------

PaletteSetStep::PaletteSetStep(
    bool insert, int index, std::vector<PaletteValue> palettes, int currentBefore, int currentAfter)
    : m_insert(insert)
    , m_index(index)
    , m_palettes(std::move(palettes))
    , m_currentBefore(currentBefore)
    , m_currentAfter(currentAfter)
{
}

void PaletteSetStep::InsertAll(PaletteCollection& collection) const
{
    for (std::size_t i = 0; i < m_palettes.size(); ++i) {
        Palette* palette = collection.Insert(m_index + static_cast<int>(i), m_palettes[i].info.title, false);
        palette->id = m_palettes[i].id;
        m_palettes[i].ApplyTo(*palette);
    }
}

void PaletteSetStep::RemoveAll(PaletteCollection& collection) const
{
    for (const PaletteValue& value : m_palettes)
        collection.Delete(collection.IndexOfId(value.id));
}

std::uint64_t PaletteSetStep::Apply(PaletteCollection& collection, bool forward)
{
    collection.BeginUpdate();
    if (forward == m_insert)
        InsertAll(collection);
    else
        RemoveAll(collection);
    collection.SetItemIndex(forward ? m_currentAfter : m_currentBefore);
    collection.EndUpdate();
    return 0;
}

std::size_t PaletteSetStep::Bytes() const
{
    return sizeof(*this) + ::Bytes(m_palettes);
}

// ---------------------------------------------------------------------------------------

CollectionStep::CollectionStep(
    std::vector<PaletteValue> before, int currentBefore, std::vector<PaletteValue> after, int currentAfter)
    : m_before(std::move(before))
    , m_after(std::move(after))
    , m_currentBefore(currentBefore)
    , m_currentAfter(currentAfter)
{
}

std::uint64_t CollectionStep::Apply(PaletteCollection& collection, bool forward)
{
    RestoreCollection(collection, forward ? m_after : m_before, forward ? m_currentAfter : m_currentBefore);
    return 0;
}

std::size_t CollectionStep::Bytes() const
{
    return sizeof(*this) + ::Bytes(m_before) + ::Bytes(m_after);
}

// ---------------------------------------------------------------------------------------

std::uint64_t CompositeStep::Apply(PaletteCollection& collection, bool forward)
{
    std::uint64_t touched = 0;
    bool first = true;
    auto one = [&](EditStep& step) {
        const std::uint64_t id = step.Apply(collection, forward);
        // One palette throughout names that palette; anything else names the collection.
        touched = first ? id : (touched == id ? id : 0);
        first = false;
    };
    if (forward)
        for (auto& step : m_steps)
            one(*step);
    else
        for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it)
            one(**it);
    return touched;
}

std::size_t CompositeStep::Bytes() const
{
    std::size_t bytes = sizeof(*this);
    for (const auto& step : m_steps)
        bytes += step->Bytes();
    return bytes;
}

// ---------------------------------------------------------------------------------------

std::vector<PaletteValue> ValuesOf(const PaletteCollection& collection)
{
    std::vector<PaletteValue> values;
    values.reserve(static_cast<std::size_t>(collection.Count()));
    for (int i = 0; i < collection.Count(); ++i)
        values.push_back(PaletteValue::Of(*collection.Items(i)));
    return values;
}

void RestoreCollection(PaletteCollection& collection, const std::vector<PaletteValue>& palettes, int current)
{
    collection.BeginUpdate();
    collection.Clear();
    for (const PaletteValue& value : palettes) {
        Palette* palette = collection.Add(value.info.title, false);
        palette->id = value.id;
        value.ApplyTo(*palette);
    }
    collection.SetItemIndex(std::clamp(current, 0, collection.Count() - 1));
    collection.EndUpdate();
}
