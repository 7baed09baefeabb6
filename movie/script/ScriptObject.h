#pragma once
// Script objects and the property maps behind every member lookup; both sit on the
// interpreter's hot paths, so their lookups are inline.

#include <cstdint>
#include <memory>
#include <vector>

#include "movie/script/ScriptValue.h"

namespace swf {
struct DisplayObject;
}

namespace avm1 {

// Values by atom: open addressing over a power-of-two table, for the few maps a lookup
// of a name goes through on every member access. Negative keys are never stored.
template <typename V>
class AtomIndex {
public:
    AtomIndex() = default;
    AtomIndex(const AtomIndex&) = delete;
    AtomIndex& operator=(const AtomIndex&) = delete;
    bool Empty() const { return m_count == 0; }
    std::uint32_t Size() const { return m_count; }
    void Clear()
    {
        m_slots.reset();
        m_mask = m_count = 0;
    }
    // The value stored for key, or null.
    const V* Find(std::int32_t key) const
    {
        if (m_count == 0 || key < 0)
            return nullptr;
        for (std::uint32_t i = Hash(key) & m_mask;; i = (i + 1) & m_mask) {
            const Slot& s = m_slots[i];
            if (s.key == key)
                return &s.value;
            if (s.key < 0)
                return nullptr;
        }
    }
    // Stores value for key unless key is present already; false then.
    bool Insert(std::int32_t key, V value)
    {
        if (key < 0)
            return false;
        if ((m_count + 1) * 4 > (m_mask + 1) * 3 || !m_slots)
            Grow();
        for (std::uint32_t i = Hash(key) & m_mask;; i = (i + 1) & m_mask) {
            Slot& s = m_slots[i];
            if (s.key == key)
                return false;
            if (s.key < 0) {
                s.key = key;
                s.value = value;
                ++m_count;
                return true;
            }
        }
    }

private:
    struct Slot {
        std::int32_t key = -1;
        V value{};
    };
    // Atoms are small consecutive numbers: a multiplicative hash spreads them.
    static std::uint32_t Hash(std::int32_t key) { return (static_cast<std::uint32_t>(key) * 0x9E3779B1u) >> 7; }
    void Grow()
    {
        const std::uint32_t capacity = m_slots ? (m_mask + 1) * 2 : 16;
        std::unique_ptr<Slot[]> old = std::move(m_slots);
        const std::uint32_t oldCapacity = old ? m_mask + 1 : 0;
        m_slots = std::make_unique<Slot[]>(capacity);
        m_mask = capacity - 1;
        m_count = 0;
        for (std::uint32_t i = 0; i < oldCapacity; ++i)
            if (old[i].key >= 0)
                Insert(old[i].key, old[i].value);
    }
    std::unique_ptr<Slot[]> m_slots;
    std::uint32_t m_mask = 0;
    std::uint32_t m_count = 0;
};

// Properties in insertion order (the order for..in reports, reversed), with a hash index
// once an object grows beyond a handful of members.
class PropMap {
public:
    struct Entry {
        std::int32_t key;
        ScriptValue value;
        std::uint8_t flags;  // 1 = don't enumerate, 2 = don't delete, 4 = read only
    };
    Entry* Find(std::int32_t key)
    {
        if (m_entries.size() <= kLinear) {
            for (Entry& e : m_entries)
                if (e.key == key)
                    return &e;
            return nullptr;
        }
        if (key < 0)
            return FindIndexed(key);
        const std::uint32_t* at = m_index.Find(key);
        return at ? &m_entries[*at] : nullptr;
    }
    const Entry* Find(std::int32_t key) const { return const_cast<PropMap*>(this)->Find(key); }
    void Set(std::int32_t key, ScriptValue value, std::uint8_t flags = 0);
    bool Remove(std::int32_t key);
    const std::vector<Entry>& Entries() const { return m_entries; }
    std::vector<Entry>& Entries() { return m_entries; }

private:
    static constexpr std::size_t kLinear = 8;
    Entry* FindIndexed(std::int32_t key);
    void Reindex();
    std::vector<Entry> m_entries;
    AtomIndex<std::uint32_t> m_index;  // positions in m_entries, once it holds more than kLinear
};

struct FunctionDef;
struct Bytecode;

enum class ObjectKind : std::uint8_t { Plain, Function, Array, Clip, Activation };

// The members a name lookup reads come first, so that a lookup on a clip touches one
// cache line of its object in the common cases.
struct alignas(64) ScriptObject {
    ObjectKind kind = ObjectKind::Plain;
    bool marked = false;
    bool isMovieClip = false;  // clips: a sprite or a level, not a button or a text
    bool joining = false;      // arrays: being converted to text, so a cycle reads as ""
    std::uint32_t childIndexVersion = ~0u;
    ScriptObject* proto = nullptr;
    // Clips: the display object, or null once it has left the stage. The child-name index
    // is rebuilt when the display object's child list changes.
    swf::DisplayObject* clip = nullptr;
    std::uint64_t childIndexEpoch = 0;  // the interpreter's display epoch it was checked at
    AtomIndex<std::uint32_t> childIndex;  // by name: the lowest-depth place in childNames
    PropMap props;
    // The named children by ascending depth, each with the object its name finds (the
    // child itself, or one below it of the same name).
    struct ChildName {
        std::int32_t atom;  // the instance name
        std::int32_t key;   // the name as looked up
        ScriptObject* found;
    };
    std::vector<ChildName> childNames;
    // Where the last lookup found its name in childNames: a script that walks the names
    // for..in gave it asks for its neighbour next, found without hashing.
    std::uint32_t childHint = 0;
    // Functions: native or script (code + definition), with the scope chain they close over.
    NativeFn native = nullptr;
    std::shared_ptr<const Bytecode> code;
    const FunctionDef* def = nullptr;
    const std::vector<std::int32_t>* pool = nullptr;  // constant pool in force at definition
    std::vector<ScriptObject*> scopeChain;         // outermost first, as at definition
    swf::DisplayObject* baseClip = nullptr;  // the timeline a function was defined on
    // Arrays.
    std::vector<ScriptValue> elements;
};

}  // namespace avm1
