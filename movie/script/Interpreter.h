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
// interface (InterpreterHost.h); the player implements the host.

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "movie/script/InterpreterHost.h"
#include "movie/script/ScriptObject.h"
#include "movie/script/ScriptValue.h"

namespace swf {
struct DisplayObject;
}

namespace avm1 {

struct Bytecode;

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
    // Script runs since the last Reset.
    std::uint64_t Runs() const { return m_runs; }
    std::size_t ObjectCount() const { return m_objects.size(); }
    // Mark-and-sweep of objects and strings, when enough were made since the last one;
    // only between top-level runs. `roots`: values held outside the interpreter that
    // must survive (the arguments of a call about to be made).
    void Collect(std::span<const ScriptValue> roots = {});

    // Bounds on what a script may do before it is stopped, as a player stops a script
    // that makes it unresponsive.
    static constexpr std::uint64_t kMaxOperationsPerRun = 20'000'000;
    // A run also stops after this long: operations differ a thousandfold in cost, and a
    // window must not freeze for seconds on a movie made to be slow.
    static constexpr qint64 kMaxRunMilliseconds = 200;
    static constexpr std::uint64_t kTimeCheckEvery = 1 << 16;
    static constexpr int kMaxCallDepth = 256;
    static constexpr int kMaxStack = 1 << 16;  // values on the operand stack, all frames together
    // Strings, arrays and objects of one movie together, roughly counted; a script that
    // wants more is stopped. Collection between runs gives back what is no longer used.
    static constexpr std::size_t kMaxMemory = 64 * 1024 * 1024;
    // Longer prototype chains are cut here, so a chain that loops ends a lookup as well.
    static constexpr int kMaxProtoChain = 256;
    // The longest answer the external interface gives, in characters.
    static constexpr qsizetype kMaxAnswerChars = 4 * 1024 * 1024;
    // Operations each top-level run may take from now on, at most kMaxOperationsPerRun:
    // the stage gives mouse events less, so that a busy script cannot freeze the window.
    void SetOperationBudget(std::uint64_t operations)
    {
        m_operationBudget = std::min(operations, kMaxOperationsPerRun);
    }
    std::uint64_t OperationBudget() const { return m_operationBudget; }
    std::size_t MemoryUse() const { return m_memory; }
    // Lowers the memory budget below kMaxMemory (never raises it): a host that runs many
    // small movies, such as a fuzzer, reaches the limit's paths without filling 64 MB first.
    void SetMemoryLimit(std::size_t bytes) { m_memoryLimit = std::min(bytes, kMaxMemory); }
    // Stops the running script with an error in the log (a limit of the host's).
    void Stop(const QString& message);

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
    // Counts `bytes` against the memory budget; false, with the script stopped, when they
    // do not fit.
    bool Afford(std::size_t bytes)
    {
        if (bytes <= m_memoryLimit - std::min(m_memory, m_memoryLimit)) {
            m_memory += bytes;
            return true;
        }
        OverBudget();
        return false;
    }
    void OverBudget();
    // The bytes an array takes on when it grows to `size` elements.
    static std::size_t GrowthBytes(const ScriptObject* array, std::size_t size)
    {
        return size > array->elements.size() ? (size - array->elements.size()) * sizeof(ScriptValue) : 0;
    }
    bool Fits(std::size_t bytes) const { return bytes <= m_memoryLimit - std::min(m_memory, m_memoryLimit); }
    // a + b as a string, if the budget has room for it; "" and the script stopped if not.
    ScriptValue Concat(const QString& a, const QString& b);
    // An array as text, its elements joined by `separator`; cycle-safe.
    QString JoinArray(ScriptObject* array, const QString& separator);
    // What a new atom or object is counted as beyond its text or elements.
    static constexpr std::size_t kAtomCost = 64;
    static constexpr std::size_t kObjectCost = sizeof(ScriptObject) + 64;
    // The operations counter a top-level run starts from: the loop stops at
    // kMaxOperationsPerRun, so a smaller budget is a later start.
    std::uint64_t RunStart() const { return kMaxOperationsPerRun - m_operationBudget; }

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
    // it from their base upwards, callees above their callers' values. It comes zeroed
    // from calloc, so its megabyte is only touched as deep as scripts push: constructing
    // every slot cost each new stage a megabyte of page faults.
    struct FreeStack {
        void operator()(ScriptValue* stack) const { std::free(stack); }
    };
    std::unique_ptr<ScriptValue[], FreeStack> m_stackMem;
    ScriptValue* m_sp = nullptr;
    ScriptValue* m_stackEnd = nullptr;
    std::vector<ScriptValue*> m_extraRoots;
    int m_depth = 0;
    std::uint64_t m_runs = 0;  // script runs since Reset
    std::uint64_t m_displayEpoch = 1;
    std::uint64_t m_operations = 0;
    QElapsedTimer m_runTimer;
    std::uint64_t m_operationBudget = kMaxOperationsPerRun;
    std::size_t m_memory = 0;
    std::size_t m_memoryLimit = kMaxMemory;
    // Characters joined by the array conversions under way, which only count once done.
    std::size_t m_joined = 0;
    int m_joinDepth = 0;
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

}  // namespace avm1
