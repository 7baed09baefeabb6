#pragma once
// A small ActionScript 1/2 (AVM1) interpreter: enough of the virtual machine for the
// actions our own movies carry (FSCommands, timeline control, functions registered for the
// external interface, hit tests of the clips against the mouse) and for the plain scripts
// of older movies (variables, arithmetic, strings, objects, arrays, Math).
//
// Byte code is decoded once per action block into an array of operations with resolved
// branch targets; strings are interned, so comparing two strings or looking up a member
// compares integers. Objects live in an arena owned by the interpreter and are collected
// by a mark-and-sweep pass between top-level runs, never while a script is running.
//
// The interpreter knows display objects only through an opaque pointer and the host
// interface below; the player implements the host.

#include <QByteArray>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace swf {
struct DisplayObject;
}

namespace avm1 {

class Interpreter;
struct ScriptObject;

enum class ValueType : std::uint8_t { Undefined, Null, Boolean, Number, String, Object };

// A script value. Strings are atoms of the interpreter's string table.
struct ScriptValue {
    ValueType type = ValueType::Undefined;
    union {
        double num;
        bool b;
        std::int32_t str;
        ScriptObject* obj;
    };
    ScriptValue() : num(0) {}
    static ScriptValue Undefined() { return ScriptValue(); }
    static ScriptValue Null()
    {
        ScriptValue v;
        v.type = ValueType::Null;
        return v;
    }
    static ScriptValue Bool(bool x)
    {
        ScriptValue v;
        v.type = ValueType::Boolean;
        v.b = x;
        return v;
    }
    static ScriptValue Number(double x)
    {
        ScriptValue v;
        v.type = ValueType::Number;
        v.num = x;
        return v;
    }
    static ScriptValue Atom(std::int32_t atom)
    {
        ScriptValue v;
        v.type = ValueType::String;
        v.str = atom;
        return v;
    }
    static ScriptValue Object(ScriptObject* o)
    {
        ScriptValue v;
        if (o) {
            v.type = ValueType::Object;
            v.obj = o;
        }
        return v;
    }
    bool IsUndefined() const { return type == ValueType::Undefined; }
    bool IsObject() const { return type == ValueType::Object; }
};

using NativeFn = ScriptValue (*)(Interpreter& vm, ScriptValue thisValue, std::span<const ScriptValue> args);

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

// What the interpreter asks of the player. Coordinates are stage pixels unless said.
class InterpreterHost {
public:
    virtual ~InterpreterHost() = default;
    virtual int SwfVersion(swf::DisplayObject* clip) = 0;
    virtual swf::DisplayObject* Level(int level) = 0;
    // Frames are 1-based. A goto past the last frame goes to the last frame.
    virtual void GotoFrame(swf::DisplayObject* clip, int frame, bool play) = 0;
    virtual bool GotoLabel(swf::DisplayObject* clip, const QString& label, bool play) = 0;
    virtual void SetPlaying(swf::DisplayObject* clip, bool playing) = 0;
    // GetURL and GetURL2; "FSCommand:" URLs are commands for the host program.
    virtual void GetUrl(swf::DisplayObject* clip, const QString& url, const QString& target) = 0;
    virtual bool HitTestPoint(swf::DisplayObject* clip, QPointF stagePoint, bool shapeFlag) = 0;
    // Bounds of the clip in the coordinate space of another clip (null: the stage), pixels.
    virtual QRectF Bounds(swf::DisplayObject* clip, swf::DisplayObject* space) = 0;
    virtual QPointF MouseStage() = 0;
    virtual void Trace(const QString& text) = 0;
    // The display list changed under the script (a property setter); repaint later.
    virtual void Invalidate() {}
};

// Decoded byte code of one action block; function bodies are ranges of it.
struct PushItem {
    enum : std::uint8_t { Value, Constant, Register } kind = Value;
    std::uint8_t reg = 0;
    std::uint16_t constant = 0;
    ScriptValue value;
};

struct FunctionDef {
    std::int32_t name = -1;  // atom, -1 for an anonymous function
    bool v2 = false;
    std::uint8_t registerCount = 0;
    std::uint16_t flags = 0;  // DefineFunction2 preload and suppress flags
    std::vector<std::pair<std::uint8_t, std::int32_t>> params;  // register (0: none), name atom
    std::uint32_t begin = 0, end = 0;  // operation indices of the body
};

// 16 bytes, so that finding an operation by its index is a shift.
struct Op {
    std::uint8_t code = 0;
    // Pushes: what their items are, so that the common kinds skip the general loop.
    enum : std::uint8_t { PushMixed, PushValues, PushOneRegister } push = PushMixed;
    bool negate = false;   // a fused comparison branches when the values differ
    std::uint8_t storeRegister = 0;  // a fused fetch: 1 + the register it stores into, or 0
    std::uint32_t a = 0;   // small operand, index into side tables, or count
    std::int32_t b = 0;    // branch target (operation index) or second operand
    std::int32_t c = 0;
};
static_assert(sizeof(Op) == 16);

struct Bytecode {
    std::vector<Op> ops;
    std::vector<PushItem> pushes;
    std::vector<std::int32_t> atoms;              // string operands
    std::vector<std::vector<std::int32_t>> pools; // constant pools
    std::vector<FunctionDef> functions;
    int version = 8;
};

class Interpreter {
public:
    explicit Interpreter(InterpreterHost* host);
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    // Forgets every object, callback and cached code (a new movie in level 0). Display
    // objects must be gone already, or have been reported through ClipRemoved.
    void Reset();

