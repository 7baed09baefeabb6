#include "movie/script/Interpreter.h"

#include "movie/script/Bytecode.h"
#include "movie/display/DisplayObject.h"

#include <algorithm>
#include <new>
#include <type_traits>

namespace avm1 {

Interpreter::Interpreter(InterpreterHost* host) : m_host(host) { Reset(); }

Interpreter::~Interpreter() = default;

std::int32_t Interpreter::PinnedAtom(const char* s)
{
    const std::int32_t a = Intern(QString::fromLatin1(s));
    m_strings[static_cast<std::size_t>(a)].pinned = true;
    return a;
}

void Interpreter::Reset()
{
    // Clips that outlive the reset (a stage keeping its display list) must not point at
    // the objects going now.
    for (auto& [clip, object] : m_clipObjects)
        clip->scriptObject = nullptr;
    m_clipObjects.clear();
    m_runs = 0;
    m_objects.clear();
    m_codeCache.clear();
    m_callbacks.clear();
    m_strings.clear();
    m_stringIndex.clear();
    m_freeAtoms.clear();
    if (!m_stackMem) {
        // All-zero bytes are an undefined value, and a value needs no destructor.
        static_assert(std::is_trivially_copyable_v<ScriptValue> && std::is_trivially_destructible_v<ScriptValue>);
        static_assert(static_cast<int>(ValueType::Undefined) == 0);
        m_stackMem.reset(static_cast<ScriptValue*>(std::calloc(kMaxStack, sizeof(ScriptValue))));
        if (!m_stackMem)
            throw std::bad_alloc();
    }
    m_sp = m_stackMem.get();
    m_stackEnd = m_stackMem.get() + kMaxStack;
    m_log.clear();
    m_depth = 0;
    m_operations = 0;
    m_runTimer.start();
    m_memory = 0;
    m_joined = 0;
    m_joinDepth = 0;
    m_aborted = false;
    m_version = 8;
    atoms.empty = PinnedAtom("");
    atoms.undefined = PinnedAtom("undefined");
    atoms.null = PinnedAtom("null");
    atoms.trueS = PinnedAtom("true");
    atoms.falseS = PinnedAtom("false");
    atoms.number = PinnedAtom("number");
    atoms.string = PinnedAtom("string");
    atoms.boolean = PinnedAtom("boolean");
    atoms.object = PinnedAtom("object");
    atoms.function = PinnedAtom("function");
    atoms.movieclip = PinnedAtom("movieclip");
    atoms.thisN = PinnedAtom("this");
    atoms.root = PinnedAtom("_root");
    atoms.global = PinnedAtom("_global");
    atoms.parent = PinnedAtom("_parent");
    atoms.level0 = PinnedAtom("_level0");
    atoms.length = PinnedAtom("length");
    atoms.prototype = PinnedAtom("prototype");
    atoms.constructor = PinnedAtom("constructor");
    atoms.proto = PinnedAtom("__proto__");
    atoms.arguments = PinnedAtom("arguments");
    atoms.super = PinnedAtom("super");
    atoms.nan = PinnedAtom("NaN");
    atoms.xmouse = PinnedAtom("_xmouse");
    atoms.ymouse = PinnedAtom("_ymouse");
    atoms.flash = PinnedAtom("flash");
    atoms.callee = PinnedAtom("callee");
    atoms.constructorHidden = PinnedAtom("__constructor__");
    InstallBuiltins();
    // What survived is what the budget holds from now on.
    m_memory = 0;
    for (const AtomString& str : m_strings)
        if (str.folded != -2)
            m_memory += kAtomCost + static_cast<std::size_t>(str.text.size()) * sizeof(QChar);
    for (const auto& o : m_objects)
        m_memory += kObjectCost + o->elements.size() * sizeof(ScriptValue) + o->props.Entries().size() * 16;
    m_objectsAtLastCollect = m_objects.size();
    m_stringsAtLastCollect = m_strings.size();
}

std::int32_t Interpreter::Intern(const QString& s)
{
    if (auto it = m_stringIndex.constFind(s); it != m_stringIndex.constEnd())
        return it.value();
    std::int32_t atom;
    if (!m_freeAtoms.empty()) {
        atom = m_freeAtoms.back();
        m_freeAtoms.pop_back();
        m_strings[static_cast<std::size_t>(atom)] = AtomString{s};
    } else {
        atom = static_cast<std::int32_t>(m_strings.size());
        m_strings.push_back(AtomString{s});
    }
    m_stringIndex.insert(s, atom);
    // The atom is made either way, for its callers hold on to it; the script stops.
    Afford(kAtomCost + static_cast<std::size_t>(s.size()) * sizeof(QChar));
    return atom;
}

std::int32_t Interpreter::FoldedKey(std::int32_t atom)
{
    AtomString& s = m_strings[static_cast<std::size_t>(atom)];
    if (s.folded < 0) {
        const QString lower = s.text.toLower();
        const bool pinned = s.pinned;
        const std::int32_t folded = lower == s.text ? atom : Intern(lower);
        AtomString& again = m_strings[static_cast<std::size_t>(atom)];  // Intern may have grown the table
        again.folded = folded;
        if (pinned)
            m_strings[static_cast<std::size_t>(folded)].pinned = true;
    }
    return m_strings[static_cast<std::size_t>(atom)].folded;
}

void Interpreter::Stop(const QString& message)
{
    if (!m_aborted)
        Error(message);
    m_aborted = true;
}

void Interpreter::OverBudget()
{
    Stop(QStringLiteral("A script in this movie uses more than %1 MB of memory; it was stopped")
             .arg(std::max<std::size_t>(m_memoryLimit / (1024 * 1024), 1)));
}

ScriptValue Interpreter::Concat(const QString& a, const QString& b)
{
    const std::size_t bytes = (static_cast<std::size_t>(a.size()) + static_cast<std::size_t>(b.size())) * sizeof(QChar);
    if (!Fits(bytes + kAtomCost)) {
        OverBudget();
        return ScriptValue::Atom(atoms.empty);
    }
    return String(a + b);
}

void Interpreter::Error(const QString& message)
{
    if (m_log.size() >= 1000)
        m_log.removeFirst();
    m_log.append(QStringLiteral("Error: ") + message);
}

ScriptObject* Interpreter::NewObject(ScriptObject* proto)
{
    Afford(kObjectCost);
    auto obj = std::make_unique<ScriptObject>();
    obj->proto = proto ? proto : m_objectProto;
    ScriptObject* raw = obj.get();
    m_objects.push_back(std::move(obj));
    return raw;
}

ScriptObject* Interpreter::NewArray(std::vector<ScriptValue> elements)
{
    ScriptObject* a = NewObject(m_arrayProto);
    a->kind = ObjectKind::Array;
    Afford(elements.size() * sizeof(ScriptValue));
    a->elements = std::move(elements);
    return a;
}

ScriptObject* Interpreter::NewNative(NativeFn fn)
{
    ScriptObject* f = NewObject(m_functionProto);
    f->kind = ObjectKind::Function;
    f->native = fn;
    return f;
}

ScriptObject* Interpreter::ClipObject(swf::DisplayObject* clip)
{
    if (!clip)
        return nullptr;
    if (clip->scriptObject)
        return static_cast<ScriptObject*>(clip->scriptObject);
    ScriptObject* obj = NewObject(clip->IsClip() ? m_clipProto : m_objectProto);
    obj->kind = ObjectKind::Clip;
    obj->clip = clip;
    obj->isMovieClip = clip->IsClip();
    clip->scriptObject = obj;
    m_clipObjects[clip] = obj;
    return obj;
}

void Interpreter::ClipRemoved(swf::DisplayObject* clip)
{
    auto it = m_clipObjects.find(clip);
    if (it == m_clipObjects.end())
        return;
    it->second->clip = nullptr;
    it->second->childIndex.Clear();
    it->second->childNames.clear();
    clip->scriptObject = nullptr;
    m_clipObjects.erase(it);
}

void Interpreter::RebuildChildIndex(ScriptObject* clipObj)
{
    const std::uint32_t caseBit = m_version < 7 ? 1 : 0;
    if (clipObj->childIndexEpoch == m_displayEpoch && (clipObj->childIndexVersion & 1) == caseBit)
        return;
    swf::DisplayObject* clip = clipObj->clip;
    const std::uint32_t stamp = clip->childVersion * 2 + caseBit;
    clipObj->childIndexEpoch = m_displayEpoch;
    if (clipObj->childIndexVersion == stamp)
        return;
    clipObj->childIndex.Clear();
    clipObj->childNames.clear();
    clipObj->childHint = 0;
    for (const auto& child : clip->children) {
        if (child->name.isEmpty())
            continue;
        const std::int32_t atom = Intern(child->name);
        m_strings[static_cast<std::size_t>(atom)].pinned = true;
        const std::int32_t key = Key(atom);
        clipObj->childIndex.Insert(key, static_cast<std::uint32_t>(clipObj->childNames.size()));  // the lowest depth wins
        clipObj->childNames.push_back({atom, key, ClipObject(child.get())});
    }
    for (ScriptObject::ChildName& c : clipObj->childNames)
        c.found = clipObj->childNames[*clipObj->childIndex.Find(c.key)].found;
    clipObj->childIndexVersion = stamp;
}

// ---------------------------------------------------------------------------------------
// Collection

void Interpreter::Collect(std::span<const ScriptValue> roots)
{
    const bool due = m_objects.size() > m_objectsAtLastCollect * 2 + 4096 ||
                     m_strings.size() - m_freeAtoms.size() > m_stringsAtLastCollect * 2 + 8192 ||
                     m_memory > m_memoryLimit / 2;
    if (!due || m_depth != 0)
        return;
    for (auto& o : m_objects)
        o->marked = false;
    for (AtomString& s : m_strings)
        s.marked = false;
    std::vector<ScriptObject*> work;
    auto markAtom = [&](std::int32_t a) {
        if (a < 0 || static_cast<std::size_t>(a) >= m_strings.size())
            return;
        m_strings[static_cast<std::size_t>(a)].marked = true;
        const std::int32_t folded = m_strings[static_cast<std::size_t>(a)].folded;
        if (folded >= 0)
            m_strings[static_cast<std::size_t>(folded)].marked = true;
    };
    auto markValue = [&](const ScriptValue& v) {
        if (v.type == ValueType::String)
            markAtom(v.str);
        else if (v.type == ValueType::Object && !v.obj->marked) {
            v.obj->marked = true;
            work.push_back(v.obj);
        }
    };
    auto markObject = [&](ScriptObject* o) {
        if (o)
            markValue(ScriptValue::Object(o));
    };
    markObject(m_global);
    markObject(m_objectProto);
    markObject(m_functionProto);
    markObject(m_arrayProto);
    markObject(m_clipProto);
    markObject(m_stringProto);
    for (auto& [clip, obj] : m_clipObjects)
        markObject(obj);
    for (const Callback& cb : m_callbacks) {
        markValue(cb.thisValue);
        markValue(cb.function);
    }
    for (const ScriptValue* v = m_stackMem.get(); v < m_sp; ++v)
        markValue(*v);
    for (const ScriptValue& v : roots)
        markValue(v);
    while (!work.empty()) {
        ScriptObject* o = work.back();
        work.pop_back();
        markObject(o->proto);
        for (const PropMap::Entry& e : o->props.Entries()) {
            markAtom(e.key);
            markValue(e.value);
        }
        for (const ScriptValue& v : o->elements)
            markValue(v);
        for (ScriptObject* s : o->scopeChain)
            markObject(s);
        for (const ScriptObject::ChildName& c : o->childNames)
            markAtom(c.atom);
    }
    std::erase_if(m_objects, [](const std::unique_ptr<ScriptObject>& o) { return !o->marked; });
    for (std::size_t i = 0; i < m_strings.size(); ++i) {
        AtomString& s = m_strings[i];
        if (s.pinned || s.marked || (s.text.isNull() && s.folded == -2))
            continue;
        m_stringIndex.remove(s.text);
        s = AtomString{};
        s.folded = -2;  // free
        m_freeAtoms.push_back(static_cast<std::int32_t>(i));
    }
    // A folded atom may have been freed: forget every cached folding of the survivors.
    for (AtomString& s : m_strings)
        if (s.folded >= 0 && m_strings[static_cast<std::size_t>(s.folded)].folded == -2)
            s.folded = -1;
    // What survived is what the budget holds from now on.
    m_memory = 0;
    for (const AtomString& str : m_strings)
        if (str.folded != -2)
            m_memory += kAtomCost + static_cast<std::size_t>(str.text.size()) * sizeof(QChar);
    for (const auto& o : m_objects)
        m_memory += kObjectCost + o->elements.size() * sizeof(ScriptValue) + o->props.Entries().size() * 16;
    m_objectsAtLastCollect = m_objects.size();
    m_stringsAtLastCollect = m_strings.size() - m_freeAtoms.size();
}

}  // namespace avm1
