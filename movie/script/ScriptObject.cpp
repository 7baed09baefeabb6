/*
 * Keeps properties in a vector of key, value and flags entries, and adds a key-to-position index
 * once there are more than kLinear entries; Set and Remove keep that index in step with the
 * vector.
 */
#include "movie/script/ScriptObject.h"

namespace avm1 {

PropMap::Entry* PropMap::FindIndexed(std::int32_t key)
{
    // Negative keys are not indexed.
    for (Entry& e : m_entries)
        if (e.key == key)
            return &e;
    return nullptr;
}

void PropMap::Set(std::int32_t key, ScriptValue value, std::uint8_t flags)
{
    if (Entry* e = Find(key)) {
        // If flag bit 4 is set, the existing value stays as it is; the flags are never changed
        // here.
        if (!(e->flags & 4))
            e->value = value;
        return;
    }
    m_entries.push_back({key, value, flags});
    // Passing the threshold builds the whole index, and later appends add only their own position.
    if (m_entries.size() == kLinear + 1)
        Reindex();
    else if (m_entries.size() > kLinear + 1)
        m_index.Insert(key, static_cast<std::uint32_t>(m_entries.size() - 1));
}

bool PropMap::Remove(std::int32_t key)
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].key != key)
            continue;
        if (m_entries[i].flags & 2)
            return false;
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
        // Erasing shifts later positions, so the index is rebuilt.
        Reindex();
        return true;
    }
    return false;
}

void PropMap::Reindex()
{
    m_index.Clear();
    // Small maps keep no index.
    if (m_entries.size() <= kLinear)
        return;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_index.Insert(m_entries[i].key, static_cast<std::uint32_t>(i));
}

}  // namespace avm1