    // Runs an action block on a timeline (frame actions, clip events, button actions).
    // `thisClip` is the clip whose timeline the code runs on.
    void RunActions(const QByteArray& actions, swf::DisplayObject* thisClip);

    // Calls a function registered with ExternalInterface.addCallback. False when no
    // function of that name is registered.
    bool CallExternal(const QString& name, const std::vector<ScriptValue>& args, ScriptValue& result);
    bool HasExternal(const QString& name) const;

    // Calls the function a script stored in a member of the clip's object (onRollOver and
    // the like), as a top-level run. False when there is no such function.
    bool CallClipHandler(swf::DisplayObject* clip, const QString& name);
    bool HasClipHandler(swf::DisplayObject* clip, const QString& name);

    // Some child list or instance name may have changed: name lookups check the display
    // objects again (until then they trust their indexes without touching them).
    void DisplayListChanged() { ++m_displayEpoch; }

    // A display object leaves the stage: script references to it go dead.
    void ClipRemoved(swf::DisplayObject* clip);
    // The script object of a clip (created on first use).
    ScriptObject* ClipObject(swf::DisplayObject* clip);

    // Strings.
    std::int32_t Intern(const QString& s);
    const QString& Str(std::int32_t atom) const { return m_strings[static_cast<std::size_t>(atom)].text; }
    ScriptValue String(const QString& s) { return ScriptValue::Atom(Intern(s)); }

    // Conversions under the rules of the movie's version.
    QString ToString(ScriptValue v);
    double ToNumber(ScriptValue v);
    double Num(ScriptValue v) { return v.type == ValueType::Number ? v.num : ToNumber(v); }
    bool ToBoolean(ScriptValue v);
    bool Truthy(ScriptValue v) { return v.type == ValueType::Boolean ? v.b : ToBoolean(v); }
    std::int32_t ToInt32(ScriptValue v);
    static QString NumberToString(double n);

    // Members.
    ScriptValue GetMember(ScriptValue object, std::int32_t key);
    void SetMember(ScriptValue object, std::int32_t key, ScriptValue value);
    ScriptValue Call(ScriptValue function, ScriptValue thisValue, std::span<const ScriptValue> args);

    // Objects.
    ScriptObject* NewObject(ScriptObject* proto = nullptr);
    ScriptObject* NewArray(std::vector<ScriptValue> elements = {});
    ScriptObject* NewNative(NativeFn fn);
    ScriptObject* Global() const { return m_global; }
    ScriptObject* ArrayPrototype() const { return m_arrayProto; }

    InterpreterHost* Host() const { return m_host; }
    int Version() const { return m_version; }
    // Script output of trace() and errors, newest last, for diagnostics and tests.
    const QStringList& Log() const { return m_log; }
    std::size_t ObjectCount() const { return m_objects.size(); }
    // Mark-and-sweep of objects and strings, when enough were made since the last one;
    // only between top-level runs. `roots`: values held outside the interpreter that
    // must survive (the arguments of a call about to be made).
    void Collect(std::span<const ScriptValue> roots = {});

    // Bounds on what a script may do before it is stopped, as a player stops a script
    // that makes it unresponsive.
    static constexpr std::uint64_t kMaxOperationsPerRun = 20'000'000;
    static constexpr int kMaxCallDepth = 256;
    static constexpr int kMaxStack = 1 << 16;  // values on the operand stack, all frames together

private:
    struct AtomString {
        QString text;
        std::int32_t folded = -1;  // lower-case atom, for movies before version 7
        bool pinned = false;       // named by code or by the runtime: never collected
        bool marked = false;
        std::int8_t kind = -1;     // -1 not yet known, 0 a plain name, 1 a path, 2 _levelN
        std::int8_t property = -2; // display property number, -1 none, -2 not yet known
        int level = -1;
    };
    struct CallFrame;
    friend struct Builtins;

    std::shared_ptr<const Bytecode> Decode(const QByteArray& actions);
    ScriptValue Execute(const std::shared_ptr<const Bytecode>& code, std::uint32_t begin, std::uint32_t end, CallFrame& frame);
    ScriptValue CallScript(ScriptObject* fn, ScriptValue thisValue, std::span<const ScriptValue> args);
    void AfterTopLevel();

