/*
 * A bounded colour list with a cursor. Add cuts every entry after the cursor before appending.
 * DropOldest trims the old end to capacity and shifts the cursor to match. Navigation moves the
 * cursor, then reports through FireChange.
 */
#include "pickers/ColorHistory.h"

#include <algorithm>

void ColorHistory::SetMaxElements(int value)
{
    // Zero or a negative value becomes 1.
    value = std::max(value, 1);
    if (value == m_maxElements)
        return;
    m_maxElements = value;
    DropOldest();
}

Swatch* ColorHistory::Items(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[static_cast<std::size_t>(index)].get();
}

void ColorHistory::DropOldest()
{
    const int excess = Count() - m_maxElements;
    if (excess <= 0)
        return;
    m_items.erase(m_items.begin(), m_items.begin() + excess);
    // E.g. 5 entries, position 1 and capacity 3: excess 2 erases the first two, and position 1-2
    // clamps to 0.
    m_position = std::max(m_position - excess, 0);
}

Swatch* ColorHistory::Add(Rgb color)
{
    // Only the current entry is compared, so a colour held elsewhere in the list is still added.
    // An empty history skips the check.
    if (m_position >= 0 && m_items[static_cast<std::size_t>(m_position)]->Color() == color)
        return nullptr;
    // E.g. 4 entries at position 1 keep 2, then the append gives 3 entries at position 2.
    m_items.resize(static_cast<std::size_t>(m_position + 1));
    auto entry = std::make_unique<Swatch>();
    entry->SetColor(color);
    Swatch* result = entry.get();
    m_items.push_back(std::move(entry));
    m_position = Count() - 1;
    DropOldest();
    if (onAdd)
        onAdd(this, PrevEnabled(), NextEnabled());
    return result;
}

void ColorHistory::Clear()
{
    m_items.clear();
    m_position = -1;
    if (onClear)
        onClear(this);
}

void ColorHistory::FireChange()
{
    // The arguments go next then previous, in the order HistoryChangeEvent declares.
    if (m_position >= 0 && onChange)
        onChange(this, Items(m_position), NextEnabled(), PrevEnabled());
}

void ColorHistory::Previous()
{
    if (m_position > 0)
        --m_position;
    FireChange();
}

void ColorHistory::Next()
{
    if (m_position < Count() - 1)
        ++m_position;
    FireChange();
}

void ColorHistory::GoTo(int index)
{
    if (index < 0 || index >= Count())
        return;
    m_position = index;
    FireChange();
}
