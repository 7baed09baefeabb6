#include "movie/script/Interpreter.h"

#include "movie/script/ActionCodes.h"
#include "movie/script/Bytecode.h"
#include "movie/script/CallFrame.h"
#include "movie/display/DisplayObject.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

// Calls and the run loop share this file so that the loop's helpers stay inlinable into it.

namespace avm1 {

namespace {

// Copies a value between the stack and the registers a field at a time. Values there
// are often written as two 8-byte halves a moment before they are read again; one
// 16-byte read of such a value waits for both stores to complete instead of taking
// their data on the way, and this loop does little else.
inline void CopyValue(ScriptValue& to, const ScriptValue& from)
{
    static_assert(sizeof(ScriptValue) == 16 && offsetof(ScriptValue, num) == 8);
    std::uint64_t head, payload;
    std::memcpy(&head, reinterpret_cast<const unsigned char*>(&from), 8);
    std::memcpy(&payload, &from.num, 8);
#if defined(__GNUC__)
    // Keeps the two halves in general registers: left alone, the compiler joins the two
    // copies into one 16-byte move, the very read this avoids.
    __asm__("" : "+r"(head), "+r"(payload));
#endif
    std::memcpy(reinterpret_cast<unsigned char*>(&to), &head, 8);
    std::memcpy(&to.num, &payload, 8);
}

// std::reverse, a field at a time (see CopyValue): the arguments were just pushed.
inline void ReverseValues(ScriptValue* first, ScriptValue* last)
{
    while (first < --last) {
        ScriptValue t;
        CopyValue(t, *first);
        CopyValue(*first, *last);
        CopyValue(*last, t);
        ++first;
    }
}

inline void StoreValue(ScriptValue& to, const ScriptValue* from)
{
    if (from)
        CopyValue(to, *from);
    else
        to = ScriptValue();
}

}  // namespace

#if defined(__GNUC__)
#define KV_THREADED 1
#else
#define KV_THREADED 0
#endif

namespace {

// The operations the loop reaches through its own table (see Execute), by code; 0 for the
// rest, which go through the switch. The order is that of the table.
constexpr std::uint8_t kHotCodes[] = {fuStoreRegisterPop, fuNotIf,       fuPushEqualsIf, fuPushGetVariable,
                                      fuPushThen,         opStoreRegister, opJump,        opIf,
                                      opPush,             opGetVariable,   opGetMember,   opEquals2,
                                      opNot,              opPop,           opAdd2,        opTypeOf,
                                      opCallMethod,       fuPushCallMethod};
constexpr std::size_t kHotCount = std::size(kHotCodes) + 1;
constexpr std::array<std::uint8_t, 256> kHotIndex = [] {
    std::array<std::uint8_t, 256> t{};
    for (std::size_t i = 0; i < std::size(kHotCodes); ++i)
        t[kHotCodes[i]] = static_cast<std::uint8_t>(i + 1);
    // The other fetching pushes share the handler of the first.
    t[fuPushGetMember] = t[fuPushGetVariable];
    t[fuPushTypeOf] = t[fuPushGetVariable];
    return t;
}();

}  // namespace

// ---------------------------------------------------------------------------------------
// Calls

ScriptValue Interpreter::Call(ScriptValue function, ScriptValue thisValue, std::span<const ScriptValue> args)
{
    if (function.type != ValueType::Object || function.obj->kind != ObjectKind::Function)
        return ScriptValue();
    ScriptObject* fn = function.obj;
    if (fn->native)
        return fn->native(*this, thisValue, args);
    return CallScript(fn, thisValue, args);
}

ScriptValue Interpreter::CallScript(ScriptObject* fn, ScriptValue thisValue, std::span<const ScriptValue> args)
{
    if (m_aborted)
        return ScriptValue();
    if (m_depth >= kMaxCallDepth) {
        Error(QStringLiteral("256 levels of recursion were exceeded in one action list"));
        m_aborted = true;
        return ScriptValue();
    }
    const FunctionDef& def = *fn->def;
    CallFrame f;
    f.scopes = fn->scopeChain;
    f.targetScope = f.scopes.size();
    for (std::size_t i = 0; i < f.scopes.size(); ++i)
        if (f.scopes[i]->kind == ObjectKind::Clip)
            f.targetScope = i;
    ScriptObject* activation = NewObject(nullptr);
    activation->kind = ObjectKind::Activation;
    activation->proto = nullptr;
    f.scopes.push_back(activation);
    f.activation = activation;
    f.thisValue = thisValue;
    f.baseClip = f.target = fn->baseClip;
    f.pool = fn->pool;
    f.callee = fn;
    if (def.v2) {
        f.bigRegisters.resize(std::max<std::size_t>(def.registerCount, 1));
        f.registers = f.bigRegisters.data();
        f.registerCount = f.bigRegisters.size();
    }
    // The arguments object only when the function can see it.
    const bool wantsArguments = !def.v2 || (def.flags & 0x04) || !(def.flags & 0x08);
    ScriptObject* argumentsObj = nullptr;
    if (wantsArguments) {
        argumentsObj = NewArray(std::vector<ScriptValue>(args.begin(), args.end()));
        argumentsObj->props.Set(Key(atoms.callee), ScriptValue::Object(fn), 1);
    }
    auto setRegister = [&](std::size_t& next, ScriptValue v) {
        if (next < f.registerCount)
            f.registers[next++] = v;
    };
    if (def.v2) {
        // Preloads take registers from 1 upward in this order.
        std::size_t next = 1;
        const std::uint16_t flags = def.flags;
        if (flags & 0x01)
            setRegister(next, thisValue);
        if (!(flags & 0x02))
            activation->props.Set(Key(atoms.thisN), thisValue);
        if (flags & 0x04)
            setRegister(next, ScriptValue::Object(argumentsObj));
        if (!(flags & 0x08))
            activation->props.Set(Key(atoms.arguments), ScriptValue::Object(argumentsObj));
        if (flags & 0x10) {
            ScriptValue super;
            if (thisValue.type == ValueType::Object && thisValue.obj->proto && thisValue.obj->proto->proto)
                super = GetMember(ScriptValue::Object(thisValue.obj->proto->proto), atoms.constructor);
            setRegister(next, super);
        }
        swf::DisplayObject* base = fn->baseClip;
        if (flags & 0x40)
            setRegister(next, base ? ScriptValue::Object(ClipObject(base->Root())) : ScriptValue());
        if (flags & 0x80)
            setRegister(next, base && base->parent ? ScriptValue::Object(ClipObject(base->parent)) : ScriptValue());
        if (flags & 0x100)
            setRegister(next, ScriptValue::Object(m_global));
    } else {
        activation->props.Set(Key(atoms.arguments), ScriptValue::Object(argumentsObj));
    }
    for (std::size_t i = 0; i < def.params.size(); ++i) {
        const ScriptValue arg = i < args.size() ? args[i] : ScriptValue();
        const auto [reg, name] = def.params[i];
        if (def.v2 && reg != 0) {
            if (reg < f.registerCount)
                f.registers[reg] = arg;
        } else {
            activation->props.Set(Key(name), arg);
        }
    }
    ++m_depth;
    const ScriptValue result = Execute(fn->code, def.begin, def.end, f);
    --m_depth;
    return f.returned ? result : ScriptValue();
}

ScriptObject* Interpreter::Construct(ScriptValue ctor, std::span<const ScriptValue> args)
{
    if (ctor.type != ValueType::Object || ctor.obj->kind != ObjectKind::Function)
        return NewObject();
    ScriptObject* fn = ctor.obj;
    const ScriptValue protoValue = GetMember(ctor, atoms.prototype);
    ScriptObject* obj = NewObject(protoValue.type == ValueType::Object ? protoValue.obj : m_objectProto);
    obj->props.Set(Key(atoms.constructorHidden), ctor, 1);
    const ScriptValue result = Call(ctor, ScriptValue::Object(obj), args);
    if (fn->native && result.type == ValueType::Object)
        return result.obj;
    return obj;
}

void Interpreter::RunActions(const QByteArray& actions, swf::DisplayObject* thisClip)
{
    if (actions.isEmpty() || !thisClip)
        return;
    ++m_runs;
    const bool topLevel = m_depth == 0;
    if (topLevel) {
        Collect();
        m_operations = RunStart();
        m_runTimer.start();
        m_aborted = false;
    }
    m_version = m_host->SwfVersion(thisClip);
    const std::shared_ptr<const Bytecode> code = Decode(actions);
    CallFrame f;
    ScriptObject* clipObj = ClipObject(thisClip);
    f.scopes.push_back(clipObj);
    f.targetScope = 0;
    f.thisValue = ScriptValue::Object(clipObj);
    f.baseClip = f.target = thisClip;
    ++m_depth;
    Execute(code, 0, static_cast<std::uint32_t>(code->ops.size()), f);
    --m_depth;
    if (topLevel)
        AfterTopLevel();
}

bool Interpreter::HasExternal(const QString& name) const { return m_callbacks.contains(name); }

bool Interpreter::HasClipHandler(swf::DisplayObject* clip, const QString& name)
{
    if (!clip || !clip->scriptObject)
        return false;
    m_version = m_host->SwfVersion(clip);
    const ScriptValue fn = GetMember(ScriptValue::Object(static_cast<ScriptObject*>(clip->scriptObject)), Intern(name));
    return fn.type == ValueType::Object && fn.obj->kind == ObjectKind::Function;
}

bool Interpreter::CallClipHandler(swf::DisplayObject* clip, const QString& name)
{
    if (!HasClipHandler(clip, name))
        return false;
    ++m_runs;
    const bool topLevel = m_depth == 0;
    if (topLevel) {
        Collect();
        m_operations = RunStart();
        m_runTimer.start();
        m_aborted = false;
    }
    ScriptObject* obj = ClipObject(clip);
    const ScriptValue fn = GetMember(ScriptValue::Object(obj), Intern(name));
    ++m_depth;
    Call(fn, ScriptValue::Object(obj), {});
    --m_depth;
    if (topLevel)
        AfterTopLevel();
    return true;
}

bool Interpreter::CallExternal(const QString& name, const std::vector<ScriptValue>& args, ScriptValue& result)
{
    auto it = m_callbacks.constFind(name);
    if (it == m_callbacks.constEnd())
        return false;
    const Callback cb = it.value();
    ++m_runs;
    const bool topLevel = m_depth == 0;
    if (topLevel) {
        // A host may call many times between two frames or events (a page asks for the
        // clip under the pointer on every move): each call's garbage goes here.
        Collect(args);
        m_operations = RunStart();
        m_runTimer.start();
        m_aborted = false;
    }
    if (cb.function.type == ValueType::Object && cb.function.obj->kind == ObjectKind::Function && cb.function.obj->def) {
        if (swf::DisplayObject* base = cb.function.obj->baseClip)
            m_version = m_host->SwfVersion(base);
    }
    ++m_depth;
    result = Call(cb.function, cb.thisValue, args);
    --m_depth;
    if (topLevel)
        AfterTopLevel();
    return true;
}

void Interpreter::AfterTopLevel()
{
    m_sp = m_stackMem.get();
    m_aborted = false;
}

// ---------------------------------------------------------------------------------------
// The loop

ScriptValue Interpreter::Execute(const std::shared_ptr<const Bytecode>& codeRef, std::uint32_t begin, std::uint32_t end, CallFrame& f)
{
    const Bytecode& code = *codeRef;
    const Op* ops = code.ops.data();
    const PushItem* const pushes = code.pushes.data();
    // This frame's values live from `base` up; `sp` is the top. Before anything that may
    // run other scripts the top goes back to m_sp, and comes from it afterwards.
    ScriptValue* const base = m_sp;
    ScriptValue* sp = base;
    std::uint32_t pc = begin;
    ScriptValue result;
    const bool legacy = m_version < 5;

#define KV_POP() (sp > base ? *--sp : ScriptValue())
#define KV_PUSH(v)                                                                                                     \
    do {                                                                                                               \
        const ScriptValue kvPushed = (v);                                                                                   \
        if (sp < m_stackEnd)                                                                                            \
            *sp++ = kvPushed;                                                                                          \
        else                                                                                                           \
            m_aborted = true;                                                                                           \
    } while (0)
    // A push checks the room for all its values at once; a stack that would overflow
    // stops the script.
#define KV_DO_PUSH(pushOp)                                                                                             \
    do {                                                                                                               \
        const Op& kvOp = (pushOp);                                                                                    \
        const PushItem* item = pushes + kvOp.a;                                                                       \
        const std::int32_t kvCount = kvOp.b;                                                                           \
        if (m_stackEnd - sp < kvCount) {                                                                                \
            m_aborted = true;                                                                                           \
            break;                                                                                                     \
        }                                                                                                              \
        if (kvOp.push == Op::PushOneRegister) {                                                                       \
            if (item->reg < f.registerCount)                                                                           \
                CopyValue(*sp++, f.registers[item->reg]);                                                              \
            else                                                                                                       \
                *sp++ = ScriptValue();                                                                                      \
            break;                                                                                                     \
        }                                                                                                              \
        if (kvOp.push == Op::PushValues) {                                                                            \
            for (std::int32_t i = 0; i < kvCount; ++i)                                                                 \
                *sp++ = item[i].value;                                                                                 \
            break;                                                                                                     \
        }                                                                                                              \
        for (std::int32_t i = 0; i < kvCount; ++i, ++item) {                                                           \
            switch (item->kind) {                                                                                      \
            case PushItem::Value:                                                                                     \
                *sp++ = item->value;                                                                                   \
                break;                                                                                                 \
            case PushItem::Register:                                                                                  \
                if (item->reg < f.registerCount)                                                                       \
                    CopyValue(*sp++, f.registers[item->reg]);                                                          \
                else                                                                                                   \
                    *sp++ = ScriptValue();                                                                                  \
                break;                                                                                                 \
            case PushItem::Constant:                                                                                  \
                *sp++ = f.pool && item->constant < f.pool->size() ? ScriptValue::Atom((*f.pool)[item->constant]) : ScriptValue(); \
                break;                                                                                                 \
            }                                                                                                          \
        }                                                                                                              \
    } while (0)
    // The operation count lives in a local while the loop runs (sp and it stay in
    // registers); it goes back to the member before anything that may run other scripts.
    std::uint64_t operations = m_operations;
    // The hot path compares against this checkpoint only; at each checkpoint the slow path
    // looks at the clock as well, since some operations cost far more than others.
    std::uint64_t checkAt = std::min(operations + kTimeCheckEvery, kMaxOperationsPerRun);
#define KV_SYNC_OUT() (m_sp = sp, m_operations = operations)
#define KV_SYNC_IN() (sp = m_sp, operations = m_operations)
#define KV_PUSH_BOOL(v) KV_PUSH(legacy ? ScriptValue::Number((v) ? 1 : 0) : ScriptValue::Bool(v))
    // Pops an argument count and leaves that many values on the stack, first argument
    // lowest, in `count`.
#define KV_TAKE_ARGS(count)                                                                                            \
    std::size_t count = 0;                                                                                             \
    {                                                                                                                  \
        const ScriptValue countValue = KV_POP();                                                                            \
        const double kvN = countValue.type == ValueType::Number ? countValue.num : ToNumber(countValue);                   \
        count = kvN > 0 && std::isfinite(kvN) ? static_cast<std::size_t>(kvN) : 0;                                     \
        count = std::min(count, static_cast<std::size_t>(sp - base));                                                  \
        ReverseValues(sp - count, sp);                                                                                 \
    }
    auto targetClip = [&]() { return f.target ? f.target : f.baseClip; };
    auto setTarget = [&](swf::DisplayObject* clip) {
        f.target = clip ? clip : f.baseClip;
        if (f.targetScope < f.scopes.size() && f.target)
            f.scopes[f.targetScope] = ClipObject(f.target);
    };
    auto clipOf = [&](ScriptValue v) -> swf::DisplayObject* {
        if (v.type == ValueType::Object && v.obj->kind == ObjectKind::Clip)
            return v.obj->clip;
        if (v.type == ValueType::String)
            return ResolveTarget(f, Str(v.str));
        return nullptr;
    };
    auto atomOf = [&](ScriptValue v) { return v.type == ValueType::String ? v.str : Intern(ToString(v)); };
    // The value a push item stands for, for the fused sequences that take it straight.
#define KV_ITEM_VALUE(into, itemRef)                                                                                   \
    do {                                                                                                               \
        const PushItem& kvItem = (itemRef);                                                                           \
        if (kvItem.kind == PushItem::Value)                                                                           \
            into = kvItem.value;                                                                                       \
        else if (kvItem.kind == PushItem::Register && kvItem.reg < f.registerCount)                                   \
            CopyValue(into, f.registers[kvItem.reg]);                                                                  \
        else if (kvItem.kind == PushItem::Constant && f.pool && kvItem.constant < f.pool->size())                     \
            into = ScriptValue::Atom((*f.pool)[kvItem.constant]);                                                           \
        else                                                                                                           \
            into = ScriptValue();                                                                                           \
    } while (0)

    // One unsigned comparison keeps pc within [begin, end). A return leaves the loop
    // straight away, so only an abort needs checking between operations.
    const std::uint32_t span = end > begin ? end - begin : 0;
#if KV_THREADED
    // The operations of loops over clips and arrays jump from one to the next through a
    // table, each from its own end: one shared jump predicts worse.
    static void* const kvLabels[] = {&&kv_switch,           &&kv_fuStoreRegisterPop, &&kv_fuNotIf,
                                     &&kv_fuPushEqualsIf,   &&kv_fuPushFetch,        &&kv_fuPushThen,
                                     &&kv_opStoreRegister,  &&kv_opJump,             &&kv_opIf,
                                     &&kv_opPush,           &&kv_opGetVariable,      &&kv_opGetMember,
                                     &&kv_opEquals2,        &&kv_opNot,              &&kv_opPop,
                                     &&kv_opAdd2,           &&kv_opTypeOf,           &&kv_opCallMethod,
                                     &&kv_fuPushCallMethod};
    static_assert(std::size(kvLabels) == kHotCount);
#define KV_DISPATCH() goto* kvLabels[kHotIndex[opp->code]]
    // Straight on to the next operation when nothing stops the script here.
#define KV_FAST_NEXT()                                                                                                 \
    if (pc - begin < span && !m_aborted && ++operations <= checkAt) {                                                  \
        opp = &ops[pc++];                                                                                              \
        KV_DISPATCH();                                                                                                 \
    } else                                                                                                             \
        break
#define KV_LABEL(name) kv_##name:
#else
#define KV_FAST_NEXT() break
#define KV_LABEL(name)
#endif
    // The operation at hand.
#define op (*opp)
    const Op* opp = nullptr;
    for (;;) {
        if (pc - begin >= span || m_aborted)
            break;
        if (++operations > checkAt) {
            if (operations > kMaxOperationsPerRun || m_runTimer.hasExpired(kMaxRunMilliseconds)) {
                Error(QStringLiteral("A script in this movie is causing the player to run slowly; it was stopped"));
                m_aborted = true;
                break;
            }
            checkAt = std::min(operations + kTimeCheckEvery, kMaxOperationsPerRun);
        }
        opp = &ops[pc++];
    dispatch:
#if KV_THREADED
        KV_DISPATCH();
    kv_switch:
#endif
        switch (op.code) {
        case fuStoreRegisterPop:
            KV_LABEL(fuStoreRegisterPop)
            if (op.a < f.registerCount)
                StoreValue(f.registers[op.a], sp > base ? sp - 1 : nullptr);
            if (sp > base)
                --sp;
            pc += 1;
            KV_FAST_NEXT();
        case fuNotIf: {
            KV_LABEL(fuNotIf)
            const ScriptValue v = KV_POP();
            pc = Truthy(v) ? pc + 1 : static_cast<std::uint32_t>(op.c);
            KV_FAST_NEXT();
        }
        case fuPushEqualsIf: {
            KV_LABEL(fuPushEqualsIf)
            ScriptValue b;
            if (op.b == 1 && sp < m_stackEnd) {
                KV_ITEM_VALUE(b, pushes[op.a]);
            } else {
                KV_DO_PUSH(op);
                b = KV_POP();
            }
            const ScriptValue a = KV_POP();
            bool equal;
            if (a.type == b.type && a.type == ValueType::String)
                equal = a.str == b.str;
            else if (a.type <= ValueType::Null || b.type <= ValueType::Null)
                equal = a.type <= ValueType::Null && b.type <= ValueType::Null;
            else
                equal = Equals(a, b);
            const bool jump = op.negate ? !equal : equal;
            pc = jump ? static_cast<std::uint32_t>(op.c) : pc + (op.negate ? 3 : 2);
            KV_FAST_NEXT();
        }
        case fuPushGetVariable:
        case fuPushGetMember:
        case fuPushTypeOf: {
            KV_LABEL(fuPushFetch)
            if (sp >= m_stackEnd) {
                m_aborted = true;  // the push would overflow the stack
                break;
            }
            ScriptValue x;
            KV_ITEM_VALUE(x, pushes[op.a]);
            ++operations;
            pc += 1;
            ScriptValue fetched;
            if (op.code == fuPushGetVariable) {
                if (op.c > 0) {
                    swf::DisplayObject* level = m_host->Level(op.c - 1);
                    if (level)
                        fetched = ScriptValue::Object(level->scriptObject ? static_cast<ScriptObject*>(level->scriptObject)
                                                                     : ClipObject(level));
                } else {
                    fetched = GetVariable(f, atomOf(x));
                }
            } else if (op.code == fuPushGetMember) {
                const ScriptValue obj = KV_POP();
                fetched = GetMember(obj, atomOf(x));
            } else {
                fetched = Typeof(x);
            }
            if (op.storeRegister) {
                // StoreRegister r; Pop follow: the value goes to the register alone.
                if (op.storeRegister - 1u < f.registerCount)
                    f.registers[op.storeRegister - 1u] = fetched;
                operations += 2;
                pc += 2;
            } else {
                KV_PUSH(fetched);
            }
            KV_FAST_NEXT();
        }
        case fuPushCallMethod: {
            KV_LABEL(fuPushCallMethod)
            if (m_stackEnd - sp < op.b) {
                m_aborted = true;  // the push would overflow the stack
                break;
            }
            const PushItem* items = pushes + op.a;
            const std::size_t n = static_cast<std::size_t>(op.b) - 3;
            ScriptValue name, obj;
            KV_ITEM_VALUE(name, items[n + 2]);
            KV_ITEM_VALUE(obj, items[n + 1]);
            // The first argument is the item pushed last before the count.
            for (std::size_t k = 0; k < n; ++k)
                KV_ITEM_VALUE(sp[k], items[n - 1 - k]);
            ++operations;
            pc += 1;
            const std::span<const ScriptValue> callArgs(sp, n);
            sp += n;  // the arguments stay on the stack, under whatever the call pushes
            const bool unnamed = name.type == ValueType::Undefined || (name.type == ValueType::String && name.str == atoms.empty);
            const ScriptValue fn = unnamed ? obj : GetMember(obj, atomOf(name));
            ScriptValue r;
            if (fn.type == ValueType::Object && fn.obj->kind == ObjectKind::Function) {
                KV_SYNC_OUT();
                const ScriptValue self = unnamed ? ScriptValue() : obj;
                r = fn.obj->native ? fn.obj->native(*this, self, callArgs) : CallScript(fn.obj, self, callArgs);
                KV_SYNC_IN();
            }
            sp -= n;
            KV_PUSH(r);
            KV_FAST_NEXT();
        }
        case fuPushThen:
            KV_LABEL(fuPushThen)
            KV_DO_PUSH(op);
            if (pc >= end)
                break;
            opp = &ops[pc++];
            ++operations;
            goto dispatch;
        case opEnd:
            pc = end;
            break;
        case opNextFrame:
            if (swf::DisplayObject* c = targetClip())
                m_host->GotoFrame(c, c->currentFrame + 1, false);
            break;
        case opPrevFrame:
            if (swf::DisplayObject* c = targetClip())
                m_host->GotoFrame(c, std::max(1, c->currentFrame - 1), false);
            break;
        case opPlay:
            if (swf::DisplayObject* c = targetClip())
                m_host->SetPlaying(c, true);
            break;
        case opStop:
            if (swf::DisplayObject* c = targetClip())
                m_host->SetPlaying(c, false);
            break;
        case opToggleQuality:
        case opStopSounds:
            break;
        case opAdd:
        case opSubtract:
        case opMultiply:
        case opDivide:
        case opModulo: {
            const double b = ToNumber(KV_POP());
            const double a = ToNumber(KV_POP());
            double r = 0;
            if (op.code == opAdd)
                r = a + b;
            else if (op.code == opSubtract)
                r = a - b;
            else if (op.code == opMultiply)
                r = a * b;
            else if (op.code == opDivide) {
                if (b == 0 && m_version < 5) {
                    KV_PUSH(String(QStringLiteral("#ERROR#")));
                    break;
                }
                r = a / b;
            } else
                r = std::fmod(a, b);
            KV_PUSH(ScriptValue::Number(r));
            break;
        }
        case opEquals: {
            const double b = ToNumber(KV_POP());
            const double a = ToNumber(KV_POP());
            KV_PUSH_BOOL(a == b);
            break;
        }
        case opLess: {
            const double b = ToNumber(KV_POP());
            const double a = ToNumber(KV_POP());
            KV_PUSH_BOOL(a < b);
            break;
        }
        case opAnd: {
            const bool b = ToBoolean(KV_POP());
            const bool a = ToBoolean(KV_POP());
            KV_PUSH_BOOL(a && b);
            break;
        }
        case opOr: {
            const bool b = ToBoolean(KV_POP());
            const bool a = ToBoolean(KV_POP());
            KV_PUSH_BOOL(a || b);
            break;
        }
        case opNot:
            KV_LABEL(opNot)
            KV_PUSH_BOOL(!ToBoolean(KV_POP()));
            KV_FAST_NEXT();
        case opStringEquals: {
            const QString b = ToString(KV_POP());
            const QString a = ToString(KV_POP());
            KV_PUSH_BOOL(a == b);
            break;
        }
        case opStringLess:
        case opStringGreater: {
            const QString b = ToString(KV_POP());
            const QString a = ToString(KV_POP());
            KV_PUSH_BOOL(op.code == opStringLess ? a < b : a > b);
            break;
        }
        case opStringLength:
        case opMBStringLength:
            KV_PUSH(ScriptValue::Number(ToString(KV_POP()).size()));
            break;
        case opStringExtract:
        case opMBStringExtract: {
            const std::int32_t count = ToInt32(KV_POP());
            const std::int32_t index = ToInt32(KV_POP());
            const QString s = ToString(KV_POP());
            const qsizetype from = std::max<qsizetype>(0, index - 1);
            KV_PUSH(String(count < 0 ? s.mid(from) : s.mid(from, count)));
            break;
        }
        case opStringAdd: {
            const QString b = ToString(KV_POP());
            const QString a = ToString(KV_POP());
            KV_PUSH(Concat(a, b));
            break;
        }
        case opPop:
            KV_LABEL(opPop)
            KV_POP();
            KV_FAST_NEXT();
        case opToInteger: {
            const double d = ToNumber(KV_POP());
            KV_PUSH(ScriptValue::Number(std::isfinite(d) ? std::trunc(d) : (std::isnan(d) ? 0 : d)));
            break;
        }
        case opGetVariable: {
            KV_LABEL(opGetVariable)
            const ScriptValue name = KV_POP();
            KV_PUSH(GetVariable(f, name.type == ValueType::String ? name.str : Intern(ToString(name))));
            KV_FAST_NEXT();
        }
        case opSetVariable: {
            const ScriptValue value = KV_POP();
            const ScriptValue name = KV_POP();
            SetVariable(f, name.type == ValueType::String ? name.str : Intern(ToString(name)), value);
            break;
        }
        case opSetTarget:
            setTarget(ResolveTarget(f, Str(code.atoms[op.a])));
            break;
        case opSetTarget2:
            setTarget(clipOf(KV_POP()));
            break;
        case opGetProperty: {
            const int index = ToInt32(KV_POP());
            const ScriptValue t = KV_POP();
            swf::DisplayObject* clip = t.type == ValueType::String && t.str == atoms.empty ? targetClip() : clipOf(t);
            KV_PUSH(GetClipProperty(clip, index));
            break;
        }
        case opSetProperty: {
            const ScriptValue value = KV_POP();
            const int index = ToInt32(KV_POP());
            const ScriptValue t = KV_POP();
            swf::DisplayObject* clip = t.type == ValueType::String && t.str == atoms.empty ? targetClip() : clipOf(t);
            SetClipProperty(clip, index, value);
            break;
        }
        case opCloneSprite:
            KV_POP();
            KV_POP();
            KV_POP();
            Error(QStringLiteral("duplicateMovieClip is not supported"));
            break;
        case opRemoveSprite:
            KV_POP();
            break;
        case opTrace: {
            const QString text = ToString(KV_POP());
            if (m_log.size() >= 1000)
                m_log.removeFirst();
            m_log.append(text);
            m_host->Trace(text);
            break;
        }
        case opStartDrag: {
            KV_POP();
            KV_POP();
            if (ToBoolean(KV_POP())) {
                KV_POP();
                KV_POP();
                KV_POP();
                KV_POP();
            }
            break;
        }
        case opEndDrag:
            break;
        case opThrow:
            Error(QStringLiteral("uncaught exception: ") + ToString(KV_POP()));
            m_aborted = true;
            break;
        case opCastOp: {
            const ScriptValue obj = KV_POP();
            const ScriptValue ctor = KV_POP();
            bool is = false;
            if (obj.type == ValueType::Object) {
                const ScriptValue proto = GetMember(ctor, atoms.prototype);
                int hops = kMaxProtoChain;
                for (ScriptObject* p = obj.obj->proto; p && !is && hops-- > 0; p = p->proto)
                    is = proto.type == ValueType::Object && p == proto.obj;
            }
            KV_PUSH(is ? obj : ScriptValue::Null());
            break;
        }
        case opImplementsOp: {
            KV_POP();
            KV_TAKE_ARGS(n);
            sp -= n;
            break;
        }
        case opRandomNumber: {
            const std::int32_t max = ToInt32(KV_POP());
            KV_PUSH(ScriptValue::Number(max > 0 ? QRandomGenerator::global()->bounded(max) : 0));
            break;
        }
        case opCharToAscii:
        case opMBCharToAscii: {
            const QString s = ToString(KV_POP());
            KV_PUSH(ScriptValue::Number(s.isEmpty() ? 0 : s.at(0).unicode()));
            break;
        }
        case opAsciiToChar:
        case opMBAsciiToChar: {
            const std::int32_t c = ToInt32(KV_POP());
            KV_PUSH(String(c > 0 ? QString(QChar(static_cast<char16_t>(c))) : QString()));
            break;
        }
        case opGetTime: {
            static QElapsedTimer clock = [] {
                QElapsedTimer t;
                t.start();
                return t;
            }();
            KV_PUSH(ScriptValue::Number(static_cast<double>(clock.elapsed())));
            break;
        }
        case opDelete: {
            const ScriptValue name = KV_POP();
            const ScriptValue obj = KV_POP();
            bool removed = false;
            if (obj.type == ValueType::Object)
                removed = obj.obj->props.Remove(Key(name.type == ValueType::String ? name.str : Intern(ToString(name))));
            KV_PUSH(ScriptValue::Bool(removed));
            break;
        }
        case opDelete2: {
            const ScriptValue name = KV_POP();
            const std::int32_t key = Key(name.type == ValueType::String ? name.str : Intern(ToString(name)));
            bool removed = false;
            for (std::size_t i = f.scopes.size(); i-- > 0 && !removed;)
                removed = f.scopes[i]->props.Remove(key);
            KV_PUSH(ScriptValue::Bool(removed));
            break;
        }
        case opDefineLocal:
        case opDefineLocal2: {
            const ScriptValue value = op.code == opDefineLocal ? KV_POP() : ScriptValue();
            const ScriptValue name = KV_POP();
            const std::int32_t atom = name.type == ValueType::String ? name.str : Intern(ToString(name));
            ScriptObject* holder = f.activation ? f.activation
                                           : (f.targetScope < f.scopes.size() ? f.scopes[f.targetScope] : m_global);
            if (op.code == opDefineLocal)
                holder->props.Set(Key(atom), value);
            else if (!holder->props.Find(Key(atom)))
                holder->props.Set(Key(atom), ScriptValue());
            break;
        }
        case opCallFunction: {
            const ScriptValue name = KV_POP();
            KV_TAKE_ARGS(n);
            const ScriptValue fn = GetVariable(f, atomOf(name));
            swf::DisplayObject* clip = targetClip();
            const ScriptValue self = clip ? ScriptValue::Object(ClipObject(clip)) : ScriptValue();
            // The arguments stay on the stack, under whatever the call pushes.
            KV_SYNC_OUT();
            const ScriptValue r = Call(fn, self, std::span<const ScriptValue>(sp - n, n));
            KV_SYNC_IN();
            sp -= n;
            KV_PUSH(r);
            break;
        }
        case opReturn:
            result = KV_POP();
            f.returned = true;
            goto finished;
        case opNewObject: {
            const ScriptValue name = KV_POP();
            KV_TAKE_ARGS(n);
            const ScriptValue ctor = GetVariable(f, atomOf(name));
            KV_SYNC_OUT();
            ScriptObject* made = Construct(ctor, std::span<const ScriptValue>(sp - n, n));
            KV_SYNC_IN();
            sp -= n;
            KV_PUSH(ScriptValue::Object(made));
            break;
        }
        case opInitArray: {
            KV_TAKE_ARGS(n);
            ScriptObject* array = NewArray(std::vector<ScriptValue>(sp - n, sp));
            sp -= n;
            KV_PUSH(ScriptValue::Object(array));
            break;
        }
        case opInitObject: {
            const double n = ToNumber(KV_POP());
            std::size_t count = n > 0 && std::isfinite(n) ? static_cast<std::size_t>(n) : 0;
            count = std::min(count, static_cast<std::size_t>(sp - base) / 2);
            ScriptObject* obj = NewObject();
            for (std::size_t i = 0; i < count; ++i) {
                const ScriptValue value = KV_POP();
                const ScriptValue name = KV_POP();
                obj->props.Set(Key(name.type == ValueType::String ? name.str : Intern(ToString(name))), value);
            }
            KV_PUSH(ScriptValue::Object(obj));
            break;
        }
        case opTypeOf:
            KV_LABEL(opTypeOf)
            KV_PUSH(Typeof(KV_POP()));
            KV_FAST_NEXT();
        case opTargetPath: {
            const ScriptValue v = KV_POP();
            if (v.type == ValueType::Object && v.obj->kind == ObjectKind::Clip && v.obj->clip)
                KV_PUSH(String(TargetPath(v.obj->clip, false)));
            else
                KV_PUSH(ScriptValue());
            break;
        }
        case opEnumerate: {
            const ScriptValue name = KV_POP();
            const ScriptValue obj = GetVariable(f, atomOf(name));
            sp = Enumerate(obj, sp);
            break;
        }
        case opEnumerate2: {
            const ScriptValue obj = KV_POP();
            sp = Enumerate(obj, sp);
            break;
        }
        case opAdd2: {
            KV_LABEL(opAdd2)
            const ScriptValue b = KV_POP();
            const ScriptValue a = KV_POP();
            if (a.type == ValueType::Number && b.type == ValueType::Number)
                KV_PUSH(ScriptValue::Number(a.num + b.num));
            else
                KV_PUSH(Add(a, b));
            KV_FAST_NEXT();
        }
        case opLess2: {
            const ScriptValue b = KV_POP();
            const ScriptValue a = KV_POP();
            KV_PUSH(LessThan(a, b));
            break;
        }
        case opGreater: {
            const ScriptValue b = KV_POP();
            const ScriptValue a = KV_POP();
            const ScriptValue r = LessThan(b, a);
            KV_PUSH(r.type == ValueType::Undefined ? ScriptValue::Bool(false) : r);
            break;
        }
        case opEquals2: {
            KV_LABEL(opEquals2)
            const ScriptValue b = KV_POP();
            const ScriptValue a = KV_POP();
            KV_PUSH(ScriptValue::Bool(Equals(a, b)));
            KV_FAST_NEXT();
        }
        case opStrictEquals: {
            const ScriptValue b = KV_POP();
            const ScriptValue a = KV_POP();
            KV_PUSH(ScriptValue::Bool(StrictEquals(a, b)));
            break;
        }
        case opToNumber:
            KV_PUSH(ScriptValue::Number(ToNumber(KV_POP())));
            break;
        case opToString:
            KV_PUSH(String(ToString(KV_POP())));
            break;
        case opPushDuplicate: {
            const ScriptValue v = sp > base ? sp[-1] : ScriptValue();
            KV_PUSH(v);
            break;
        }
        case opStackSwap: {
            const ScriptValue a = KV_POP();
            const ScriptValue b = KV_POP();
            KV_PUSH(a);
            KV_PUSH(b);
            break;
        }
        case opGetMember: {
            KV_LABEL(opGetMember)
            const ScriptValue name = KV_POP();
            const ScriptValue obj = KV_POP();
            KV_PUSH(GetMember(obj, name.type == ValueType::String ? name.str : Intern(ToString(name))));
            KV_FAST_NEXT();
        }
        case opSetMember: {
            const ScriptValue value = KV_POP();
            const ScriptValue name = KV_POP();
            const ScriptValue obj = KV_POP();
            SetMember(obj, name.type == ValueType::String ? name.str : Intern(ToString(name)), value);
            break;
        }
        case opIncrement:
            KV_PUSH(ScriptValue::Number(ToNumber(KV_POP()) + 1));
            break;
        case opDecrement:
            KV_PUSH(ScriptValue::Number(ToNumber(KV_POP()) - 1));
            break;
        case opCallMethod:
        case opNewMethod: {
            KV_LABEL(opCallMethod)
            const ScriptValue name = KV_POP();
            const ScriptValue obj = KV_POP();
            KV_TAKE_ARGS(n);
            const std::span<const ScriptValue> callArgs(sp - n, n);
            const bool unnamed = name.type == ValueType::Undefined || (name.type == ValueType::String && name.str == atoms.empty);
            const ScriptValue fn = unnamed ? obj : GetMember(obj, atomOf(name));
            ScriptValue r;
            KV_SYNC_OUT();
            if (op.code == opNewMethod)
                r = ScriptValue::Object(Construct(fn, callArgs));
            else if (fn.type == ValueType::Object && fn.obj->kind == ObjectKind::Function)
                r = Call(fn, unnamed ? ScriptValue() : obj, callArgs);
            KV_SYNC_IN();
            sp -= n;
            KV_PUSH(r);
            KV_FAST_NEXT();
        }
        case opInstanceOf: {
            const ScriptValue ctor = KV_POP();
            const ScriptValue obj = KV_POP();
            bool is = false;
            if (obj.type == ValueType::Object) {
                const ScriptValue proto = GetMember(ctor, atoms.prototype);
                int hops = kMaxProtoChain;
                for (ScriptObject* p = obj.obj->proto; p && !is && hops-- > 0; p = p->proto)
                    is = proto.type == ValueType::Object && p == proto.obj;
            }
            KV_PUSH(ScriptValue::Bool(is));
            break;
        }
        case opBitAnd:
        case opBitOr:
        case opBitXor:
        case opBitLShift:
        case opBitRShift:
        case opBitURShift: {
            const std::int32_t b = ToInt32(KV_POP());
            const std::int32_t a = ToInt32(KV_POP());
            double r = 0;
            switch (op.code) {
            case opBitAnd:
                r = a & b;
                break;
            case opBitOr:
                r = a | b;
                break;
            case opBitXor:
                r = a ^ b;
                break;
            case opBitLShift:
                r = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << (b & 31));
                break;
            case opBitRShift:
                r = a >> (b & 31);
                break;
            default:
                r = static_cast<std::uint32_t>(a) >> (b & 31);
                break;
            }
            KV_PUSH(ScriptValue::Number(r));
            break;
        }
        case opExtends: {
            const ScriptValue superClass = KV_POP();
            const ScriptValue subClass = KV_POP();
            if (subClass.type == ValueType::Object && superClass.type == ValueType::Object) {
                const ScriptValue superProto = GetMember(superClass, atoms.prototype);
                ScriptObject* proto = NewObject(superProto.type == ValueType::Object ? superProto.obj : m_objectProto);
                proto->props.Set(Key(atoms.constructor), superClass, 1);
                subClass.obj->props.Set(Key(atoms.prototype), ScriptValue::Object(proto));
            }
            break;
        }
        case opGotoFrame:
            if (swf::DisplayObject* c = targetClip())
                m_host->GotoFrame(c, static_cast<int>(op.a) + 1, false);
            break;
        case opGetURL:
            m_host->GetUrl(targetClip(), Str(code.atoms[op.a]), Str(code.atoms[op.a + 1]));
            break;
        case opStoreRegister:
            KV_LABEL(opStoreRegister)
            if (op.a < f.registerCount)
                StoreValue(f.registers[op.a], sp > base ? sp - 1 : nullptr);
            KV_FAST_NEXT();
        case opConstantPool:
            f.pool = &code.pools[op.a];
            break;
        case opWaitForFrame:
        case opWaitForFrame2:
            if (op.code == opWaitForFrame2)
                KV_POP();
            break;  // every frame is loaded: nothing to skip
        case opGotoLabel:
            if (swf::DisplayObject* c = targetClip())
                m_host->GotoLabel(c, Str(code.atoms[op.a]), false);
            break;
        case opDefineFunction:
        case opDefineFunction2: {
            const FunctionDef& def = code.functions[op.a];
            ScriptObject* fn = NewObject(m_functionProto);
            fn->kind = ObjectKind::Function;
            fn->code = codeRef;
            fn->def = &def;
            fn->pool = f.pool;
            fn->scopeChain = f.scopes;
            fn->baseClip = f.baseClip;
            ScriptObject* proto = NewObject();
            proto->props.Set(Key(atoms.constructor), ScriptValue::Object(fn), 1);
            fn->props.Set(Key(atoms.prototype), ScriptValue::Object(proto), 1);
            if (def.name >= 0) {
                ScriptObject* holder = f.activation ? f.activation
                                               : (f.targetScope < f.scopes.size() ? f.scopes[f.targetScope] : m_global);
                holder->props.Set(Key(def.name), ScriptValue::Object(fn));
            } else {
                KV_PUSH(ScriptValue::Object(fn));
            }
            pc = static_cast<std::uint32_t>(op.b);
            break;
        }
        case opTry: {
            // The try block runs; a throw inside it stops the script (exceptions are not
            // caught here), and the finally block runs after a normal end.
            const auto tryEnd = static_cast<std::uint32_t>(op.b);
            const auto catchEnd = static_cast<std::uint32_t>(code.atoms[static_cast<std::size_t>(op.c) + 1]);
            const auto finallyEnd = static_cast<std::uint32_t>(code.atoms[static_cast<std::size_t>(op.c) + 2]);
            KV_SYNC_OUT();
            const ScriptValue r = Execute(codeRef, pc, tryEnd, f);
            if (f.returned || m_aborted) {
                result = r;
                goto finished;
            }
            if (op.a & 2) {
                const ScriptValue fr = Execute(codeRef, catchEnd, finallyEnd, f);
                if (f.returned) {
                    result = fr;
                    goto finished;
                }
            }
            KV_SYNC_IN();
            pc = finallyEnd;
            break;
        }
        case opWith: {
            const ScriptValue obj = KV_POP();
            const auto bodyEnd = static_cast<std::uint32_t>(op.b);
            if (obj.type != ValueType::Object) {
                pc = bodyEnd;
                break;
            }
            f.scopes.push_back(obj.obj);
            KV_SYNC_OUT();
            const ScriptValue r = Execute(codeRef, pc, bodyEnd, f);
            KV_SYNC_IN();
            f.scopes.pop_back();
            if (f.returned) {
                result = r;
                goto finished;
            }
            pc = f.exitPc;
            break;
        }
        case opPush:
            KV_LABEL(opPush)
            KV_DO_PUSH(op);
            KV_FAST_NEXT();
        case opJump:
            KV_LABEL(opJump)
            pc = static_cast<std::uint32_t>(op.b);
            KV_FAST_NEXT();
        case opIf:
            KV_LABEL(opIf)
            if (Truthy(KV_POP()))
                pc = static_cast<std::uint32_t>(op.b);
            KV_FAST_NEXT();
        case opGetURL2: {
            const ScriptValue target = KV_POP();
            const ScriptValue url = KV_POP();
            QString targetText;
            if (target.type == ValueType::Object && target.obj->kind == ObjectKind::Clip && target.obj->clip)
                targetText = TargetPath(target.obj->clip, false);
            else
                targetText = ToString(target);
            m_host->GetUrl(targetClip(), ToString(url), targetText);
            break;
        }
        case opCall:
            KV_POP();
            Error(QStringLiteral("call() of frame actions is not supported"));
            break;
        case opGotoFrame2: {
            const ScriptValue frame = KV_POP();
            const bool play = op.a & 1;
            swf::DisplayObject* clip = targetClip();
            if (frame.type == ValueType::String) {
                QString text = Str(frame.str);
                const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
                if (colon >= 0) {
                    clip = ResolveTarget(f, text.left(colon));
                    text = text.mid(colon + 1);
                }
                if (!clip)
                    break;
                bool isNumber = false;
                const int n = text.toInt(&isNumber);
                if (isNumber)
                    m_host->GotoFrame(clip, n + op.c, play);
                else
                    m_host->GotoLabel(clip, text, play);
            } else if (clip) {
                const double n = ToNumber(frame);
                if (std::isfinite(n))
                    m_host->GotoFrame(clip, std::max(1, static_cast<int>(n) + op.c), play);
            }
            break;
        }
        default:
            break;  // unknown actions are skipped, as players do
        }
    }
finished:
    f.exitPc = pc;
    m_sp = base;
    m_operations = operations;
#undef KV_PUSH_BOOL
#undef KV_FAST_NEXT
#undef KV_LABEL
#undef op
#if KV_THREADED
#undef KV_DISPATCH
#endif
#undef KV_ITEM_VALUE
#undef KV_DO_PUSH
#undef KV_TAKE_ARGS
#undef KV_POP
#undef KV_PUSH
#undef KV_SYNC_OUT
#undef KV_SYNC_IN
    return result;
}

}  // namespace avm1