    // The property key of a name: the name itself, or its lower-case form before version 7.
    std::int32_t Key(std::int32_t atom) { return m_version >= 7 || atom < 0 ? atom : FoldedKey(atom); }
    std::int32_t FoldedKey(std::int32_t atom);
    std::int32_t PinnedAtom(const char* s);
    ScriptValue GetVariable(CallFrame& frame, std::int32_t name);
    struct AtomString;
    // Whether a name is a path, a level ("_level2") or a plain name; kept with the string.
    void ClassifyName(AtomString& s);
    void SetVariable(CallFrame& frame, std::int32_t name, ScriptValue value);
    ScriptValue ResolvePath(CallFrame& frame, const QString& path);
    swf::DisplayObject* ResolveTarget(CallFrame& frame, const QString& path);
    bool LookupScope(ScriptObject* scope, std::int32_t key, ScriptValue& out);
    ScriptValue GetClipMember(ScriptObject* clipObj, std::int32_t key, bool& found);
    bool SetClipProperty(swf::DisplayObject* clip, int property, ScriptValue value);
    ScriptValue GetClipProperty(swf::DisplayObject* clip, int property);
    int ClipPropertyIndex(std::int32_t key)
    {
        const int known = m_strings[static_cast<std::size_t>(key)].property;
        return known != -2 ? known : FindClipProperty(key);
    }
    int FindClipProperty(std::int32_t key);
    // Brings the clip object's child-name index up to date when the display list may have
    // changed since it was last checked.
    void RefreshChildIndex(ScriptObject* clipObj)
    {
        if (clipObj->childIndexEpoch != m_displayEpoch || (clipObj->childIndexVersion & 1) != (m_version < 7 ? 1u : 0u))
            RebuildChildIndex(clipObj);
    }
    void RebuildChildIndex(ScriptObject* clipObj);
    ScriptObject* FindChild(ScriptObject* clipObj, std::int32_t key);
    ScriptValue Typeof(ScriptValue v);
    bool Equals(ScriptValue a, ScriptValue b);
    bool StrictEquals(ScriptValue a, ScriptValue b);
    ScriptValue LessThan(ScriptValue a, ScriptValue b);
    ScriptValue ToPrimitive(ScriptValue v);
    ScriptValue Add(ScriptValue a, ScriptValue b);
    QString TargetPath(swf::DisplayObject* clip, bool slash);
    ScriptObject* Construct(ScriptValue ctor, std::span<const ScriptValue> args);
    // Pushes null and then the names for..in visits; returns the new stack top.
    ScriptValue* Enumerate(ScriptValue object, ScriptValue* sp);
    void Error(const QString& message);
    void InstallBuiltins();

    InterpreterHost* m_host;
    int m_version = 8;
    std::vector<AtomString> m_strings;
    QHash<QString, std::int32_t> m_stringIndex;
    std::vector<std::int32_t> m_freeAtoms;
    std::vector<std::unique_ptr<ScriptObject>> m_objects;
    std::size_t m_objectsAtLastCollect = 0;
    std::size_t m_stringsAtLastCollect = 0;
    // Decoded code by the address of its bytes; the entry keeps the bytes alive so that
    // the address cannot be reused by other bytes while it is cached.
    struct CachedCode {
        QByteArray bytes;
        std::shared_ptr<const Bytecode> code;
    };
    QHash<const void*, CachedCode> m_codeCache;
    std::unordered_map<swf::DisplayObject*, ScriptObject*> m_clipObjects;
    struct Callback {
        ScriptValue thisValue;
        ScriptValue function;
    };
    QHash<QString, Callback> m_callbacks;
    ScriptObject* m_global = nullptr;
    ScriptObject* m_objectProto = nullptr;
    ScriptObject* m_functionProto = nullptr;
    ScriptObject* m_arrayProto = nullptr;
    ScriptObject* m_clipProto = nullptr;
    ScriptObject* m_stringProto = nullptr;
    // The operand stack of every frame, one block for the interpreter's life: frames use
    // it from their base upwards, callees above their callers' values.
    std::unique_ptr<ScriptValue[]> m_stackMem;
    ScriptValue* m_sp = nullptr;
    ScriptValue* m_stackEnd = nullptr;
    std::vector<ScriptValue*> m_extraRoots;
    int m_depth = 0;
    std::uint64_t m_displayEpoch = 1;
    std::uint64_t m_operations = 0;
    bool m_aborted = false;
    QStringList m_log;

public:
    // Atoms the interpreter compares against on hot paths.
    struct Names {
        std::int32_t empty, undefined, null, trueS, falseS, number, string, boolean, object, function, movieclip;
        std::int32_t thisN, root, global, parent, level0, length, prototype, constructor, proto, arguments,
            super, nan;
        std::int32_t xmouse, ymouse, flash, callee, constructorHidden;
    } atoms{};
};

// The value as an XML fragment of the external-interface protocol: <string>..</string>,
// <number>..</number>, <true/>, <false/>, <null/>, <undefined/>, <array>, <object>.
QString ValueToXml(Interpreter& vm, ScriptValue value);
// Parses <invoke name=".." returntype="xml"><arguments>...</arguments></invoke>.
bool ParseInvoke(Interpreter& vm, const QString& xml, QString& name, std::vector<ScriptValue>& args);

}  // namespace avm1
