/*
 * Runs the action bytecode of movie clips. Decode turns each action block into operations once,
 * caches them by the block's address and fuses common sequences. Execute runs them on one shared
 * value stack and chains the most frequent operations through a jump table. Names are interned as
 * atoms in m_strings, objects are owned by m_objects, and Collect frees whatever no root reaches,
 * only between top-level runs. RunActions, CallClipHandler and CallExternal are the entry points:
 * at depth 0 each may collect, resets the operation budget and abort flag, and ends with
 * AfterTopLevel; Reset rebuilds the built-in objects, and the last section converts values to and
 * from the XML form of host calls.
 */
#include "movie/Avm1.h"

#include "movie/SwfRenderer.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace avm1 {

// ---------------------------------------------------------------------------------------
// Property maps

PropMap::Entry* PropMap::FindIndexed(std::int32_t key)
{
    // Negative keys are not indexed.
    for (Entry& e : m_entries)
        if (e.key == key)
            return &e;
    return nullptr;
}

// An existing key keeps its flags, and its value changes only while flag bit 4 is clear; otherwise
// the call silently leaves the old value. A new entry always goes to the end of m_entries, so its
// position in the index is the last one.
void PropMap::Set(std::int32_t key, ScriptValue value, std::uint8_t flags)
{
    if (Entry* e = Find(key)) {
        if (!(e->flags & 4))
            e->value = value;
        return;
    }
    m_entries.push_back({key, value, flags});
    // At exactly kLinear + 1 entries no index exists yet, so Reindex builds it from every entry.
    // Beyond that only the new position is inserted; at kLinear or fewer entries there is no index
    // at all.
    if (m_entries.size() == kLinear + 1)
        Reindex();
    else if (m_entries.size() > kLinear + 1)
        m_index.Insert(key, static_cast<std::uint32_t>(m_entries.size() - 1));
}

// Entries with flag bit 2 refuse removal and report false, as do absent keys. Erasing shifts the
// position of every later entry, which is why the whole index is rebuilt rather than patched.
bool PropMap::Remove(std::int32_t key)
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].key != key)
            continue;
        if (m_entries[i].flags & 2)
            return false;
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
        Reindex();
        return true;
    }
    return false;
}

// Small maps keep no index and are searched in order; larger ones map each key to its current
// position in m_entries, so any change of positions needs this rebuild.
void PropMap::Reindex()
{
    m_index.Clear();
    if (m_entries.size() <= kLinear)
        return;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_index.Insert(m_entries[i].key, static_cast<std::uint32_t>(i));
}

// ---------------------------------------------------------------------------------------
// Decoding

namespace {

// Action codes as they appear in the byte stream. Codes of 0x80 and above carry a 16-bit payload
// length after the code byte; lower codes have no payload (see Decode).
enum : std::uint8_t {
    opEnd = 0x00,
    opNextFrame = 0x04,
    opPrevFrame = 0x05,
    opPlay = 0x06,
    opStop = 0x07,
    opToggleQuality = 0x08,
    opStopSounds = 0x09,
    opAdd = 0x0A,
    opSubtract = 0x0B,
    opMultiply = 0x0C,
    opDivide = 0x0D,
    opEquals = 0x0E,
    opLess = 0x0F,
    opAnd = 0x10,
    opOr = 0x11,
    opNot = 0x12,
    opStringEquals = 0x13,
    opStringLength = 0x14,
    opStringExtract = 0x15,
    opPop = 0x17,
    opToInteger = 0x18,
    opGetVariable = 0x1C,
    opSetVariable = 0x1D,
    opSetTarget2 = 0x20,
    opStringAdd = 0x21,
    opGetProperty = 0x22,
    opSetProperty = 0x23,
    opCloneSprite = 0x24,
    opRemoveSprite = 0x25,
    opTrace = 0x26,
    opStartDrag = 0x27,
    opEndDrag = 0x28,
    opStringLess = 0x29,
    opThrow = 0x2A,
    opCastOp = 0x2B,
    opImplementsOp = 0x2C,
    opRandomNumber = 0x30,
    opMBStringLength = 0x31,
    opCharToAscii = 0x32,
    opAsciiToChar = 0x33,
    opGetTime = 0x34,
    opMBStringExtract = 0x35,
    opMBCharToAscii = 0x36,
    opMBAsciiToChar = 0x37,
    opDelete = 0x3A,
    opDelete2 = 0x3B,
    opDefineLocal = 0x3C,
    opCallFunction = 0x3D,
    opReturn = 0x3E,
    opModulo = 0x3F,
    opNewObject = 0x40,
    opDefineLocal2 = 0x41,
    opInitArray = 0x42,
    opInitObject = 0x43,
    opTypeOf = 0x44,
    opTargetPath = 0x45,
    opEnumerate = 0x46,
    opAdd2 = 0x47,
    opLess2 = 0x48,
    opEquals2 = 0x49,
    opToNumber = 0x4A,
    opToString = 0x4B,
    opPushDuplicate = 0x4C,
    opStackSwap = 0x4D,
    opGetMember = 0x4E,
    opSetMember = 0x4F,
    opIncrement = 0x50,
    opDecrement = 0x51,
    opCallMethod = 0x52,
    opNewMethod = 0x53,
    opInstanceOf = 0x54,
    opEnumerate2 = 0x55,
    opBitAnd = 0x60,
    opBitOr = 0x61,
    opBitXor = 0x62,
    opBitLShift = 0x63,
    opBitRShift = 0x64,
    opBitURShift = 0x65,
    opStrictEquals = 0x66,
    opGreater = 0x67,
    opStringGreater = 0x68,
    opExtends = 0x69,
    opGotoFrame = 0x81,
    opGetURL = 0x83,
    opStoreRegister = 0x87,
    opConstantPool = 0x88,
    opWaitForFrame = 0x8A,
    opSetTarget = 0x8B,
    opGotoLabel = 0x8C,
    opWaitForFrame2 = 0x8D,
    opDefineFunction2 = 0x8E,
    opTry = 0x8F,
    opWith = 0x94,
    opPush = 0x96,
    opJump = 0x99,
    opGetURL2 = 0x9A,
    opDefineFunction = 0x9B,
    opIf = 0x9D,
    opCall = 0x9E,
    opGotoFrame2 = 0x9F,
    // Fused sequences (no action uses these codes). The first operation of a sequence
    // takes the fused code; the others stay as they were, so a branch into the middle of
    // a sequence still finds its own operations.
    fuStoreRegisterPop = 0xE0,  // StoreRegister r; Pop
    fuNotIf = 0xE1,             // Not; If L
    fuPushEqualsIf = 0xE2,      // Push ..; Equals2; [Not;] If L
    fuPushThen = 0xE3,          // Push ..; and straight on with the next operation
    fuPushGetVariable = 0xE4,   // Push x; GetVariable: the name never touches the stack
    fuPushGetMember = 0xE5,     // Push x; GetMember
    fuPushTypeOf = 0xE6,        // Push x; TypeOf
    fuPushCallMethod = 0xE7,    // Push args.., n, object, name; CallMethod: the arguments go
                                // straight into place, in order
};

// Windows-1252 bytes 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char16_t kCp1252High[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Checks only the shape of each sequence: a lead byte of the form 0xxxxxxx, 110xxxxx, 1110xxxx or
// 11110xxx followed by that many bytes of the form 10xxxxxx. An empty input passes.
bool IsValidUtf8(const char* s, std::size_t n)
{
    std::size_t i = 0;
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        // extra is the number of continuation bytes the lead byte announces, or -1 for a byte that
        // cannot start a sequence, such as a stray 10xxxxxx. Example: 0xE2 >> 4 is 14, so two more
        // bytes must follow.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // For a multibyte lead, i + extra must stay below n: with n = 2 and lead 0xE2 at i = 0, 0
        // + 2 >= 2 fails. The added 1 for extra == 0 keeps a plain ASCII byte from ever failing
        // this test.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= n + (extra == 0 ? 1 : 0))
            return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) >> 6) != 2)
                return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// Text from version 6 on is always taken as UTF-8. Older text is UTF-8 only when it has the shape
// of UTF-8; otherwise each byte is one character, with 0x80..0x9F looked up in kCp1252High and
// every other byte used as the same code point.
QString DecodeText(const char* s, std::size_t n, int version)
{
    if (version >= 6 || IsValidUtf8(s, n))
        return QString::fromUtf8(s, static_cast<qsizetype>(n));
    QString out;
    out.reserve(static_cast<qsizetype>(n));
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        out.append(c >= 0x80 && c < 0xA0 ? QChar(kCp1252High[c - 0x80]) : QChar(c));
    }
    return out;
}

// Reads little-endian fields from one action's payload. Reading past the end returns 0 and clears
// Ok for good without moving the position, so a caller can read a whole record and test Ok once at
// the end.
class Cursor {
public:
    Cursor(const char* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Ok() const { return m_ok; }
    std::size_t Pos() const { return m_pos; }
    std::uint8_t U8()
    {
        if (m_pos + 1 > m_size) {
            m_ok = false;
            return 0;
        }
        return static_cast<std::uint8_t>(m_data[m_pos++]);
    }
    std::uint16_t U16()
    {
        const std::uint16_t lo = U8();
        // The low byte comes first: bytes 0x34 then 0x12 give 0x1234. U32 builds on this the same
        // way, low half first.
        return static_cast<std::uint16_t>(lo | (U8() << 8));
    }
    std::uint32_t U32()
    {
        const std::uint32_t lo = U16();
        return lo | (static_cast<std::uint32_t>(U16()) << 16);
    }
    // Reads a NUL-terminated string and steps past its NUL. With no NUL before the end it returns
    // empty text, leaves the position at the end and marks the cursor failed, so every later read
    // fails too.
    QString Str(int version)
    {
        const std::size_t start = m_pos;
        while (m_pos < m_size && m_data[m_pos] != 0)
            ++m_pos;
        if (m_pos >= m_size) {
            m_ok = false;
            return {};
        }
        QString s = DecodeText(m_data + start, m_pos - start, version);
        ++m_pos;
        return s;
    }

private:
    const char* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

}  // namespace

namespace {

// Whether a push item is the number n, as the count of a call's arguments.
bool IsArgumentCount(const PushItem& item, std::int32_t n)
{
    // Used to confirm that the item third from the top of a push is the literal argument count of
    // a CallMethod, so the fused call can take every operand straight from the push items.
    return item.kind == PushItem::Value && item.value.type == ValueType::Number && item.value.num == n;
}

}  // namespace

// Decodes an action block once and caches it by the address of its byte data; a cached entry is
// used only while its stored bytes have the same size. Payload strings are interned and pinned.
// Branch targets and block ends are recorded as fixups and turned into operation indices after the
// scan, because they may point forward; then common sequences are fused.
std::shared_ptr<const Bytecode> Interpreter::Decode(const QByteArray& actions)
{
    const void* key = actions.constData();
    // Holding a copy of the array in the cache keeps the same buffer, and so its address, in use
    // for as long as the entry lives.
    if (auto it = m_codeCache.find(key); it != m_codeCache.end() && it->bytes.size() == actions.size())
        return it->code;

    auto code = std::make_shared<Bytecode>();
    code->version = m_version;
    const std::size_t size = static_cast<std::size_t>(actions.size());
    // Byte offset of every action start -> operation index, for branch targets.
    std::vector<std::int32_t> opAt(size + 1, -1);
    // A byte offset still to be turned into an operation index, recorded during the scan because
    // it may lie ahead of what has been decoded.
    struct Fixup {
        std::size_t op;
        std::size_t targetByte;
        int field;  // 0: b; 1, 2: the side entries after atoms[c]
    };
    std::vector<Fixup> fixups;

    std::size_t pos = 0;
    while (pos < size) {
        // Each action gets its own cursor for its header, limited to what is left of the block, so
        // a header cut short ends the scan cleanly.
        Cursor head(actions.constData() + pos, size - pos);
        const std::uint8_t actionCode = head.U8();
        std::size_t length = 0;
        if (actionCode >= 0x80)
            length = head.U16();
        const std::size_t payloadStart = pos + head.Pos();
        // A header cut short, or a payload claiming more bytes than remain, ends decoding; the
        // operations read so far are kept and run.
        if (!head.Ok() || payloadStart + length > size)
            break;
        const std::size_t next = payloadStart + length;
        // Only action starts get an index; every byte inside a payload stays -1, which the fixup
        // loop treats as an invalid target.
        opAt[pos] = static_cast<std::int32_t>(code->ops.size());
        Cursor in(actions.constData() + payloadStart, length);
        Op op;
        op.code = actionCode;
        const int v = m_version;
        // Interns a payload string and pins it: decoded code can outlive many collections in the
        // cache, and the atoms it refers to must never be freed or reused.
        auto pinned = [this](const QString& s) {
            const std::int32_t a = Intern(s);
            m_strings[static_cast<std::size_t>(a)].pinned = true;
            return a;
        };
        switch (actionCode) {
        case opGotoFrame:
            op.a = in.U16();
            break;
        case opGetURL: {
            const QString url = in.Str(v);
            const QString target = in.Str(v);
            // op.a indexes the first of two consecutive atoms, the URL and then the target, which
            // GetURL reads as atoms[a] and atoms[a + 1].
            op.a = static_cast<std::uint32_t>(code->atoms.size());
            code->atoms.push_back(pinned(url));
            code->atoms.push_back(pinned(target));
            break;
        }
        case opStoreRegister:
            op.a = in.U8();
            break;
        case opConstantPool: {
            // Strings that cannot be read whole are dropped, so a damaged pool can hold fewer
            // entries than count; a pushed index past its end reads as the default value.
            const std::uint16_t count = in.U16();
            std::vector<std::int32_t> pool;
            for (std::uint16_t i = 0; i < count && in.Ok(); ++i) {
                const QString s = in.Str(v);
                if (in.Ok())
                    pool.push_back(pinned(s));
            }
            // Each pool keeps its own index in code->pools; ConstantPool selects it by op.a when
            // it runs.
            op.a = static_cast<std::uint32_t>(code->pools.size());
            code->pools.push_back(std::move(pool));
            break;
        }
        case opWaitForFrame:
            op.a = in.U16();
            op.c = in.U8();  // actions to skip when the frame is not loaded (never here)
            break;
        case opSetTarget:
        case opGotoLabel:
            op.a = static_cast<std::uint32_t>(code->atoms.size());
            code->atoms.push_back(pinned(in.Str(v)));
            break;
        case opWaitForFrame2:
            op.c = in.U8();
            break;
        case opDefineFunction:
        case opDefineFunction2: {
            FunctionDef def;
            def.v2 = actionCode == opDefineFunction2;
            const QString name = in.Str(v);
            // An empty name makes an anonymous function with name -1, which Execute pushes on the
            // stack instead of storing under a name.
            def.name = name.isEmpty() ? -1 : pinned(name);
            const std::uint16_t params = in.U16();
            if (def.v2) {
                // Version 2 adds a register count, preload flags and a register for each
                // parameter; register 0 means the parameter lives by name in the activation
                // instead.
                def.registerCount = in.U8();
                def.flags = in.U16();
                for (std::uint16_t i = 0; i < params && in.Ok(); ++i) {
                    const std::uint8_t reg = in.U8();
                    def.params.emplace_back(reg, pinned(in.Str(v)));
                }
            } else {
                for (std::uint16_t i = 0; i < params && in.Ok(); ++i)
                    def.params.emplace_back(0, pinned(in.Str(v)));
            }
            // bodySize counts the bytes that follow this action; the fixup turns the body's end,
            // clamped to the block, into op.b.
            const std::size_t bodySize = in.U16();
            op.a = static_cast<std::uint32_t>(code->functions.size());
            code->functions.push_back(std::move(def));
            // The body follows this action; its end is a branch target of sorts.
            fixups.push_back({code->ops.size(), std::min(size, next + bodySize), 0});
            break;
        }
        case opTry: {
            const std::uint8_t flags = in.U8();
            const std::size_t trySize = in.U16();
            const std::size_t catchSize = in.U16();
            const std::size_t finallySize = in.U16();
            std::uint32_t reg = 0;
            std::int32_t catchName = -1;
            // Flag bit value 4 puts the caught value in a register, otherwise under a name. op.a
            // keeps the flags in its low byte and the register above them: flags 6 with register 3
            // gives 0x306.
            if (flags & 4)
                reg = in.U8();
            else
                catchName = pinned(in.Str(v));
            op.a = flags | (reg << 8);
            op.c = static_cast<std::int32_t>(code->atoms.size());
            code->atoms.push_back(catchName);
            // The try, catch and finally blocks follow the action back to back, and each end is
            // clamped to the block size. Example: next 100 with sizes 10, 5 and 0 gives ends 110,
            // 115 and 115.
            const std::size_t tryEnd = std::min(size, next + trySize);
            const std::size_t catchEnd = std::min(size, tryEnd + catchSize);
            const std::size_t finallyEnd = std::min(size, catchEnd + finallySize);
            // b: try end; c indexes the catch name above, and the catch and finally ends
            // follow it in the side table as operation indices.
            fixups.push_back({code->ops.size(), tryEnd, 0});
            // Placeholders for the catch and finally ends, which fixups 1 and 2 fill in at atoms[c
            // + 1] and atoms[c + 2].
            code->atoms.push_back(0);
            fixups.push_back({code->ops.size(), catchEnd, 1});
            code->atoms.push_back(0);
            fixups.push_back({code->ops.size(), finallyEnd, 2});
            break;
        }
        case opWith: {
            const std::size_t bodySize = in.U16();
            // The body runs in place right after this action; its end, clamped to the block,
            // becomes op.b.
            fixups.push_back({code->ops.size(), std::min(size, next + bodySize), 0});
            break;
        }
        case opPush: {
            op.a = static_cast<std::uint32_t>(code->pushes.size());
            std::uint32_t count = 0;
            // Items are read until the payload ends; a read that fails drops that item and stops
            // the loop, keeping the items before it.
            while (in.Pos() < length && in.Ok()) {
                PushItem item;
                const std::uint8_t type = in.U8();
                switch (type) {
                case 0:
                    item.value = ScriptValue::Atom(pinned(in.Str(v)));
                    break;
                case 1: {
                    // Type 1 is a 32-bit float, reinterpreted from its bits and widened to double.
                    const std::uint32_t bits = in.U32();
                    float f;
                    std::memcpy(&f, &bits, 4);
                    item.value = ScriptValue::Number(f);
                    break;
                }
                case 2:
                    item.value = ScriptValue::Null();
                    break;
                // Type 3 keeps the item as it was built, with its default value.
                case 3:
                    break;
                case 4:
                    // Type 4 reads a register at run time, and types 8 and 9 a constant-pool entry
                    // by an 8- or 16-bit index, also at run time.
                    item.kind = PushItem::Register;
                    item.reg = in.U8();
                    break;
                case 5:
                    item.value = ScriptValue::Bool(in.U8() != 0);
                    break;
                case 6: {
                    // The two 32-bit halves are stored high word first.
                    const std::uint64_t hi = in.U32();
                    const std::uint64_t lo = in.U32();
                    const std::uint64_t bits = (hi << 32) | lo;
                    double d;
                    std::memcpy(&d, &bits, 8);
                    item.value = ScriptValue::Number(d);
                    break;
                }
                case 7:
                    // Type 7 is a signed 32-bit integer: bits 0xFFFFFFFF give -1.
                    item.value = ScriptValue::Number(static_cast<std::int32_t>(in.U32()));
                    break;
                case 8:
                    item.kind = PushItem::Constant;
                    item.constant = in.U8();
                    break;
                case 9:
                    item.kind = PushItem::Constant;
                    item.constant = in.U16();
                    break;
                // An unknown type swaps in an empty cursor and reads from it only to clear Ok,
                // which ends the item loop without adding the item.
                default:
                    in = Cursor(nullptr, 0);
                    (void)in.U8();
                    break;
                }
                if (!in.Ok())
                    break;
                code->pushes.push_back(item);
                ++count;
            }
            // op.b is the item count. PushOneRegister and PushValues mark the two shapes
            // KV_DO_PUSH can copy without a switch on each item.
            op.b = static_cast<std::int32_t>(count);
            const auto first = code->pushes.begin() + op.a;
            // With no items all_of holds, so an empty push is marked PushValues and copies
            // nothing.
            if (count == 1 && first->kind == PushItem::Register)
                op.push = Op::PushOneRegister;
            else if (std::all_of(first, code->pushes.end(), [](const PushItem& i) { return i.kind == PushItem::Value; }))
                op.push = Op::PushValues;
            break;
        }
        case opJump:
        case opIf: {
            // The offset is signed and counts from the end of this action: next 50 with offset -20
            // targets byte 30. A target before the block becomes size + 1, which the fixup loop
            // sends to the block's end.
            const auto offset = static_cast<std::int16_t>(in.U16());
            const std::int64_t target = static_cast<std::int64_t>(next) + offset;
            fixups.push_back({code->ops.size(), target < 0 ? size + 1 : static_cast<std::size_t>(target), 0});
            break;
        }
        case opGetURL2:
            op.a = in.U8();
            break;
        case opGotoFrame2: {
            const std::uint8_t flags = in.U8();
            op.a = flags;
            // Flag bit value 2 adds a frame bias in op.c, which GotoFrame2 adds to the frame
            // number at run time.
            if (flags & 2)
                op.c = in.U16();
            break;
        }
        default:
            break;
        }
        code->ops.push_back(op);
        pos = next;
        // An End action stops decoding; any bytes after it are never decoded.
        if (actionCode == opEnd)
            break;
    }
    // The offset where decoding stopped maps to the index past the last operation, so branches to
    // the end of what was decoded resolve to a clean exit.
    opAt[std::min(pos, size)] = static_cast<std::int32_t>(code->ops.size());
    const auto endIndex = static_cast<std::int32_t>(code->ops.size());
    for (const Fixup& f : fixups) {
        // A target inside an action or outside the block ends the block: that is where a
        // damaged branch leads a player that checks its input.
        std::int32_t target = endIndex;
        // A target of size + 1 fails the first test and a byte inside a payload has -1, so both
        // end the block.
        if (f.targetByte <= size && opAt[f.targetByte] >= 0)
            target = opAt[f.targetByte];
        Op& op = code->ops[f.op];
        if (f.field == 0)
            op.b = target;
        else
            code->atoms[static_cast<std::size_t>(op.c) + static_cast<std::size_t>(f.field)] = target;
    }
    // Function bodies: from the operation after the definition to its end target.
    for (std::size_t i = 0; i < code->ops.size(); ++i) {
        const Op& op = code->ops[i];
        if (op.code == opDefineFunction || op.code == opDefineFunction2) {
            FunctionDef& def = code->functions[op.a];
            def.begin = static_cast<std::uint32_t>(i + 1);
            // A body end before the body start, as a damaged size could give, is raised to an
            // empty body.
            def.end = static_cast<std::uint32_t>(std::max<std::int32_t>(op.b, static_cast<std::int32_t>(i + 1)));
        }
    }
    // Fuse the sequences that loops over clips are made of; see the fused codes.
    std::vector<Op>& o = code->ops;
    // Each operation is examined once. A fused first operation keeps its successors unchanged, and
    // the fused handler skips them by advancing pc, so a branch into the middle still runs plain
    // operations.
    for (std::size_t i = 0; i < o.size(); ++i) {
        // Positions past the end read as 0xFF, a code no test below matches.
        auto codeAt = [&](std::size_t k) { return k < o.size() ? o[k].code : std::uint8_t(0xFF); };
        if (o[i].code == opStoreRegister && codeAt(i + 1) == opPop) {
            o[i].code = fuStoreRegisterPop;
        } else if (o[i].code == opNot && codeAt(i + 1) == opIf) {
            o[i].code = fuNotIf;
            // c holds the If's target, so the fused handler never reads the If itself.
            o[i].c = o[i + 1].b;
        } else if (o[i].code == opPush && o[i].b > 0 && codeAt(i + 1) == opEquals2) {
            if (codeAt(i + 2) == opIf) {
                o[i].code = fuPushEqualsIf;
                o[i].c = o[i + 2].b;
                o[i].negate = false;
            } else if (codeAt(i + 2) == opNot && codeAt(i + 3) == opIf) {
                o[i].code = fuPushEqualsIf;
                o[i].c = o[i + 3].b;
                o[i].negate = true;
            } else {
                o[i].code = fuPushThen;
            }
        } else if (o[i].code == opPush && o[i].b >= 3 && codeAt(i + 1) == opCallMethod &&
                   IsArgumentCount(code->pushes[o[i].a + static_cast<std::uint32_t>(o[i].b) - 3], o[i].b - 3)) {
            o[i].code = fuPushCallMethod;
        } else if (o[i].code == opPush && o[i].b == 1 &&
                   (codeAt(i + 1) == opGetVariable || codeAt(i + 1) == opGetMember || codeAt(i + 1) == opTypeOf)) {
            o[i].code = codeAt(i + 1) == opGetVariable ? fuPushGetVariable
                        : codeAt(i + 1) == opGetMember ? fuPushGetMember
                                                       : fuPushTypeOf;
            // A level named outright ("_level0") is found without its name.
            const PushItem& item = code->pushes[o[i].a];
            if (o[i].code == fuPushGetVariable && item.kind == PushItem::Value && item.value.type == ValueType::String) {
                AtomString& name = m_strings[static_cast<std::size_t>(item.value.str)];
                ClassifyName(name);
                // c stores level + 1, so 0 still means no level; the largest int is excluded
                // because adding one would overflow.
                if (name.kind == 2 && name.level < std::numeric_limits<std::int32_t>::max())
                    o[i].c = name.level + 1;
            }
            // And a fetched value that goes straight into a register skips the stack.
            if (codeAt(i + 2) == opStoreRegister && codeAt(i + 3) == opPop && o[i + 2].a < 255)
                o[i].storeRegister = static_cast<std::uint8_t>(o[i + 2].a + 1);
        } else if (o[i].code == opPush && o[i].b > 0 && i + 1 < o.size()) {
            o[i].code = fuPushThen;
        }
    }
    std::shared_ptr<const Bytecode> result = code;
    // The cache entry holds the array together with the code, keeping the key's buffer alive.
    m_codeCache.insert(key, CachedCode{actions, result});
    return result;
}

// ---------------------------------------------------------------------------------------
// The interpreter

namespace {

// Copies a value between the stack and the registers a field at a time. Values there
// are often written as two 8-byte halves a moment before they are read again; one
// 16-byte read of such a value waits for both stores to complete instead of taking
// their data on the way, and this loop does little else.
inline void CopyValue(ScriptValue& to, const ScriptValue& from)
{
    // The split depends on this layout: an 8-byte head holding the type, then the payload at
    // offset 8.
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
    // Swaps from both ends inward; an empty or one-value range does nothing.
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
    // A null source, meaning the frame's stack is empty, stores the default value.
    if (from)
        CopyValue(to, *from);
    else
        to = ScriptValue();
}

}  // namespace

#if defined(__GNUC__)
// The threaded loop needs computed goto, a GNU extension; other compilers run every operation
// through the switch.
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
// One more than the hot codes, because slot 0 sends every other code to the switch.
constexpr std::size_t kHotCount = std::size(kHotCodes) + 1;
// Built at compile time: each hot code maps to its position plus one. kvLabels in Execute must
// list its labels in exactly this order, after the switch label.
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

// The state of one running block or function call. Execute, GetVariable and SetVariable read its
// scopes; try and with bodies run on their caller's frame rather than a new one.
struct Interpreter::CallFrame {
    std::vector<ScriptObject*> scopes;  // outermost first; _global follows the outermost
    std::size_t targetScope = 0;   // the timeline clip's place in `scopes`
    ScriptObject* activation = nullptr; // a function's locals; null on a timeline
    ScriptValue thisValue;
    swf::DisplayObject* baseClip = nullptr;
    swf::DisplayObject* target = nullptr;
    // Four inline registers serve timeline code and version 1 functions; version 2 functions use
    // bigRegisters instead, and registers points at whichever set is in use.
    ScriptValue smallRegisters[4];
    std::vector<ScriptValue> bigRegisters;
    ScriptValue* registers = smallRegisters;
    std::size_t registerCount = 4;
    // The constant pool in effect, set by ConstantPool or taken from the function's defining
    // frame; null until one is set, and pushed indices then read as the default value.
    const std::vector<std::int32_t>* pool = nullptr;
    ScriptObject* callee = nullptr;
    // Set by Return, so CallScript and the with and try handlers know the frame ended through a
    // return rather than by reaching its end.
    bool returned = false;
    // Where Execute stopped last; With resumes its caller from here after the body.
    std::uint32_t exitPc = 0;
};

Interpreter::Interpreter(InterpreterHost* host) : m_host(host) { Reset(); }

Interpreter::~Interpreter() = default;

// Interns a Latin-1 name and pins it so Collect never frees it.
std::int32_t Interpreter::PinnedAtom(const char* s)
{
    const std::int32_t a = Intern(QString::fromLatin1(s));
    m_strings[static_cast<std::size_t>(a)].pinned = true;
    return a;
}

// Drops every object, cached block, callback and atom, then rebuilds the built-in names and
// objects. The value stack memory, once allocated, is kept. Every atoms field is interned after
// the string table is cleared and before InstallBuiltins, so each refers to the fresh table.
void Interpreter::Reset()
{
    m_clipObjects.clear();
    m_objects.clear();
    m_codeCache.clear();
    m_callbacks.clear();
    m_strings.clear();
    m_stringIndex.clear();
    m_freeAtoms.clear();
    if (!m_stackMem)
        m_stackMem = std::make_unique<ScriptValue[]>(kMaxStack);
    m_sp = m_stackMem.get();
    m_stackEnd = m_stackMem.get() + kMaxStack;
    m_log.clear();
    m_depth = 0;
    m_operations = 0;
    m_aborted = false;
    // Version 8 until a run sets it from the host's movie.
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
    // The counts after building form the baseline of Collect's growth test.
    m_objectsAtLastCollect = m_objects.size();
    m_stringsAtLastCollect = m_strings.size();
}

// Returns the existing atom for equal text. Otherwise it reuses the most recently freed slot or
// appends a new one, and the AtomString starts from its defaults, unpinned and unclassified.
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
    return atom;
}

// Caches in folded the atom of the lowercased text; text already lowercase folds to itself. A
// pinned atom pins its folding too, so Collect never frees a folding that a pinned name points at.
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

void Interpreter::Error(const QString& message)
{
    // The log keeps at most 1000 lines, dropping the oldest first.
    if (m_log.size() >= 1000)
        m_log.removeFirst();
    m_log.append(QStringLiteral("Error: ") + message);
}

// A null proto means Object.prototype. Each object is owned by m_objects until Collect erases it;
// everyone else holds raw pointers, which are valid only while the object is reachable from a
// root.
ScriptObject* Interpreter::NewObject(ScriptObject* proto)
{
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

// One script object per display object, stored both in the clip and in m_clipObjects, where it is
// a collection root. Display objects that are not clips get Object.prototype instead of the clip
// prototype.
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

// Detaches the script object: scripts that still hold it see an object whose clip is null, with an
// empty child index. It leaves m_clipObjects, so Collect can free it once nothing reaches it.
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

// Maps child names to their script objects. childIndexEpoch skips all work within one display
// epoch, and childIndexVersion holds childVersion * 2 plus a bit that is set below version 7.
// Example: childVersion 5 under version 6 stamps 11.
void Interpreter::RebuildChildIndex(ScriptObject* clipObj)
{
    const std::uint32_t caseBit = m_version < 7 ? 1 : 0;
    // Same epoch and same version mode: nothing can have changed.
    if (clipObj->childIndexEpoch == m_displayEpoch && (clipObj->childIndexVersion & 1) == caseBit)
        return;
    swf::DisplayObject* clip = clipObj->clip;
    const std::uint32_t stamp = clip->childVersion * 2 + caseBit;
    clipObj->childIndexEpoch = m_displayEpoch;
    // A new epoch with the same children and mode keeps the index as it is.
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
    // Every entry of a repeated name points at the object the index returns for that name, so all
    // lookups of it agree.
    for (ScriptObject::ChildName& c : clipObj->childNames)
        c.found = clipObj->childNames[*clipObj->childIndex.Find(c.key)].found;
    clipObj->childIndexVersion = stamp;
}

// ---------------------------------------------------------------------------------------
// Conversions

QString Interpreter::NumberToString(double n)
{
    if (std::isnan(n))
        return QStringLiteral("NaN");
    if (std::isinf(n))
        return n > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (n == 0)
        return QStringLiteral("0");
    // Whole numbers below 1e15 print as integers: 3.0 gives "3", and -2e14 gives
    // "-200000000000000".
    if (std::abs(n) < 1e15 && n == std::trunc(n))
        return QString::number(static_cast<qint64>(n));
    char buf[40];
    // Other numbers use 15 significant digits: 0.1 gives "0.1", and 1e20 gives "1e+20".
    std::snprintf(buf, sizeof buf, "%.15g", n);
    // Exponents without leading zeros: 1e-7, not 1e-07.
    QString s = QString::fromLatin1(buf);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // digits points past the 'e' and its sign; leading zeros there are removed, but at least
        // one digit stays: "1e-07" becomes "1e-7".
        qsizetype digits = e + 2;
        while (digits < s.size() - 1 && s[digits] == QLatin1Char('0'))
            s.remove(digits, 1);
    }
    return s;
}

namespace {

// Blank text is NaN from version 5 and 0 before. A 0x prefix reads hexadecimal, with a sign
// allowed before it, so "-0x10" gives -16. Anything else must consist of number characters that
// strtod consumes whole, or the result is NaN.
double ParseNumber(const QString& text, int version)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return version >= 5 ? std::numeric_limits<double>::quiet_NaN() : 0.0;
    const QByteArray latin = t.toLatin1();
    const char* s = latin.constData();
    const char* digits = s;
    bool negative = false;
    if (*digits == '-' || *digits == '+') {
        negative = *digits == '-';
        ++digits;
    }
    // digits[2] must exist, so "0x" alone falls through and ends as NaN in the character check
    // below.
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X') && digits[2]) {
        char* end = nullptr;
        const unsigned long long v = std::strtoull(digits + 2, &end, 16);
        // Any trailing character that is not hexadecimal gives NaN: "0x1G" stops at G.
        if (*end == 0)
            return negative ? -static_cast<double>(v) : static_cast<double>(v);
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (t == QLatin1String("Infinity"))
        return std::numeric_limits<double>::infinity();
    if (t == QLatin1String("-Infinity"))
        return -std::numeric_limits<double>::infinity();
    // strtod would take "inf" and "nan" spellings the language does not.
    for (const char* p = digits; *p; ++p)
        if (!(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'e' || *p == 'E' || *p == '-' ||
              *p == '+'))
            return std::numeric_limits<double>::quiet_NaN();
    char* end = nullptr;
    // strtod reads from s, including the sign, so "-5" gives -5.
    const double v = std::strtod(s, &end);
    if (end == s || *end != 0)
        return std::numeric_limits<double>::quiet_NaN();
    return v;
}

}  // namespace

// undefined and null are NaN from version 7 and 0 before; objects convert through ToPrimitive, and
// only an object that stays an object gives NaN.
double Interpreter::ToNumber(ScriptValue v)
{
    switch (v.type) {
    case ValueType::Undefined:
    case ValueType::Null:
        return m_version >= 7 ? std::numeric_limits<double>::quiet_NaN() : 0.0;
    case ValueType::Boolean:
        return v.b ? 1.0 : 0.0;
    case ValueType::Number:
        return v.num;
    case ValueType::String:
        return ParseNumber(Str(v.str), m_version);
    case ValueType::Object: {
        const ScriptValue p = ToPrimitive(v);
        if (p.type == ValueType::Object)
            return std::numeric_limits<double>::quiet_NaN();
        return ToNumber(p);
    }
    }
    return 0;
}

std::int32_t Interpreter::ToInt32(ScriptValue v)
{
    const double d = ToNumber(v);
    if (!std::isfinite(d))
        return 0;
    // Wraps like a 32-bit register: 4294967297 gives 1, and -1 becomes 4294967295 before the cast
    // turns it back into -1. NaN and the infinities give 0.
    const double m = std::fmod(std::trunc(d), 4294967296.0);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(m < 0 ? m + 4294967296.0 : m)));
}

bool Interpreter::ToBoolean(ScriptValue v)
{
    switch (v.type) {
    case ValueType::Undefined:
    case ValueType::Null:
        return false;
    case ValueType::Boolean:
        return v.b;
    case ValueType::Number:
        return v.num != 0 && !std::isnan(v.num);
    case ValueType::String:
        // From version 7 a string is true when not empty. Before, it is true only when its number
        // is neither 0 nor NaN, so "abc" and "0" are both false.
        if (m_version >= 7)
            return v.str != atoms.empty;
        {
            const double d = ToNumber(v);
            return d != 0 && !std::isnan(d);
        }
    case ValueType::Object:
        return true;
    }
    return false;
}

// Climbs through named clips up to the first one with a level, then builds the dot form
// "_level0.a.b" or the slash form "/a/b". Example: b inside a on level 0 gives "/a/b" or
// "_level0.a.b"; level 2 alone gives "_level2" in both forms.
QString Interpreter::TargetPath(swf::DisplayObject* clip, bool slash)
{
    if (!clip)
        return {};
    QStringList parts;
    swf::DisplayObject* c = clip;
    while (c && c->level < 0) {
        parts.prepend(c->name);
        c = c->parent;
    }
    const int level = c ? c->level : 0;
    if (slash) {
        const QString rootPath = level == 0 ? QString() : QStringLiteral("_level%1").arg(level);
        return parts.isEmpty() ? (level == 0 ? QStringLiteral("/") : rootPath) : rootPath + QLatin1Char('/') + parts.join(QLatin1Char('/'));
    }
    QString path = QStringLiteral("_level%1").arg(level);
    for (const QString& p : parts)
        path += QLatin1Char('.') + p;
    return path;
}

QString Interpreter::ToString(ScriptValue v)
{
    switch (v.type) {
    case ValueType::Undefined:
        // undefined prints as empty text before version 7.
        return m_version >= 7 ? QStringLiteral("undefined") : QString();
    case ValueType::Null:
        return QStringLiteral("null");
    case ValueType::Boolean:
        return v.b ? QStringLiteral("true") : QStringLiteral("false");
    case ValueType::Number:
        return NumberToString(v.num);
    case ValueType::String:
        return Str(v.str);
    case ValueType::Object: {
        ScriptObject* o = v.obj;
        // A clip prints its dot path, or empty text once its display object is gone.
        if (o->kind == ObjectKind::Clip)
            return o->clip ? TargetPath(o->clip, false) : QString();
        if (o->kind == ObjectKind::Array) {
            QStringList parts;
            for (const ScriptValue& e : o->elements)
                parts.append(e.type == ValueType::Undefined || e.type == ValueType::Null ? QString() : ToString(e));
            return parts.join(QLatin1Char(','));
        }
        if (o->kind == ObjectKind::Function)
            return QStringLiteral("[type Function]");
        return QStringLiteral("[object Object]");
    }
    }
    return {};
}

ScriptValue Interpreter::ToPrimitive(ScriptValue v)
{
    if (v.type != ValueType::Object)
        return v;
    // An object becomes its string form; methods such as valueOf or toString defined by scripts
    // are never consulted here.
    return String(ToString(v));
}

ScriptValue Interpreter::Typeof(ScriptValue v)
{
    switch (v.type) {
    case ValueType::Undefined:
        return ScriptValue::Atom(atoms.undefined);
    case ValueType::Null:
        return ScriptValue::Atom(atoms.null);
    case ValueType::Boolean:
        return ScriptValue::Atom(atoms.boolean);
    case ValueType::Number:
        return ScriptValue::Atom(atoms.number);
    case ValueType::String:
        return ScriptValue::Atom(atoms.string);
    case ValueType::Object:
        if (v.obj->kind == ObjectKind::Function)
            return ScriptValue::Atom(atoms.function);
        // A clip counts as movieclip only while it is a movie clip with a display object; a
        // detached one reports object.
        if (v.obj->kind == ObjectKind::Clip && v.obj->isMovieClip && v.obj->clip)
            return ScriptValue::Atom(atoms.movieclip);
        return ScriptValue::Atom(atoms.object);
    }
    return ScriptValue::Atom(atoms.undefined);
}

bool Interpreter::StrictEquals(ScriptValue a, ScriptValue b)
{
    if (a.type != b.type)
        return false;
    switch (a.type) {
    case ValueType::Undefined:
    case ValueType::Null:
        return true;
    case ValueType::Boolean:
        return a.b == b.b;
    case ValueType::Number:
        return a.num == b.num;
    case ValueType::String:
        // Strings compare by atom, which is exact because Intern gives equal texts one atom.
        // Numbers compare with ==, so NaN never equals NaN.
        return a.str == b.str;
    case ValueType::Object:
        return a.obj == b.obj;
    }
    return false;
}

bool Interpreter::Equals(ScriptValue a, ScriptValue b)
{
    if (a.type == b.type)
        return StrictEquals(a, b);
    const bool aNull = a.type == ValueType::Undefined || a.type == ValueType::Null;
    const bool bNull = b.type == ValueType::Undefined || b.type == ValueType::Null;
    // undefined and null equal each other and nothing else.
    if (aNull || bNull)
        return aNull && bNull;
    // Booleans become 1 or 0 before comparing again: true == "1" becomes 1 == "1", then 1 == 1,
    // which is true.
    if (a.type == ValueType::Boolean)
        return Equals(ScriptValue::Number(a.b ? 1 : 0), b);
    if (b.type == ValueType::Boolean)
        return Equals(a, ScriptValue::Number(b.b ? 1 : 0));
    if (a.type == ValueType::Number && b.type == ValueType::String)
        return a.num == ToNumber(b);
    if (a.type == ValueType::String && b.type == ValueType::Number)
        return ToNumber(a) == b.num;
    // Objects become strings: a clip equals the text of its dot path.
    if (a.type == ValueType::Object)
        return Equals(ToPrimitive(a), b);
    if (b.type == ValueType::Object)
        return Equals(a, ToPrimitive(b));
    return false;
}

ScriptValue Interpreter::LessThan(ScriptValue a, ScriptValue b)
{
    const ScriptValue pa = ToPrimitive(a);
    const ScriptValue pb = ToPrimitive(b);
    // Two strings compare by UTF-16 code units.
    if (pa.type == ValueType::String && pb.type == ValueType::String)
        return ScriptValue::Bool(Str(pa.str) < Str(pb.str));
    const double x = ToNumber(pa);
    const double y = ToNumber(pb);
    // Either side NaN gives undefined, which Greater turns into false.
    if (std::isnan(x) || std::isnan(y))
        return ScriptValue::Undefined();
    return ScriptValue::Bool(x < y);
}

ScriptValue Interpreter::Add(ScriptValue a, ScriptValue b)
{
    const ScriptValue pa = ToPrimitive(a);
    const ScriptValue pb = ToPrimitive(b);
    // Any string side concatenates: 1 + "2" gives "12".
    if (pa.type == ValueType::String || pb.type == ValueType::String)
        return String(ToString(pa) + ToString(pb));
    return ScriptValue::Number(ToNumber(pa) + ToNumber(pb));
}

// ---------------------------------------------------------------------------------------
// Members and variables

namespace {

// Display properties by the numbers GetProperty and SetProperty use.
enum : int {
    // Numbers follow the GetProperty list; _parent uses 100, outside that list, and is reached by
    // name only.
    ppX = 0,
    ppY,
    ppXScale,
    ppYScale,
    ppCurrentFrame,
    ppTotalFrames,
    ppAlpha,
    ppVisible,
    ppWidth,
    ppHeight,
    ppRotation,
    ppTarget,
    ppFramesLoaded,
    ppName,
    ppDropTarget,
    ppUrl,
    ppHighQuality,
    ppFocusRect,
    ppSoundBufTime,
    ppQuality,
    ppXMouse,
    ppYMouse,
    ppParent = 100,
};

// In ppX order: FindClipProperty maps each name to its position.
const char* const kPropertyNames[] = {"_x",         "_y",         "_xscale",   "_yscale",      "_currentframe",
                                      "_totalframes", "_alpha",   "_visible",  "_width",       "_height",
                                      "_rotation",  "_target",    "_framesloaded", "_name",    "_droptarget",
                                      "_url",       "_highquality", "_focusrect", "_soundbuftime", "_quality",
                                      "_xmouse",    "_ymouse"};

// The x scale is the length of the vector (m11, m12), as a ratio; rotation is that vector's angle
// in degrees.
double MatrixXScale(const QTransform& m) { return std::hypot(m.m11(), m.m12()); }
double MatrixYScale(const QTransform& m) { return std::hypot(m.m21(), m.m22()); }
double MatrixRotation(const QTransform& m) { return std::atan2(m.m12(), m.m11()) * 180.0 / std::numbers::pi; }

// Rebuilds the linear part from xscale and yscale (percent) and rotation (degrees), keeping the
// translation; any skew in the old matrix does not carry over.
void Recompose(swf::DisplayObject* clip)
{
    const double r = clip->rotation * std::numbers::pi / 180.0;
    const double sx = clip->xscale / 100.0;
    const double sy = clip->yscale / 100.0;
    const QTransform& m = clip->matrix;
    clip->matrix = QTransform(sx * std::cos(r), sx * std::sin(r), -sy * std::sin(r), sy * std::cos(r), m.dx(), m.dy());
}

// Reads scale and rotation out of the matrix once, the first time a script sets any of them; later
// changes then start from the stored values instead of decomposing the matrix again.
void CaptureTransform(swf::DisplayObject* clip)
{
    if (clip->hasScriptTransform)
        return;
    clip->xscale = MatrixXScale(clip->matrix) * 100.0;
    clip->yscale = MatrixYScale(clip->matrix) * 100.0;
    clip->rotation = MatrixRotation(clip->matrix);
    clip->hasScriptTransform = true;
}

}  // namespace

int Interpreter::FindClipProperty(std::int32_t key)
{
    AtomString& entry = m_strings[static_cast<std::size_t>(key)];
    // Set first, so every early return leaves -1 stored in the atom.
    entry.property = -1;
    // Display property names ignore case in every version.
    const QString name = entry.text;
    // Only names starting with '_' and at least two characters long can be display properties.
    if (name.size() < 2 || name[0] != QLatin1Char('_'))
        return -1;
    static QHash<QString, int> table = [] {
        QHash<QString, int> t;
        for (int i = 0; i < static_cast<int>(std::size(kPropertyNames)); ++i)
            t.insert(QString::fromLatin1(kPropertyNames[i]), i);
        t.insert(QStringLiteral("_parent"), ppParent);
        return t;
    }();
    // The exact spelling is tried first, then the lowercase one, so "_X" finds _x in every
    // version.
    auto it = table.constFind(name);
    if (it == table.constEnd()) {
        it = table.constFind(name.toLower());
        if (it == table.constEnd())
            return -1;
    }
    m_strings[static_cast<std::size_t>(key)].property = static_cast<std::int8_t>(it.value());
    return it.value();
}

ScriptValue Interpreter::GetClipProperty(swf::DisplayObject* clip, int property)
{
    if (!clip)
        return ScriptValue();
    switch (property) {
    case ppX:
        // Positions are stored in twips, 20 per pixel: dx 200 reads as _x 10.
        return ScriptValue::Number(clip->matrix.dx() / 20.0);
    case ppY:
        return ScriptValue::Number(clip->matrix.dy() / 20.0);
    case ppXScale:
        return ScriptValue::Number(clip->hasScriptTransform ? clip->xscale : MatrixXScale(clip->matrix) * 100.0);
    case ppYScale:
        return ScriptValue::Number(clip->hasScriptTransform ? clip->yscale : MatrixYScale(clip->matrix) * 100.0);
    case ppCurrentFrame:
        // Frames count from 1; a clip before its first frame still reads 1.
        return ScriptValue::Number(std::max(1, clip->currentFrame));
    case ppTotalFrames:
    case ppFramesLoaded:
        return ScriptValue::Number(clip->timeline ? std::max(1, clip->timeline->FrameCount()) : 1);
    case ppAlpha:
        // Alpha is the color transform's alpha multiplier as a percentage: 0.5 reads 50.
        return ScriptValue::Number(clip->cx.mul[3] * 100.0);
    case ppVisible:
        return ScriptValue::Bool(clip->visible);
    case ppWidth:
        // Size is the clip's bounds in its parent's space, as the host measures them.
        return ScriptValue::Number(m_host->Bounds(clip, clip->parent).width());
    case ppHeight:
        return ScriptValue::Number(m_host->Bounds(clip, clip->parent).height());
    case ppRotation:
        return ScriptValue::Number(clip->hasScriptTransform ? clip->rotation : MatrixRotation(clip->matrix));
    case ppTarget:
        return String(TargetPath(clip, true));
    case ppName:
        return String(clip->name);
    // These read fixed values: no drop target or URL, high quality, and constant settings.
    case ppDropTarget:
    case ppUrl:
        return ScriptValue::Atom(atoms.empty);
    case ppHighQuality:
        return ScriptValue::Number(1);
    case ppFocusRect:
        return ScriptValue::Bool(true);
    case ppSoundBufTime:
        return ScriptValue::Number(5);
    case ppQuality:
        return String(QStringLiteral("HIGH"));
    case ppXMouse:
    case ppYMouse: {
        bool invertible = false;
        // The mouse, in stage pixels, is scaled to twips, mapped into the clip and scaled back to
        // pixels; for a matrix that cannot be inverted, Qt's inverted returns the identity.
        const QTransform inv = clip->ToStage().inverted(&invertible);
        const QPointF local = inv.map(m_host->MouseStage() * 20.0) / 20.0;
        return ScriptValue::Number(property == ppXMouse ? local.x() : local.y());
    }
    case ppParent:
        return clip->parent ? ScriptValue::Object(ClipObject(clip->parent)) : ScriptValue();
    default:
        return ScriptValue();
    }
}

// Returns false for a null clip or a property that cannot be set. Every handled property
// invalidates the host, even when a non-finite value left it unchanged.
bool Interpreter::SetClipProperty(swf::DisplayObject* clip, int property, ScriptValue value)
{
    if (!clip)
        return false;
    const double n = ToNumber(value);
    auto finite = [&] { return std::isfinite(n); };
    switch (property) {
    case ppX:
        // QTransform has no translation setter, so the matrix is rebuilt with the new offset in
        // twips: _x = 10 gives dx 200.
        if (finite())
            clip->matrix = QTransform(clip->matrix.m11(), clip->matrix.m12(), clip->matrix.m21(), clip->matrix.m22(),
                                      n * 20.0, clip->matrix.dy());
        break;
    case ppY:
        if (finite())
            clip->matrix = QTransform(clip->matrix.m11(), clip->matrix.m12(), clip->matrix.m21(), clip->matrix.m22(),
                                      clip->matrix.dx(), n * 20.0);
        break;
    case ppXScale:
    case ppYScale:
    case ppRotation:
        if (!finite())
            break;
        CaptureTransform(clip);
        if (property == ppXScale)
            clip->xscale = n;
        else if (property == ppYScale)
            clip->yscale = n;
        else {
            // Rotation is brought into -180..180: 270 gives -90, and -450 gives -90 too.
            double r = std::fmod(n, 360.0);
            if (r > 180)
                r -= 360;
            else if (r < -180)
                r += 360;
            clip->rotation = r;
        }
        Recompose(clip);
        break;
    case ppAlpha:
        if (finite())
            clip->cx.mul[3] = static_cast<float>(n / 100.0);
        break;
    case ppVisible:
        clip->visible = ToBoolean(value);
        break;
    case ppWidth:
    case ppHeight: {
        // Negative or non-finite sizes are ignored, and so is an empty clip, whose current size
        // gives no ratio.
        if (!finite() || n < 0)
            break;
        const QRectF b = m_host->Bounds(clip, clip->parent);
        const double current = property == ppWidth ? b.width() : b.height();
        if (current <= 0)
            break;
        CaptureTransform(clip);
        // The scale changes by the ratio of sizes: setting width 100 on a clip 50 wide doubles
        // xscale.
        if (property == ppWidth)
            clip->xscale *= n / current;
        else
            clip->yscale *= n / current;
        Recompose(clip);
        break;
    }
    case ppName:
        clip->name = ToString(value);
        // Renaming bumps the parent's childVersion so its name index is rebuilt on the next
        // lookup.
        if (clip->parent)
            ++clip->parent->childVersion;
        break;
    default:
        return false;
    }
    m_host->Invalidate();
    return true;
}

// Scripts tend to walk children in order, so the entry at the last hit and its neighbours are
// checked before the hash index. At hint 0, hint - 1 wraps to a huge value and fails the bound
// test.
ScriptObject* Interpreter::FindChild(ScriptObject* clipObj, std::int32_t key)
{
    const auto& names = clipObj->childNames;
    const std::size_t n = names.size();
    if (n == 0)
        return nullptr;
    // The hint and its neighbours first, then the index.
    const std::size_t hint = clipObj->childHint;
    for (const std::size_t at : {hint - 1, hint, hint + 1})
        if (at < n && names[at].key == key) {
            clipObj->childHint = static_cast<std::uint32_t>(at);
            return names[at].found;
        }
    const std::uint32_t* at = clipObj->childIndex.Find(key);
    if (!at)
        return nullptr;
    clipObj->childHint = *at;
    return names[*at].found;
}

// Lookup order: own properties, child clips by name, display properties, _root, then the prototype
// chain. found tells LookupScope whether the scope had the name, separately from the value, which
// may be the default.
ScriptValue Interpreter::GetClipMember(ScriptObject* clipObj, std::int32_t key, bool& found)
{
    found = true;
    if (const PropMap::Entry* e = clipObj->props.Find(key))
        return e->value;
    swf::DisplayObject* clip = clipObj->clip;
    if (clip) {
        // Rebuilds the child index only when the display changed.
        RefreshChildIndex(clipObj);
        if (!clipObj->childNames.empty())
            if (ScriptObject* child = FindChild(clipObj, key))
                return ScriptValue::Object(child);
        const int property = ClipPropertyIndex(key);
        if (property >= 0)
            return GetClipProperty(clip, property);
        if (key == atoms.root || (m_version < 7 && key == Key(atoms.root)))
            return ScriptValue::Object(ClipObject(clip->Root()));
    }
    for (ScriptObject* p = clipObj->proto; p; p = p->proto)
        if (const PropMap::Entry* e = p->props.Find(key))
            return e->value;
    found = false;
    return ScriptValue();
}

ScriptValue Interpreter::GetMember(ScriptValue object, std::int32_t atom)
{
    // Primitives borrow a prototype: strings use String.prototype, with length read directly, and
    // numbers and booleans use Object.prototype; undefined and null have no members.
    const std::int32_t key = Key(atom);
    ScriptObject* o = nullptr;
    switch (object.type) {
    case ValueType::Object:
        o = object.obj;
        break;
    case ValueType::String:
        if (key == atoms.length)
            return ScriptValue::Number(Str(object.str).size());
        o = m_stringProto;
        break;
    case ValueType::Number:
    case ValueType::Boolean:
        o = m_objectProto;
        break;
    default:
        return ScriptValue();
    }
    // __proto__ is answered before anything else, even on clips and arrays.
    if (key == atoms.proto)
        return ScriptValue::Object(o->proto);
    if (o->kind == ObjectKind::Clip) {
        bool found = false;
        return GetClipMember(o, key, found);
    }
    if (o->kind == ObjectKind::Array) {
        if (key == atoms.length)
            return ScriptValue::Number(static_cast<double>(o->elements.size()));
        bool isIndex = false;
        // Array indices are names that read as unsigned integers: "3" reads element 3, an index
        // past the end gives the default value, and other names fall through to properties.
        const uint index = Str(atom).toUInt(&isIndex);
        if (isIndex)
            return index < o->elements.size() ? o->elements[index] : ScriptValue();
    }
    // _global.flash is hidden before version 8, matching GetVariable.
    if (o == m_global && key == atoms.flash && m_version < 8)
        return ScriptValue();
    for (ScriptObject* p = o; p; p = p->proto)
        if (const PropMap::Entry* e = p->props.Find(key))
            return e->value;
    return ScriptValue();
}

void Interpreter::SetMember(ScriptValue object, std::int32_t atom, ScriptValue value)
{
    // Writes to primitives are dropped.
    if (object.type != ValueType::Object)
        return;
    ScriptObject* o = object.obj;
    const std::int32_t key = Key(atom);
    if (key == atoms.proto) {
        // __proto__ accepts only an object or null; any other value leaves the prototype as it
        // was.
        if (value.type == ValueType::Object || value.type == ValueType::Null)
            o->proto = value.type == ValueType::Object ? value.obj : nullptr;
        return;
    }
    // A clip's display property is set through SetClipProperty unless the object already has an
    // own property of that name; _parent cannot be set this way and becomes a plain property.
    if (o->kind == ObjectKind::Clip && o->clip && !o->props.Find(key)) {
        const int property = ClipPropertyIndex(key);
        if (property >= 0 && property != ppParent) {
            SetClipProperty(o->clip, property, value);
            return;
        }
    }
    if (o->kind == ObjectKind::Array) {
        if (key == atoms.length) {
            const double n = ToNumber(value);
            // Setting length resizes the elements, cutting or padding; values of 2^24 or more,
            // negatives and NaN are ignored.
            if (n >= 0 && n < (1 << 24))
                o->elements.resize(static_cast<std::size_t>(n));
            return;
        }
        bool isIndex = false;
        const uint index = Str(atom).toUInt(&isIndex);
        // An index up to 2^24 - 1 grows the array to fit: setting [5] on 2 elements gives 6.
        if (isIndex && index < (1u << 24)) {
            if (index >= o->elements.size())
                o->elements.resize(index + 1);
            o->elements[index] = value;
            return;
        }
    }
    o->props.Set(key, value);
}

// Returns whether the scope or its prototypes have the key, so a variable that holds the default
// value still ends the scope search.
bool Interpreter::LookupScope(ScriptObject* scope, std::int32_t key, ScriptValue& out)
{
    if (scope->kind == ObjectKind::Clip) {
        bool found = false;
        out = GetClipMember(scope, key, found);
        return found;
    }
    for (ScriptObject* p = scope; p; p = p->proto)
        if (const PropMap::Entry* e = p->props.Find(key)) {
            out = e->value;
            return true;
        }
    return false;
}

// Caches in kind: 1 for a path containing '.', '/' or ':', 2 for "_level" in any case followed by
// a non-negative integer, 0 otherwise; a negative kind means not yet classified. Example:
// "_level3" gives kind 2 and level 3, while "_level" alone gives 0.
void Interpreter::ClassifyName(AtomString& s)
{
    if (s.kind >= 0)
        return;
    const QString& t = s.text;
    int kind = 0;
    if (t.contains(QLatin1Char('.')) || t.contains(QLatin1Char('/')) || t.contains(QLatin1Char(':')))
        kind = 1;
    else if (t.startsWith(QLatin1String("_level"), Qt::CaseInsensitive) && t.size() > 6) {
        bool ok = false;
        const int level = t.mid(6).toInt(&ok);
        if (ok && level >= 0) {
            kind = 2;
            s.level = level;
        }
    }
    s.kind = static_cast<std::int8_t>(kind);
}

ScriptValue Interpreter::GetVariable(CallFrame& f, std::int32_t name)
{
    AtomString& s = m_strings[static_cast<std::size_t>(name)];
    ClassifyName(s);
    // Paths and levels are answered first: "_level1" gives level 1's clip, or the default value
    // when the host has none.
    if (s.kind == 1)
        return ResolvePath(f, Str(name));
    if (s.kind == 2) {
        swf::DisplayObject* level = m_host->Level(s.level);
        return level ? ScriptValue::Object(ClipObject(level)) : ScriptValue();
    }
    const std::int32_t key = Key(name);
    if (key == atoms.thisN || (m_version < 7 && key == Key(atoms.thisN)))
        return f.thisValue;
    if (key == Key(atoms.root)) {
        // _root is the root of the current target, or level 0 when there is no target.
        swf::DisplayObject* root = f.target ? f.target->Root() : m_host->Level(0);
        return root ? ScriptValue::Object(ClipObject(root)) : ScriptValue();
    }
    if (key == Key(atoms.global))
        return ScriptValue::Object(m_global);
    ScriptValue out;
    // Scopes are searched innermost first, then _global's own members come last.
    for (std::size_t i = f.scopes.size(); i-- > 0;)
        if (LookupScope(f.scopes[i], key, out))
            return out;
    if (key == atoms.flash && m_version < 8)
        return ScriptValue();
    if (LookupScope(m_global, key, out))
        return out;
    return ScriptValue();
}

// A name containing a path sets its last part on the object the rest names. A plain name goes to
// the innermost scope that has it, display properties counting as had, otherwise to the target
// clip's scope.
void Interpreter::SetVariable(CallFrame& f, std::int32_t name, ScriptValue value)
{
    const QString& text = Str(name);
    if (text.contains(QLatin1Char(':')) || text.contains(QLatin1Char('.')) || text.contains(QLatin1Char('/'))) {
        // "path:variable", "/path:variable" or "a.b.c": set the last name on what the rest
        // names.
        qsizetype split = text.lastIndexOf(QLatin1Char(':'));
        if (split < 0)
            split = text.lastIndexOf(QLatin1Char('.'));
        if (split < 0) {
            return;
        }
        const QString path = text.left(split);
        const QString member = text.mid(split + 1);
        ScriptValue holder;
        // Nothing before the separator, as in ":x", sets the name on the root.
        if (path.isEmpty())
            holder = ScriptValue::Object(ClipObject(f.target ? f.target->Root() : m_host->Level(0)));
        else
            holder = ResolvePath(f, path);
        SetMember(holder, Intern(member), value);
        return;
    }
    const std::int32_t key = Key(name);
    for (std::size_t i = f.scopes.size(); i-- > 0;) {
        ScriptObject* scope = f.scopes[i];
        bool has = scope->props.Find(key) != nullptr;
        if (!has && scope->kind == ObjectKind::Clip && scope->clip)
            has = ClipPropertyIndex(key) >= 0;
        if (has) {
            SetMember(ScriptValue::Object(scope), name, value);
            return;
        }
    }
    if (f.targetScope < f.scopes.size())
        SetMember(ScriptValue::Object(f.scopes[f.targetScope]), name, value);
}

// Three forms: "target:name" reads name on the target clip, a slash path returns the clip itself,
// and "a.b.c" reads a as a variable and each later part as a member, giving the default value once
// a step is not an object.
ScriptValue Interpreter::ResolvePath(CallFrame& f, const QString& path)
{
    if (path.isEmpty())
        return ScriptValue();
    const qsizetype colon = path.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        const QString target = path.left(colon);
        swf::DisplayObject* clip = target.isEmpty() ? f.target : ResolveTarget(f, target);
        if (!clip)
            return ScriptValue();
        return GetMember(ScriptValue::Object(ClipObject(clip)), Intern(path.mid(colon + 1)));
    }
    if (path.contains(QLatin1Char('/'))) {
        swf::DisplayObject* clip = ResolveTarget(f, path);
        return clip ? ScriptValue::Object(ClipObject(clip)) : ScriptValue();
    }
    const QStringList parts = path.split(QLatin1Char('.'));
    ScriptValue v = GetVariable(f, Intern(parts.first()));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (v.type != ValueType::Object)
            return ScriptValue();
        v = GetMember(v, Intern(parts[i]));
    }
    return v;
}

// Walks a slash or dot path from the current target; an empty path gives the base clip. A leading
// "/" starts at the root, ".." and _parent climb, _root jumps, this stays, and _levelN jumps to a
// level. Any part that finds no clip ends the walk with null.
swf::DisplayObject* Interpreter::ResolveTarget(CallFrame& f, const QString& path)
{
    swf::DisplayObject* clip = f.target ? f.target : m_host->Level(0);
    if (path.isEmpty() || !clip)
        return f.baseClip;
    QString p = path;
    QStringList parts;
    if (p.startsWith(QLatin1Char('/'))) {
        clip = clip->Root();
        // Empty parts are skipped, so "/a//b" equals "/a/b".
        parts = p.mid(1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    } else if (p.contains(QLatin1Char('/'))) {
        parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    } else {
        parts = p.split(QLatin1Char('.'), Qt::SkipEmptyParts);
        if (!parts.isEmpty()) {
            // The first name may also be a variable holding a clip.
            const ScriptValue first = GetVariable(f, Intern(parts.first()));
            if (first.type == ValueType::Object && first.obj->kind == ObjectKind::Clip && first.obj->clip) {
                clip = first.obj->clip;
                parts.removeFirst();
            }
        }
    }
    for (const QString& part : parts) {
        if (!clip)
            return nullptr;
        if (part == QLatin1String(".."))
            clip = clip->parent;
        else if (part == QLatin1String("_parent"))
            clip = clip->parent;
        else if (part == QLatin1String("_root"))
            clip = clip->Root();
        else if (part == QLatin1String("this"))
            continue;
        else if (part.startsWith(QLatin1String("_level"))) {
            bool ok = false;
            const int level = part.mid(6).toInt(&ok);
            clip = ok ? m_host->Level(level) : nullptr;
        } else {
            ScriptObject* obj = ClipObject(clip);
            bool found = false;
            const ScriptValue child = GetClipMember(obj, Key(Intern(part)), found);
            (void)found;
            // A member that is not a clip object ends the walk with null.
            clip = child.type == ValueType::Object && child.obj->kind == ObjectKind::Clip ? child.obj->clip : nullptr;
        }
    }
    return clip;
}

// Pushes a null marker, then the names to enumerate above it: child clips first, then array
// indices as strings, then properties without flag bit 1 along the prototype chain. A full stack
// sets the abort flag and drops the rest.
ScriptValue* Interpreter::Enumerate(ScriptValue object, ScriptValue* sp)
{
    auto push = [&](ScriptValue v) {
        if (sp < m_stackEnd)
            *sp++ = v;
        else
            m_aborted = true;
    };
    push(ScriptValue::Null());
    if (object.type != ValueType::Object)
        return sp;
    ScriptObject* o = object.obj;
    if (o->kind == ObjectKind::Clip && o->clip) {
        RefreshChildIndex(o);
        for (const ScriptObject::ChildName& c : o->childNames)
            push(ScriptValue::Atom(c.atom));
    }
    if (o->kind == ObjectKind::Array)
        for (std::size_t i = 0; i < o->elements.size(); ++i)
            push(String(QString::number(i)));
    for (ScriptObject* p = o; p; p = p->proto)
        for (const PropMap::Entry& e : p->props.Entries())
            if (!(e.flags & 1))
                push(ScriptValue::Atom(e.key));
    return sp;
}

// ---------------------------------------------------------------------------------------
// Calls

ScriptValue Interpreter::Call(ScriptValue function, ScriptValue thisValue, std::span<const ScriptValue> args)
{
    // Non-functions give the default value; natives run directly and script functions through
    // CallScript.
    if (function.type != ValueType::Object || function.obj->kind != ObjectKind::Function)
        return ScriptValue();
    ScriptObject* fn = function.obj;
    if (fn->native)
        return fn->native(*this, thisValue, args);
    return CallScript(fn, thisValue, args);
}

// Builds a fresh frame from the function's saved scope chain, a new activation object for its
// locals, its base clip as target and its constant pool. Passing the depth limit logs an error,
// aborts the whole run and gives the default value. The result counts only when Return ran.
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
    // targetScope goes to the innermost clip in the saved chain; with none it stays past the end,
    // and SetVariable then has no target scope to fall back on.
    f.targetScope = f.scopes.size();
    for (std::size_t i = 0; i < f.scopes.size(); ++i)
        if (f.scopes[i]->kind == ObjectKind::Clip)
            f.targetScope = i;
    ScriptObject* activation = NewObject(nullptr);
    activation->kind = ObjectKind::Activation;
    // An activation has no prototype, so lookups there see only real locals.
    activation->proto = nullptr;
    f.scopes.push_back(activation);
    f.activation = activation;
    f.thisValue = thisValue;
    f.baseClip = f.target = fn->baseClip;
    f.pool = fn->pool;
    f.callee = fn;
    if (def.v2) {
        // At least one register, so register 0 exists even when the count is 0.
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
            // super is the constructor found on the prototype's prototype, or the default value.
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
            // A parameter register beyond the count drops that argument.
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

// Makes an object whose prototype is ctor.prototype, or Object.prototype, records the constructor
// under a hidden name and calls ctor with the object as this. A native constructor's returned
// object replaces the new one; a script constructor's return value is ignored. A non-function
// gives a plain object.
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
    // Only the outermost run collects and resets the budget; nested runs share the outer run's
    // operation count and abort flag.
    const bool topLevel = m_depth == 0;
    if (topLevel) {
        Collect();
        m_operations = 0;
        m_aborted = false;
    }
    // The version follows the clip's movie and stays set after the run.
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

// Sets the version from the clip's movie as a side effect, since member lookups depend on it. A
// clip that never got a script object has no handler.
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
    const bool topLevel = m_depth == 0;
    if (topLevel) {
        Collect();
        m_operations = 0;
        m_aborted = false;
    }
    // The handler is fetched again after the possible collection.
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
    const bool topLevel = m_depth == 0;
    if (topLevel) {
        // A host may call many times between two frames or events (a page asks for the
        // clip under the pointer on every move): each call's garbage goes here.
        Collect(args);
        m_operations = 0;
        m_aborted = false;
    }
    // For a script function the version follows the movie of the clip it was defined in.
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

// Empties the stack, so a run that aborted in the middle of an expression leaves nothing for the
// next.
void Interpreter::AfterTopLevel()
{
    m_sp = m_stackMem.get();
    m_aborted = false;
}

// ---------------------------------------------------------------------------------------
// The loop

ScriptValue Interpreter::Execute(const std::shared_ptr<const Bytecode>& codeRef, std::uint32_t begin, std::uint32_t end, CallFrame& f)
{
    // Runs operations [begin, end) of code in frame f and returns the Return value, or the default
    // value. Try and with bodies call it recursively on the same frame; each invocation's stack
    // starts at m_sp.
    const Bytecode& code = *codeRef;
    const Op* ops = code.ops.data();
    const PushItem* const pushes = code.pushes.data();
    // This frame's values live from `base` up; `sp` is the top. Before anything that may
    // run other scripts the top goes back to m_sp, and comes from it afterwards.
    ScriptValue* const base = m_sp;
    ScriptValue* sp = base;
    std::uint32_t pc = begin;
    ScriptValue result;
    // Before version 5 comparisons and logic push 1 or 0 instead of booleans (KV_PUSH_BOOL).
    const bool legacy = m_version < 5;

// Popping below this invocation's base gives the default value and leaves the caller's values
// alone.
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
// Out before anything that may run scripts, in afterwards: a callee starts its own base at m_sp
// and restores it on return.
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
    // Timeline operations act on the target set by SetTarget, or on the base clip.
    auto targetClip = [&]() { return f.target ? f.target : f.baseClip; };
    // A null clip resets the target to the base clip; the target's scope slot is replaced so names
    // resolve in the new target.
    auto setTarget = [&](swf::DisplayObject* clip) {
        f.target = clip ? clip : f.baseClip;
        if (f.targetScope < f.scopes.size() && f.target)
            f.scopes[f.targetScope] = ClipObject(f.target);
    };
    // A string names a clip by path.
    auto clipOf = [&](ScriptValue v) -> swf::DisplayObject* {
        if (v.type == ValueType::Object && v.obj->kind == ObjectKind::Clip)
            return v.obj->clip;
        if (v.type == ValueType::String)
            return ResolveTarget(f, Str(v.str));
        return nullptr;
    };
    // Non-string names are interned from their string form: 3 becomes the atom for "3".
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
    // The label table and kHotCodes must keep the same length and order.
    static_assert(std::size(kvLabels) == kHotCount);
// Codes not in the table map to slot 0, the switch.
#define KV_DISPATCH() goto* kvLabels[kHotIndex[opp->code]]
    // Straight on to the next operation when nothing stops the script here.
#define KV_FAST_NEXT()                                                                                                 \
    if (pc - begin < span && !m_aborted && ++operations <= kMaxOperationsPerRun) {                                     \
        opp = &ops[pc++];                                                                                              \
        KV_DISPATCH();                                                                                                 \
    } else                                                                                                             \
        break
#define KV_LABEL(name) kv_##name:
#else
// Without computed goto the fast path returns to the loop head, which applies the same limits.
#define KV_FAST_NEXT() break
#define KV_LABEL(name)
#endif
    // The operation at hand.
#define op (*opp)
    const Op* opp = nullptr;
    for (;;) {
        // pc - begin wraps for a pc below begin, so one test covers both ends: begin 10 and pc 9
        // give a huge value.
        if (pc - begin >= span || m_aborted)
            break;
        // A runaway script stops after kMaxOperationsPerRun operations in one top-level run,
        // nested calls included.
        if (++operations > kMaxOperationsPerRun) {
            Error(QStringLiteral("A script in this movie is causing the player to run slowly; it was stopped"));
            m_aborted = true;
            break;
        }
        opp = &ops[pc++];
    // fuPushThen jumps back here to run its successor without a second limit check.
    dispatch:
#if KV_THREADED
        KV_DISPATCH();
    kv_switch:
#endif
        switch (op.code) {
        // Stores the top into the register, pops it and skips the Pop that follows; with an empty
        // stack the register gets the default value.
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
            // Not then If: a true value skips the If (pc + 1), a false one takes the If's target.
            pc = Truthy(v) ? pc + 1 : static_cast<std::uint32_t>(op.c);
            KV_FAST_NEXT();
        }
        case fuPushEqualsIf: {
            KV_LABEL(fuPushEqualsIf)
            ScriptValue b;
            // A one-item push needs no stack slot: the item is read straight into b. More items
            // are pushed and the last popped, leaving the others below.
            if (op.b == 1 && sp < m_stackEnd) {
                KV_ITEM_VALUE(b, pushes[op.a]);
            } else {
                KV_DO_PUSH(op);
                b = KV_POP();
            }
            const ScriptValue a = KV_POP();
            bool equal;
            // Fast cases first: two strings compare by atom, and a type at or below Null in the
            // enum's order equals only another such type.
            if (a.type == b.type && a.type == ValueType::String)
                equal = a.str == b.str;
            else if (a.type <= ValueType::Null || b.type <= ValueType::Null)
                equal = a.type <= ValueType::Null && b.type <= ValueType::Null;
            else
                equal = Equals(a, b);
            const bool jump = op.negate ? !equal : equal;
            // Falling through skips Equals2 and If (2), or Equals2, Not and If (3).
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
            // The fused successor counts as an operation too, keeping the budget equal to the
            // unfused code's.
            ++operations;
            pc += 1;
            ScriptValue fetched;
            if (op.code == fuPushGetVariable) {
                // A positive c is a literal "_levelN" name decoded in advance: level c - 1 is
                // fetched without looking at the name.
                if (op.c > 0) {
                    swf::DisplayObject* level = m_host->Level(op.c - 1);
                    if (level)
                        fetched = ScriptValue::Object(level->scriptObject ? static_cast<ScriptObject*>(level->scriptObject)
                                                                     : ClipObject(level));
                } else {
                    fetched = GetVariable(f, atomOf(x));
                }
            } else if (op.code == fuPushGetMember) {
                // GetMember pops the object that lay below the pushed name.
                const ScriptValue obj = KV_POP();
                fetched = GetMember(obj, atomOf(x));
            } else {
                fetched = Typeof(x);
            }
            if (op.storeRegister) {
                // StoreRegister r; Pop follow: the value goes to the register alone.
                if (op.storeRegister - 1u < f.registerCount)
                    f.registers[op.storeRegister - 1u] = fetched;
                // The skipped StoreRegister and Pop count as two more operations and two more
                // positions.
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
            // n is the argument count. Example: b 5 gives n 2, the name at items[4], the object at
            // items[3], the count at items[2] and arguments at items[0] and items[1].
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
            // An empty or missing name calls obj itself, with no this.
            const bool unnamed = name.type == ValueType::Undefined || (name.type == ValueType::String && name.str == atoms.empty);
            const ScriptValue fn = unnamed ? obj : GetMember(obj, atomOf(name));
            ScriptValue r;
            if (fn.type == ValueType::Object && fn.obj->kind == ObjectKind::Function) {
                KV_SYNC_OUT();
                const ScriptValue self = unnamed ? ScriptValue() : obj;
                r = fn.obj->native ? fn.obj->native(*this, self, callArgs) : CallScript(fn.obj, self, callArgs);
                KV_SYNC_IN();
            }
            // The arguments are dropped before the result takes their place.
            sp -= n;
            KV_PUSH(r);
            KV_FAST_NEXT();
        }
        case fuPushThen:
            KV_LABEL(fuPushThen)
            KV_DO_PUSH(op);
            // A push that ends the range stops here instead of reading past it.
            if (pc >= end)
                break;
            opp = &ops[pc++];
            ++operations;
            goto dispatch;
        case opEnd:
            // End finishes this range; in a function body it ends the call without a return value.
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
                // Before version 5, division by zero pushes the text "#ERROR#" instead of an
                // infinity.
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
            // These older comparisons convert both sides to numbers first.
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
            // The length in UTF-16 units; the multibyte forms share this handler.
            KV_PUSH(ScriptValue::Number(ToString(KV_POP()).size()));
            break;
        case opStringExtract:
        case opMBStringExtract: {
            const std::int32_t count = ToInt32(KV_POP());
            const std::int32_t index = ToInt32(KV_POP());
            const QString s = ToString(KV_POP());
            // The index counts from 1, and 0 or below starts at the first character; a negative
            // count takes the rest. Example: "hello", 2, 3 gives "ell".
            const qsizetype from = std::max<qsizetype>(0, index - 1);
            KV_PUSH(String(count < 0 ? s.mid(from) : s.mid(from, count)));
            break;
        }
        case opStringAdd: {
            const QString b = ToString(KV_POP());
            const QString a = ToString(KV_POP());
            KV_PUSH(String(a + b));
            break;
        }
        case opPop:
            KV_LABEL(opPop)
            KV_POP();
            KV_FAST_NEXT();
        case opToInteger: {
            const double d = ToNumber(KV_POP());
            // Truncates toward zero; NaN gives 0 and the infinities stay.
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
            // SetTarget resolves its name again each time it runs.
            setTarget(ResolveTarget(f, Str(code.atoms[op.a])));
            break;
        case opSetTarget2:
            setTarget(clipOf(KV_POP()));
            break;
        case opGetProperty: {
            const int index = ToInt32(KV_POP());
            const ScriptValue t = KV_POP();
            // An empty target string means the current target.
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
            // The three operands are popped and discarded, and no clip is made.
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
            // Traces share the 1000-line log with errors and also go to the host.
            if (m_log.size() >= 1000)
                m_log.removeFirst();
            m_log.append(text);
            m_host->Trace(text);
            break;
        }
        case opStartDrag: {
            // Two operands and a flag are popped, plus four rectangle values when the flag is
            // true; nothing is dragged.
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
            // Nothing catches: a throw logs and aborts the whole run.
            Error(QStringLiteral("uncaught exception: ") + ToString(KV_POP()));
            m_aborted = true;
            break;
        case opCastOp: {
            const ScriptValue obj = KV_POP();
            const ScriptValue ctor = KV_POP();
            bool is = false;
            // obj is pushed back when ctor.prototype is on its prototype chain, else null.
            if (obj.type == ValueType::Object) {
                const ScriptValue proto = GetMember(ctor, atoms.prototype);
                for (ScriptObject* p = obj.obj->proto; p && !is; p = p->proto)
                    is = proto.type == ValueType::Object && p == proto.obj;
            }
            KV_PUSH(is ? obj : ScriptValue::Null());
            break;
        }
        case opImplementsOp: {
            // The interface list is popped and ignored.
            KV_POP();
            KV_TAKE_ARGS(n);
            sp -= n;
            break;
        }
        case opRandomNumber: {
            const std::int32_t max = ToInt32(KV_POP());
            // bounded gives 0..max-1; a max of 0 or below gives 0.
            KV_PUSH(ScriptValue::Number(max > 0 ? QRandomGenerator::global()->bounded(max) : 0));
            break;
        }
        case opCharToAscii:
        case opMBCharToAscii: {
            const QString s = ToString(KV_POP());
            // The first UTF-16 unit; empty text gives 0.
            KV_PUSH(ScriptValue::Number(s.isEmpty() ? 0 : s.at(0).unicode()));
            break;
        }
        case opAsciiToChar:
        case opMBAsciiToChar: {
            const std::int32_t c = ToInt32(KV_POP());
            // Only the low 16 bits of the code are kept; 0 and below give empty text.
            KV_PUSH(String(c > 0 ? QString(QChar(static_cast<char16_t>(c))) : QString()));
            break;
        }
        case opGetTime: {
            // This clock starts on first use, apart from getTimer's, so GetTime counts from the
            // first time it runs.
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
            // Deletes from the innermost scope that has the name, and stops there.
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
            // Locals go to the activation in a function, else to the target clip's scope, else to
            // _global.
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
            // The called function gets the target clip as this.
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
            // Return leaves at once, skipping the loop's checks; an empty stack returns the
            // default value.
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
            // After KV_TAKE_ARGS reversed them, element 0 is the value that was pushed last.
            ScriptObject* array = NewArray(std::vector<ScriptValue>(sp - n, sp));
            sp -= n;
            KV_PUSH(ScriptValue::Object(array));
            break;
        }
        case opInitObject: {
            const double n = ToNumber(KV_POP());
            std::size_t count = n > 0 && std::isfinite(n) ? static_cast<std::size_t>(n) : 0;
            // At most half the stack is taken, as each property needs a name and a value. Pairs
            // pop value first, from the last pushed, so with a repeated name the first pair pushed
            // is set last and kept.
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
            // A live clip gives its dot path; anything else gives the default value.
            if (v.type == ValueType::Object && v.obj->kind == ObjectKind::Clip && v.obj->clip)
                KV_PUSH(String(TargetPath(v.obj->clip, false)));
            else
                KV_PUSH(ScriptValue());
            break;
        }
        case opEnumerate: {
            const ScriptValue name = KV_POP();
            // Enumerate reaches the object through a variable name; Enumerate2 takes it from the
            // stack.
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
            // Two numbers add directly, without ToPrimitive.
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
            // Greater swaps the operands of LessThan, and NaN gives false instead of undefined.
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
            // Duplicating an empty frame stack pushes the default value.
            const ScriptValue v = sp > base ? sp[-1] : ScriptValue();
            KV_PUSH(v);
            break;
        }
        case opStackSwap: {
            // a is the top; pushing it first leaves b on top.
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
            // NewMethod constructs whatever fn is, so a non-function gives a plain object;
            // CallMethod on a non-function pushes the default value.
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
                for (ScriptObject* p = obj.obj->proto; p && !is; p = p->proto)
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
                // Shift counts use their low 5 bits, so 33 shifts by 1. The left shift works
                // unsigned and reads back as signed.
                r = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << (b & 31));
                break;
            case opBitRShift:
                r = a >> (b & 31);
                break;
            default:
                // The unsigned right shift gives 0..2^32-1: -1 shifted by 0 gives 4294967295.
                r = static_cast<std::uint32_t>(a) >> (b & 31);
                break;
            }
            KV_PUSH(ScriptValue::Number(r));
            break;
        }
        case opExtends: {
            const ScriptValue superClass = KV_POP();
            const ScriptValue subClass = KV_POP();
            // Gives subClass a new prototype object chained to superClass.prototype, with a hidden
            // constructor link to superClass.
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
            // The pool applies to the rest of this run and to functions defined after it, which
            // capture it.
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
            // Each time the definition runs it makes a new function object capturing the current
            // scopes, pool and base clip. codeRef shares the decoded code, which keeps it alive
            // after the cache is cleared.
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
            // The prototype and its constructor link carry flag 1, which keeps them out of
            // enumeration.
            fn->props.Set(Key(atoms.prototype), ScriptValue::Object(proto), 1);
            if (def.name >= 0) {
                ScriptObject* holder = f.activation ? f.activation
                                               : (f.targetScope < f.scopes.size() ? f.scopes[f.targetScope] : m_global);
                holder->props.Set(Key(def.name), ScriptValue::Object(fn));
            } else {
                KV_PUSH(ScriptValue::Object(fn));
            }
            // Execution continues after the body, which runs only when the function is called.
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
            // The try body runs as a nested range on the same frame; a return or an abort there
            // ends this range as well.
            const ScriptValue r = Execute(codeRef, pc, tryEnd, f);
            if (f.returned || m_aborted) {
                result = r;
                goto finished;
            }
            // Flag bit value 2 marks a finally block, run after a try body that ended normally; pc
            // then moves past it, so the catch block never runs.
            if (op.a & 2) {
                const ScriptValue fr = Execute(codeRef, catchEnd, finallyEnd, f);
                if (f.returned) {
                    result = fr;
                    goto finished;
                }
            }
            // The nested runs set m_sp back to where they started, so values they left on the
            // stack are dropped.
            KV_SYNC_IN();
            pc = finallyEnd;
            break;
        }
        case opWith: {
            const ScriptValue obj = KV_POP();
            const auto bodyEnd = static_cast<std::uint32_t>(op.b);
            // A non-object skips the body.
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
            // exitPc is where the body stopped, normally bodyEnd; a branch out of the body's range
            // continues from its target.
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
            // A clip target becomes its dot path.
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
            // A string may name a clip first, as in "/a:5"; numeric text goes to that frame plus
            // the bias in op.c, other text to a label. Example: "/a:5" with bias 0 goes to frame 5
            // of /a.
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
    // exitPc lets With resume where the body stopped; m_sp returns to this invocation's base,
    // dropping anything left on the stack.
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

// ---------------------------------------------------------------------------------------
// Collection

void Interpreter::Collect(std::span<const ScriptValue> roots)
{
    // Collects only when objects or live atoms have doubled past their last count plus a margin,
    // and only at depth 0, where every value in flight is on the stack or among roots. Example:
    // 1000 objects after the last collection make it due above 6096.
    const bool due = m_objects.size() > m_objectsAtLastCollect * 2 + 4096 ||
                     m_strings.size() - m_freeAtoms.size() > m_stringsAtLastCollect * 2 + 8192;
    if (!due || m_depth != 0)
        return;
    for (auto& o : m_objects)
        o->marked = false;
    for (AtomString& s : m_strings)
        s.marked = false;
    std::vector<ScriptObject*> work;
    // A reached atom keeps its folded atom too, since FoldedKey would reuse it.
    auto markAtom = [&](std::int32_t a) {
        if (a < 0 || static_cast<std::size_t>(a) >= m_strings.size())
            return;
        m_strings[static_cast<std::size_t>(a)].marked = true;
        const std::int32_t folded = m_strings[static_cast<std::size_t>(a)].folded;
        if (folded >= 0)
            m_strings[static_cast<std::size_t>(folded)].marked = true;
    };
    // Each object goes on the work list once, when first marked.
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
    // Every mapped clip object is a root, so a clip's script properties live as long as its
    // display object.
    for (auto& [clip, obj] : m_clipObjects)
        markObject(obj);
    for (const Callback& cb : m_callbacks) {
        markValue(cb.thisValue);
        markValue(cb.function);
    }
    // Values below m_sp are in flight in the running frames.
    for (const ScriptValue* v = m_stackMem.get(); v < m_sp; ++v)
        markValue(*v);
    for (const ScriptValue& v : roots)
        markValue(v);
    while (!work.empty()) {
        ScriptObject* o = work.back();
        work.pop_back();
        markObject(o->proto);
        for (const PropMap::Entry& e : o->props.Entries()) {
            // Property keys are atoms too.
            markAtom(e.key);
            markValue(e.value);
        }
        for (const ScriptValue& v : o->elements)
            markValue(v);
        // Functions keep their captured scope chains alive.
        for (ScriptObject* s : o->scopeChain)
            markObject(s);
        for (const ScriptObject::ChildName& c : o->childNames)
            markAtom(c.atom);
    }
    // Raw pointers to erased objects must not be used after this.
    std::erase_if(m_objects, [](const std::unique_ptr<ScriptObject>& o) { return !o->marked; });
    for (std::size_t i = 0; i < m_strings.size(); ++i) {
        AtomString& s = m_strings[i];
        // Pinned and reached atoms stay; a slot already free, with null text and folded -2, is not
        // freed again.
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
    m_objectsAtLastCollect = m_objects.size();
    // The baselines for the next growth test are the survivors.
    m_stringsAtLastCollect = m_strings.size() - m_freeAtoms.size();
}

// ---------------------------------------------------------------------------------------
// Built-in objects

struct Builtins {
    static ScriptValue Arg(std::span<const ScriptValue> args, std::size_t i) { return i < args.size() ? args[i] : ScriptValue(); }
    static double Num(Interpreter& vm, std::span<const ScriptValue> args, std::size_t i) { return vm.ToNumber(Arg(args, i)); }

    // Gives null for a non-clip this and for a detached clip.
    static swf::DisplayObject* ThisClip(ScriptValue thisValue)
    {
        if (thisValue.type == ValueType::Object && thisValue.obj->kind == ObjectKind::Clip)
            return thisValue.obj->clip;
        return nullptr;
    }

    // Math
    static ScriptValue MathAbs(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a) { return ScriptValue::Number(std::abs(Num(vm, a, 0))); }
    static ScriptValue MathRound(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a)
    {
        // Halves round up: 2.5 gives 3 and -2.5 gives -2.
        return ScriptValue::Number(std::floor(Num(vm, a, 0) + 0.5));
    }
    static ScriptValue MathFloor(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a) { return ScriptValue::Number(std::floor(Num(vm, a, 0))); }
    static ScriptValue MathCeil(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a) { return ScriptValue::Number(std::ceil(Num(vm, a, 0))); }
    static ScriptValue MathSqrt(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a) { return ScriptValue::Number(std::sqrt(Num(vm, a, 0))); }
    static ScriptValue MathSin(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a) { return ScriptValue::Number(std::sin(Num(vm, a, 0))); }
    static ScriptValue MathCos(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a) { return ScriptValue::Number(std::cos(Num(vm, a, 0))); }
    static ScriptValue MathTan(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a) { return ScriptValue::Number(std::tan(Num(vm, a, 0))); }
    static ScriptValue MathAtan(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a) { return ScriptValue::Number(std::atan(Num(vm, a, 0))); }
    static ScriptValue MathAsin(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a) { return ScriptValue::Number(std::asin(Num(vm, a, 0))); }
    static ScriptValue MathAcos(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a) { return ScriptValue::Number(std::acos(Num(vm, a, 0))); }
    static ScriptValue MathExp(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a) { return ScriptValue::Number(std::exp(Num(vm, a, 0))); }
    static ScriptValue MathLog(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a) { return ScriptValue::Number(std::log(Num(vm, a, 0))); }
    static ScriptValue MathAtan2(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a)
    {
        return ScriptValue::Number(std::atan2(Num(vm, a, 0), Num(vm, a, 1)));
    }
    static ScriptValue MathPow(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a)
    {
        return ScriptValue::Number(std::pow(Num(vm, a, 0), Num(vm, a, 1)));
    }
    static ScriptValue MathMin(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a)
    {
        // Only the first two arguments count; no arguments give +Infinity, and one argument
        // compares with itself.
        if (a.empty())
            return ScriptValue::Number(std::numeric_limits<double>::infinity());
        const double x = Num(vm, a, 0), y = a.size() > 1 ? Num(vm, a, 1) : x;
        return ScriptValue::Number(std::isnan(x) || std::isnan(y) ? std::nan("") : std::min(x, y));
    }
    static ScriptValue MathMax(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a)
    {
        // Mirrors MathMin: no arguments give -Infinity, and NaN in either of the first two gives
        // NaN.
        if (a.empty())
            return ScriptValue::Number(-std::numeric_limits<double>::infinity());
        const double x = Num(vm, a, 0), y = a.size() > 1 ? Num(vm, a, 1) : x;
        return ScriptValue::Number(std::isnan(x) || std::isnan(y) ? std::nan("") : std::max(x, y));
    }
    static ScriptValue MathRandom(Interpreter&, ScriptValue, std::span<const ScriptValue>)
    {
        return ScriptValue::Number(QRandomGenerator::global()->generateDouble());
    }

    // Global functions
    static ScriptValue ToStringFn(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a) { return vm.String(vm.ToString(Arg(a, 0))); }
    static ScriptValue ToNumberFn(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a) { return ScriptValue::Number(vm.ToNumber(Arg(a, 0))); }
    static ScriptValue ToBooleanFn(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a) { return ScriptValue::Bool(vm.ToBoolean(Arg(a, 0))); }
    static ScriptValue IsNaN(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a) { return ScriptValue::Bool(std::isnan(Num(vm, a, 0))); }
    static ScriptValue IsFinite(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a) { return ScriptValue::Bool(std::isfinite(Num(vm, a, 0))); }
    // Reads leading digits in the radix and stops at the first that does not fit: "12px" gives 12.
    // A 0x prefix sets radix 16 when no radix is given or it is 16, so "-0x1A" gives -26. No
    // digits, or a radix outside 2..36, give NaN.
    static ScriptValue ParseInt(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a)
    {
        QString s = vm.ToString(Arg(a, 0)).trimmed();
        int radix = a.size() > 1 ? vm.ToInt32(a[1]) : 10;
        bool negative = false;
        if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
            negative = s[0] == QLatin1Char('-');
            s.remove(0, 1);
        }
        if ((a.size() < 2 || radix == 16) && (s.startsWith(QLatin1String("0x")) || s.startsWith(QLatin1String("0X")))) {
            s.remove(0, 2);
            radix = 16;
        }
        if (radix < 2 || radix > 36)
            return ScriptValue::Number(std::nan(""));
        double v = 0;
        int digits = 0;
        for (QChar c : s) {
            // Letters count from 10 in either case; any other character is 99, above every radix.
            int d = c.isDigit() ? c.digitValue() : (c.toLower().unicode() >= 'a' && c.toLower().unicode() <= 'z' ? c.toLower().unicode() - 'a' + 10 : 99);
            if (d >= radix)
                break;
            v = v * radix + d;
            ++digits;
        }
        if (digits == 0)
            return ScriptValue::Number(std::nan(""));
        return ScriptValue::Number(negative ? -v : v);
    }
    static ScriptValue ParseFloat(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a)
    {
        // strtod takes the longest readable prefix: "3.5em" gives 3.5, and nothing readable gives
        // NaN.
        const QByteArray s = vm.ToString(Arg(a, 0)).trimmed().toLatin1();
        char* end = nullptr;
        const double v = std::strtod(s.constData(), &end);
        return ScriptValue::Number(end == s.constData() ? std::nan("") : v);
    }
    static ScriptValue GetTimer(Interpreter&, ScriptValue, std::span<const ScriptValue>)
    {
        // A clock separate from GetTime's, started on the first call.
        static QElapsedTimer clock = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return ScriptValue::Number(static_cast<double>(clock.elapsed()));
    }
    // Returns the default value and does nothing; several names below are bound to it.
    static ScriptValue Nothing(Interpreter&, ScriptValue, std::span<const ScriptValue>) { return ScriptValue(); }

    // Object and Array
    static ScriptValue ObjectCtor(Interpreter& vm, ScriptValue thisValue, std::span<const ScriptValue> a)
    {
        // An object argument is returned as it is; under Construct this is the new object;
        // otherwise a fresh object is made.
        if (!a.empty() && a[0].type == ValueType::Object)
            return a[0];
        if (thisValue.type == ValueType::Object)
            return thisValue;
        return ScriptValue::Object(vm.NewObject());
    }
    static ScriptValue ObjectToString(Interpreter& vm, ScriptValue thisValue, std::span<const ScriptValue>)
    {
        return vm.String(vm.ToString(thisValue));
    }
    static ScriptValue ObjectValueOf(Interpreter&, ScriptValue thisValue, std::span<const ScriptValue>) { return thisValue; }
    static ScriptValue HasOwnProperty(Interpreter& vm, ScriptValue thisValue, std::span<const ScriptValue> a)
    {
        if (thisValue.type != ValueType::Object)
            return ScriptValue::Bool(false);
        // Checks own properties only, whatever their flags; child clips and display properties are
        // not stored there and report false.
        return ScriptValue::Bool(thisValue.obj->props.Find(vm.Key(vm.Intern(vm.ToString(Arg(a, 0))))) != nullptr);
    }
    static ScriptValue ArrayCtor(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a)
    {
        // A single number is a length, below 2^24, else an empty array; anything else lists the
        // elements: Array(3) has three default elements, Array("3") one string.
        if (a.size() == 1 && a[0].type == ValueType::Number) {
            const double n = a[0].num;
            return ScriptValue::Object(vm.NewArray(std::vector<ScriptValue>(n >= 0 && n < (1 << 24) ? static_cast<std::size_t>(n) : 0)));
        }
        return ScriptValue::Object(vm.NewArray(std::vector<ScriptValue>(a.begin(), a.end())));
    }
    static ScriptObject* ThisArray(ScriptValue thisValue)
    {
        return thisValue.type == ValueType::Object && thisValue.obj->kind == ObjectKind::Array ? thisValue.obj : nullptr;
    }
    static ScriptValue ArrayPush(Interpreter&, ScriptValue thisValue, std::span<const ScriptValue> a)
    {
        ScriptObject* arr = ThisArray(thisValue);
        if (!arr)
            return ScriptValue();
        arr->elements.insert(arr->elements.end(), a.begin(), a.end());
        return ScriptValue::Number(static_cast<double>(arr->elements.size()));
    }
    static ScriptValue ArrayPop(Interpreter&, ScriptValue thisValue, std::span<const ScriptValue>)
    {
        ScriptObject* arr = ThisArray(thisValue);
        if (!arr || arr->elements.empty())
            return ScriptValue();
        const ScriptValue v = arr->elements.back();
        arr->elements.pop_back();
        return v;
    }
    static ScriptValue ArrayShift(Interpreter&, ScriptValue thisValue, std::span<const ScriptValue>)
    {
        ScriptObject* arr = ThisArray(thisValue);
        if (!arr || arr->elements.empty())
            return ScriptValue();
        const ScriptValue v = arr->elements.front();
        arr->elements.erase(arr->elements.begin());
        return v;
    }
    static ScriptValue ArrayUnshift(Interpreter&, ScriptValue thisValue, std::span<const ScriptValue> a)
    {
        ScriptObject* arr = ThisArray(thisValue);
        if (!arr)
            return ScriptValue();
        arr->elements.insert(arr->elements.begin(), a.begin(), a.end());
        return ScriptValue::Number(static_cast<double>(arr->elements.size()));
    }
    static ScriptValue ArrayJoin(Interpreter& vm, ScriptValue thisValue, std::span<const ScriptValue> a)
    {
        ScriptObject* arr = ThisArray(thisValue);
        if (!arr)
            return ScriptValue();
        // A missing or undefined separator is ",".
        const QString sep = a.empty() || a[0].IsUndefined() ? QStringLiteral(",") : vm.ToString(a[0]);
        QStringList parts;
        for (const ScriptValue& e : arr->elements)
            parts.append(e.type == ValueType::Undefined || e.type == ValueType::Null ? QString() : vm.ToString(e));
        return vm.String(parts.join(sep));
    }
    static ScriptValue ArrayReverse(Interpreter&, ScriptValue thisValue, std::span<const ScriptValue>)
    {
        if (ScriptObject* arr = ThisArray(thisValue))
            std::reverse(arr->elements.begin(), arr->elements.end());
        return thisValue;
    }
    static ScriptValue ArraySlice(Interpreter& vm, ScriptValue thisValue, std::span<const ScriptValue> a)
    {
        ScriptObject* arr = ThisArray(thisValue);
        if (!arr)
            return ScriptValue();
        const auto n = static_cast<std::int64_t>(arr->elements.size());
        // Negative indices count from the end and both ends are clamped to 0..n: slice(-2) of 5
        // elements takes elements 3 and 4.
        auto clampIndex = [n](double i) {
            if (std::isnan(i))
                return std::int64_t{0};
            const auto k = static_cast<std::int64_t>(std::clamp(i < 0 ? n + i : i, 0.0, static_cast<double>(n)));
            return k;
        };
        const std::int64_t from = clampIndex(a.empty() ? 0 : vm.ToNumber(a[0]));
        const std::int64_t to = clampIndex(a.size() < 2 ? static_cast<double>(n) : vm.ToNumber(a[1]));
        std::vector<ScriptValue> out;
        for (std::int64_t i = from; i < to; ++i)
            out.push_back(arr->elements[static_cast<std::size_t>(i)]);
        return ScriptValue::Object(vm.NewArray(std::move(out)));
    }
    static ScriptValue ArrayConcat(Interpreter& vm, ScriptValue thisValue, std::span<const ScriptValue> a)
    {
        ScriptObject* arr = ThisArray(thisValue);
        // Array arguments are flattened one level; other values are appended as they are.
        std::vector<ScriptValue> out = arr ? arr->elements : std::vector<ScriptValue>{};
        for (const ScriptValue& v : a) {
            if (ScriptObject* other = ThisArray(v))
                out.insert(out.end(), other->elements.begin(), other->elements.end());
            else
                out.push_back(v);
        }
        return ScriptValue::Object(vm.NewArray(std::move(out)));
    }

    // Functions
    static ScriptValue FunctionCall(Interpreter& vm, ScriptValue thisValue, std::span<const ScriptValue> a)
    {
        // this is the function itself; the first argument becomes its this and the rest its
        // arguments.
        return vm.Call(thisValue, Arg(a, 0), a.empty() ? a : a.subspan(1));
    }
    static ScriptValue FunctionApply(Interpreter& vm, ScriptValue thisValue, std::span<const ScriptValue> a)
    {
        std::vector<ScriptValue> args;
        // Arguments come only from an array; any other second argument gives none.
        if (ScriptObject* arr = ThisArray(Arg(a, 1)))
            args = arr->elements;
        return vm.Call(thisValue, Arg(a, 0), args);
    }

    // Strings
    static QString ThisString(Interpreter& vm, ScriptValue thisValue) { return vm.ToString(thisValue); }
    static ScriptValue StrCharAt(Interpreter& vm, ScriptValue t, std::span<const ScriptValue> a)
    {
        const QString s = ThisString(vm, t);
        const std::int32_t i = vm.ToInt32(Arg(a, 0));
        return vm.String(i >= 0 && i < s.size() ? QString(s.at(i)) : QString());
    }
    static ScriptValue StrCharCodeAt(Interpreter& vm, ScriptValue t, std::span<const ScriptValue> a)
    {
        const QString s = ThisString(vm, t);
        const std::int32_t i = vm.ToInt32(Arg(a, 0));
        return ScriptValue::Number(i >= 0 && i < s.size() ? s.at(i).unicode() : std::nan(""));
    }
    static ScriptValue StrIndexOf(Interpreter& vm, ScriptValue t, std::span<const ScriptValue> a)
    {
        const QString s = ThisString(vm, t);
        // A negative start becomes 0.
        const std::int32_t from = a.size() > 1 ? std::max(0, vm.ToInt32(a[1])) : 0;
        return ScriptValue::Number(static_cast<double>(s.indexOf(vm.ToString(Arg(a, 0)), from)));
    }
    static ScriptValue StrLastIndexOf(Interpreter& vm, ScriptValue t, std::span<const ScriptValue> a)
    {
        const QString s = ThisString(vm, t);
        return ScriptValue::Number(static_cast<double>(s.lastIndexOf(vm.ToString(Arg(a, 0)))));
    }
    static ScriptValue StrSubstr(Interpreter& vm, ScriptValue t, std::span<const ScriptValue> a)
    {
        const QString s = ThisString(vm, t);
        // A negative start counts from the end: substr(-3, 2) of "hello" gives "ll". A count of 0
        // or below gives empty text.
        std::int32_t from = vm.ToInt32(Arg(a, 0));
        if (from < 0)
            from = std::max<std::int32_t>(0, static_cast<std::int32_t>(s.size()) + from);
        const std::int32_t count = a.size() > 1 && !a[1].IsUndefined() ? vm.ToInt32(a[1]) : static_cast<std::int32_t>(s.size());
        return vm.String(count <= 0 ? QString() : s.mid(from, count));
    }
    static ScriptValue StrSubstring(Interpreter& vm, ScriptValue t, std::span<const ScriptValue> a)
    {
        const QString s = ThisString(vm, t);
        const auto n = static_cast<std::int32_t>(s.size());
        std::int32_t from = std::clamp(vm.ToInt32(Arg(a, 0)), 0, n);
        std::int32_t to = a.size() > 1 && !a[1].IsUndefined() ? std::clamp(vm.ToInt32(a[1]), 0, n) : n;
        // Ends are clamped to 0..n and swapped when reversed: substring(4, 1) equals substring(1,
        // 4).
        if (from > to)
            std::swap(from, to);
        return vm.String(s.mid(from, to - from));
    }
    static ScriptValue StrSlice(Interpreter& vm, ScriptValue t, std::span<const ScriptValue> a)
    {
        const QString s = ThisString(vm, t);
        const auto n = static_cast<std::int32_t>(s.size());
        // Negative indices count from the end, then clamp to 0..n.
        auto norm = [n](std::int32_t i) { return std::clamp(i < 0 ? n + i : i, 0, n); };
        const std::int32_t from = norm(vm.ToInt32(Arg(a, 0)));
        const std::int32_t to = a.size() > 1 && !a[1].IsUndefined() ? norm(vm.ToInt32(a[1])) : n;
        return vm.String(to > from ? s.mid(from, to - from) : QString());
    }
    static ScriptValue StrToUpper(Interpreter& vm, ScriptValue t, std::span<const ScriptValue>) { return vm.String(ThisString(vm, t).toUpper()); }
    static ScriptValue StrToLower(Interpreter& vm, ScriptValue t, std::span<const ScriptValue>) { return vm.String(ThisString(vm, t).toLower()); }
    static ScriptValue StrSplit(Interpreter& vm, ScriptValue t, std::span<const ScriptValue> a)
    {
        const QString s = ThisString(vm, t);
        std::vector<ScriptValue> out;
        if (a.empty() || a[0].IsUndefined()) {
            out.push_back(vm.String(s));
        } else {
            const QString sep = vm.ToString(a[0]);
            // An empty separator splits into single characters; a missing one gives one element
            // holding the whole text.
            const QStringList parts = sep.isEmpty() ? QStringList() : s.split(sep);
            if (sep.isEmpty())
                for (QChar c : s)
                    out.push_back(vm.String(QString(c)));
            for (const QString& p : parts)
                out.push_back(vm.String(p));
        }
        return ScriptValue::Object(vm.NewArray(std::move(out)));
    }
    static ScriptValue StrConcat(Interpreter& vm, ScriptValue t, std::span<const ScriptValue> a)
    {
        QString s = ThisString(vm, t);
        for (const ScriptValue& v : a)
            s += vm.ToString(v);
        return vm.String(s);
    }

    // Movie clips
    static ScriptValue ClipPlay(Interpreter& vm, ScriptValue t, std::span<const ScriptValue>)
    {
        if (swf::DisplayObject* c = ThisClip(t))
            vm.Host()->SetPlaying(c, true);
        return ScriptValue();
    }
    static ScriptValue ClipStop(Interpreter& vm, ScriptValue t, std::span<const ScriptValue>)
    {
        if (swf::DisplayObject* c = ThisClip(t))
            vm.Host()->SetPlaying(c, false);
        return ScriptValue();
    }
    // Numeric text goes to that frame, other text to a label; numbers are truncated and raised to
    // at least 1.
    static void Goto(Interpreter& vm, ScriptValue t, std::span<const ScriptValue> a, bool play)
    {
        swf::DisplayObject* c = ThisClip(t);
        if (!c || a.empty())
            return;
        if (a[0].type == ValueType::String) {
            const QString label = vm.Str(a[0].str);
            bool isNumber = false;
            const int n = label.toInt(&isNumber);
            if (isNumber)
                vm.Host()->GotoFrame(c, n, play);
            else
                vm.Host()->GotoLabel(c, label, play);
            return;
        }
        const double n = vm.ToNumber(a[0]);
        if (std::isfinite(n))
            vm.Host()->GotoFrame(c, std::max(1, static_cast<int>(n)), play);
    }
    static ScriptValue ClipGotoAndPlay(Interpreter& vm, ScriptValue t, std::span<const ScriptValue> a)
    {
        Goto(vm, t, a, true);
        return ScriptValue();
    }
    static ScriptValue ClipGotoAndStop(Interpreter& vm, ScriptValue t, std::span<const ScriptValue> a)
    {
        Goto(vm, t, a, false);
        return ScriptValue();
    }
    static ScriptValue ClipNextFrame(Interpreter& vm, ScriptValue t, std::span<const ScriptValue>)
    {
        if (swf::DisplayObject* c = ThisClip(t))
            vm.Host()->GotoFrame(c, c->currentFrame + 1, false);
        return ScriptValue();
    }
    static ScriptValue ClipPrevFrame(Interpreter& vm, ScriptValue t, std::span<const ScriptValue>)
    {
        if (swf::DisplayObject* c = ThisClip(t))
            vm.Host()->GotoFrame(c, std::max(1, c->currentFrame - 1), false);
        return ScriptValue();
    }
    // Two numbers test a point, with a third argument for the shape test; one clip tests whether
    // the bounding boxes overlap on the stage; anything else is false.
    static ScriptValue ClipHitTest(Interpreter& vm, ScriptValue t, std::span<const ScriptValue> a)
    {
        swf::DisplayObject* c = ThisClip(t);
        if (!c)
            return ScriptValue::Bool(false);
        if (a.size() >= 2) {
            const double x = vm.Num(a[0]);
            const double y = vm.Num(a[1]);
            if (std::isnan(x) || std::isnan(y))
                return ScriptValue::Bool(false);
            const bool shape = a.size() > 2 && vm.Truthy(a[2]);
            return ScriptValue::Bool(vm.Host()->HitTestPoint(c, QPointF(x, y), shape));
        }
        if (a.size() == 1) {
            swf::DisplayObject* other = ThisClip(a[0]);
            if (!other)
                return ScriptValue::Bool(false);
            const QRectF r1 = vm.Host()->Bounds(c, nullptr);
            const QRectF r2 = vm.Host()->Bounds(other, nullptr);
            return ScriptValue::Bool(!r1.isEmpty() && !r2.isEmpty() && r1.intersects(r2));
        }
        return ScriptValue::Bool(false);
    }
    // Bounds are in the space of the clip given as argument, or of the clip itself; a null
    // rectangle reports 6710886.35 for all four edges.
    static ScriptValue ClipGetBounds(Interpreter& vm, ScriptValue t, std::span<const ScriptValue> a)
    {
        swf::DisplayObject* c = ThisClip(t);
        if (!c)
            return ScriptValue();
        swf::DisplayObject* space = a.empty() ? c : ThisClip(a[0]);
        const QRectF r = vm.Host()->Bounds(c, space);
        ScriptObject* o = vm.NewObject();
        auto set = [&](const char* name, double v) { o->props.Set(vm.Key(vm.Intern(QString::fromLatin1(name))), ScriptValue::Number(v)); };
        if (r.isNull()) {
            set("xMin", 6710886.35);
            set("xMax", 6710886.35);
            set("yMin", 6710886.35);
            set("yMax", 6710886.35);
        } else {
            set("xMin", r.left());
            set("xMax", r.right());
            set("yMin", r.top());
            set("yMax", r.bottom());
        }
        return ScriptValue::Object(o);
    }
    // The point's members are in pixels; they are scaled to twips for the clip's stage transform
    // and back, and written into the same object.
    static void MapPoint(Interpreter& vm, ScriptValue t, std::span<const ScriptValue> a, bool toGlobal)
    {
        swf::DisplayObject* c = ThisClip(t);
        const ScriptValue pt = Arg(a, 0);
        if (!c || pt.type != ValueType::Object)
            return;
        const std::int32_t xKey = vm.Intern(QStringLiteral("x"));
        const std::int32_t yKey = vm.Intern(QStringLiteral("y"));
        const QPointF p(vm.ToNumber(vm.GetMember(pt, xKey)) * 20.0, vm.ToNumber(vm.GetMember(pt, yKey)) * 20.0);
        const QTransform toStage = c->ToStage();
        const QPointF out = toGlobal ? toStage.map(p) : toStage.inverted().map(p);
        vm.SetMember(pt, xKey, ScriptValue::Number(out.x() / 20.0));
        vm.SetMember(pt, yKey, ScriptValue::Number(out.y() / 20.0));
    }
    static ScriptValue ClipLocalToGlobal(Interpreter& vm, ScriptValue t, std::span<const ScriptValue> a)
    {
        MapPoint(vm, t, a, true);
        return ScriptValue();
    }
    static ScriptValue ClipGlobalToLocal(Interpreter& vm, ScriptValue t, std::span<const ScriptValue> a)
    {
        MapPoint(vm, t, a, false);
        return ScriptValue();
    }
    static ScriptValue ClipGetDepth(Interpreter&, ScriptValue t, std::span<const ScriptValue>)
    {
        swf::DisplayObject* c = ThisClip(t);
        // Depths are reported relative to 16384: a stored depth of 16385 reads as 1.
        return c ? ScriptValue::Number(c->depth - 16384) : ScriptValue();
    }
    static ScriptValue ClipLoadMovie(Interpreter& vm, ScriptValue t, std::span<const ScriptValue> a)
    {
        if (swf::DisplayObject* c = ThisClip(t))
            vm.Host()->GetUrl(c, vm.ToString(Arg(a, 0)), vm.TargetPath(c, false));
        return ScriptValue();
    }
    static ScriptValue ClipBytes(Interpreter&, ScriptValue, std::span<const ScriptValue>) { return ScriptValue::Number(1); }

    // ExternalInterface
    static ScriptValue AddCallback(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a)
    {
        // Arguments are the name, the this value and the function; insert replaces an earlier
        // callback of the same name.
        const QString name = vm.ToString(Arg(a, 0));
        const ScriptValue fn = Arg(a, 2);
        if (name.isEmpty() || fn.type != ValueType::Object || fn.obj->kind != ObjectKind::Function)
            return ScriptValue::Bool(false);
        vm.m_callbacks.insert(name, Interpreter::Callback{Arg(a, 1), fn});
        return ScriptValue::Bool(true);
    }
};

// Builds the prototypes and _global, and binds each native under a pinned name with flag 1, which
// keeps it out of enumeration. m_objectProto is cleared before it is created so that NewObject
// gives it no prototype.
void Interpreter::InstallBuiltins()
{
    // Earlier objects are dropped; pointers to them must not be used after this.
    m_objects.clear();
    m_objectProto = nullptr;
    m_objectProto = NewObject(nullptr);
    m_objectProto->proto = nullptr;
    m_functionProto = NewObject(m_objectProto);
    m_arrayProto = NewObject(m_objectProto);
    m_clipProto = NewObject(m_objectProto);
    m_stringProto = NewObject(m_objectProto);
    m_global = NewObject(m_objectProto);

    auto key = [this](const char* name) { return Key(PinnedAtom(name)); };
    auto method = [&](ScriptObject* holder, const char* name, NativeFn fn) {
        holder->props.Set(key(name), ScriptValue::Object(NewNative(fn)), 1);
    };
    // Links ctor.prototype and proto.constructor both ways and puts the constructor on _global.
    auto constructor = [&](const char* name, NativeFn fn, ScriptObject* proto) {
        ScriptObject* ctor = NewNative(fn);
        ctor->props.Set(key("prototype"), ScriptValue::Object(proto), 1);
        proto->props.Set(key("constructor"), ScriptValue::Object(ctor), 1);
        m_global->props.Set(key(name), ScriptValue::Object(ctor), 1);
        return ctor;
    };

    method(m_objectProto, "toString", &Builtins::ObjectToString);
    method(m_objectProto, "valueOf", &Builtins::ObjectValueOf);
    method(m_objectProto, "hasOwnProperty", &Builtins::HasOwnProperty);
    method(m_functionProto, "call", &Builtins::FunctionCall);
    method(m_functionProto, "apply", &Builtins::FunctionApply);
    constructor("Object", &Builtins::ObjectCtor, m_objectProto);
    constructor("Array", &Builtins::ArrayCtor, m_arrayProto);
    method(m_arrayProto, "push", &Builtins::ArrayPush);
    method(m_arrayProto, "pop", &Builtins::ArrayPop);
    method(m_arrayProto, "shift", &Builtins::ArrayShift);
    method(m_arrayProto, "unshift", &Builtins::ArrayUnshift);
    method(m_arrayProto, "join", &Builtins::ArrayJoin);
    method(m_arrayProto, "toString", &Builtins::ArrayJoin);
    method(m_arrayProto, "reverse", &Builtins::ArrayReverse);
    method(m_arrayProto, "slice", &Builtins::ArraySlice);
    method(m_arrayProto, "concat", &Builtins::ArrayConcat);
    constructor("String", &Builtins::ToStringFn, m_stringProto);
    method(m_stringProto, "charAt", &Builtins::StrCharAt);
    method(m_stringProto, "charCodeAt", &Builtins::StrCharCodeAt);
    method(m_stringProto, "indexOf", &Builtins::StrIndexOf);
    method(m_stringProto, "lastIndexOf", &Builtins::StrLastIndexOf);
    method(m_stringProto, "substr", &Builtins::StrSubstr);
    method(m_stringProto, "substring", &Builtins::StrSubstring);
    method(m_stringProto, "slice", &Builtins::StrSlice);
    method(m_stringProto, "toUpperCase", &Builtins::StrToUpper);
    method(m_stringProto, "toLowerCase", &Builtins::StrToLower);
    method(m_stringProto, "split", &Builtins::StrSplit);
    method(m_stringProto, "concat", &Builtins::StrConcat);
    method(m_stringProto, "toString", &Builtins::ToStringFn);
    // Number and Boolean get their own empty prototypes; called as functions they convert their
    // argument.
    constructor("Number", &Builtins::ToNumberFn, NewObject(m_objectProto));
    constructor("Boolean", &Builtins::ToBooleanFn, NewObject(m_objectProto));
    constructor("MovieClip", &Builtins::ObjectCtor, m_clipProto);
    method(m_clipProto, "play", &Builtins::ClipPlay);
    method(m_clipProto, "stop", &Builtins::ClipStop);
    method(m_clipProto, "gotoAndPlay", &Builtins::ClipGotoAndPlay);
    method(m_clipProto, "gotoAndStop", &Builtins::ClipGotoAndStop);
    method(m_clipProto, "nextFrame", &Builtins::ClipNextFrame);
    method(m_clipProto, "prevFrame", &Builtins::ClipPrevFrame);
    method(m_clipProto, "hitTest", &Builtins::ClipHitTest);
    method(m_clipProto, "getBounds", &Builtins::ClipGetBounds);
    method(m_clipProto, "localToGlobal", &Builtins::ClipLocalToGlobal);
    method(m_clipProto, "globalToLocal", &Builtins::ClipGlobalToLocal);
    method(m_clipProto, "getDepth", &Builtins::ClipGetDepth);
    method(m_clipProto, "loadMovie", &Builtins::ClipLoadMovie);
    method(m_clipProto, "getBytesLoaded", &Builtins::ClipBytes);
    method(m_clipProto, "getBytesTotal", &Builtins::ClipBytes);

    method(m_global, "isNaN", &Builtins::IsNaN);
    method(m_global, "isFinite", &Builtins::IsFinite);
    method(m_global, "parseInt", &Builtins::ParseInt);
    method(m_global, "parseFloat", &Builtins::ParseFloat);
    method(m_global, "getTimer", &Builtins::GetTimer);
    method(m_global, "ASSetPropFlags", &Builtins::Nothing);
    method(m_global, "setInterval", &Builtins::Nothing);
    method(m_global, "clearInterval", &Builtins::Nothing);
    // NaN and Infinity are plain hidden values on _global, which GetVariable reaches last.
    m_global->props.Set(key("NaN"), ScriptValue::Number(std::nan("")), 1);
    m_global->props.Set(key("Infinity"), ScriptValue::Number(std::numeric_limits<double>::infinity()), 1);

    ScriptObject* math = NewObject(m_objectProto);
    m_global->props.Set(key("Math"), ScriptValue::Object(math), 1);
    method(math, "abs", &Builtins::MathAbs);
    method(math, "round", &Builtins::MathRound);
    method(math, "floor", &Builtins::MathFloor);
    method(math, "ceil", &Builtins::MathCeil);
    method(math, "sqrt", &Builtins::MathSqrt);
    method(math, "sin", &Builtins::MathSin);
    method(math, "cos", &Builtins::MathCos);
    method(math, "tan", &Builtins::MathTan);
    method(math, "atan", &Builtins::MathAtan);
    method(math, "asin", &Builtins::MathAsin);
    method(math, "acos", &Builtins::MathAcos);
    method(math, "atan2", &Builtins::MathAtan2);
    method(math, "exp", &Builtins::MathExp);
    method(math, "log", &Builtins::MathLog);
    method(math, "pow", &Builtins::MathPow);
    method(math, "min", &Builtins::MathMin);
    method(math, "max", &Builtins::MathMax);
    method(math, "random", &Builtins::MathRandom);
    math->props.Set(key("PI"), ScriptValue::Number(std::numbers::pi), 1);
    math->props.Set(key("E"), ScriptValue::Number(std::numbers::e), 1);
    math->props.Set(key("SQRT2"), ScriptValue::Number(std::numbers::sqrt2), 1);
    math->props.Set(key("SQRT1_2"), ScriptValue::Number(std::numbers::sqrt2 / 2), 1);
    math->props.Set(key("LN2"), ScriptValue::Number(std::numbers::ln2), 1);
    math->props.Set(key("LN10"), ScriptValue::Number(std::numbers::ln10), 1);
    math->props.Set(key("LOG2E"), ScriptValue::Number(std::numbers::log2e), 1);
    math->props.Set(key("LOG10E"), ScriptValue::Number(std::numbers::log10e), 1);

    // flash.external.ExternalInterface; hidden from movies before version 8, as players do.
    ScriptObject* flash = NewObject(m_objectProto);
    ScriptObject* external = NewObject(m_objectProto);
    ScriptObject* ei = NewObject(m_objectProto);
    m_global->props.Set(key("flash"), ScriptValue::Object(flash), 1);
    flash->props.Set(key("external"), ScriptValue::Object(external), 1);
    external->props.Set(key("ExternalInterface"), ScriptValue::Object(ei), 1);
    method(ei, "addCallback", &Builtins::AddCallback);
    method(ei, "call", &Builtins::Nothing);
    ei->props.Set(key("available"), ScriptValue::Bool(true), 1);
}

// ---------------------------------------------------------------------------------------
// The external-interface XML protocol

namespace {

// Escapes the five predefined entities; every other character is copied unchanged.
QString XmlEscape(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&apos;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

void ValueToXmlInto(Interpreter& vm, ScriptValue v, QString& out, int depth)
{
    switch (v.type) {
    case ValueType::Undefined:
        out += QLatin1String("<undefined/>");
        return;
    case ValueType::Null:
        out += QLatin1String("<null/>");
        return;
    case ValueType::Boolean:
        out += v.b ? QLatin1String("<true/>") : QLatin1String("<false/>");
        return;
    case ValueType::Number:
        out += QLatin1String("<number>") + Interpreter::NumberToString(v.num) + QLatin1String("</number>");
        return;
    case ValueType::String:
        out += QLatin1String("<string>") + XmlEscape(vm.Str(v.str)) + QLatin1String("</string>");
        return;
    case ValueType::Object:
        break;
    }
    // Functions, clips and anything nested more than 16 levels write <null/>, which also ends a
    // cycle of objects.
    if (depth > 16 || v.obj->kind == ObjectKind::Function || v.obj->kind == ObjectKind::Clip) {
        out += QLatin1String("<null/>");
        return;
    }
    if (v.obj->kind == ObjectKind::Array) {
        out += QLatin1String("<array>");
        for (std::size_t i = 0; i < v.obj->elements.size(); ++i) {
            // Each element is a property whose id is its index.
            out += QStringLiteral("<property id=\"%1\">").arg(i);
            ValueToXmlInto(vm, v.obj->elements[i], out, depth + 1);
            out += QLatin1String("</property>");
        }
        out += QLatin1String("</array>");
        return;
    }
    out += QLatin1String("<object>");
    for (const PropMap::Entry& e : v.obj->props.Entries()) {
        // Properties with flag 1 are left out.
        if (e.flags & 1)
            continue;
        out += QLatin1String("<property id=\"") + XmlEscape(vm.Str(e.key)) + QLatin1String("\">");
        ValueToXmlInto(vm, e.value, out, depth + 1);
        out += QLatin1String("</property>");
    }
    out += QLatin1String("</object>");
}

ScriptValue ReadXmlValue(Interpreter& vm, QXmlStreamReader& xml, int depth);

// Reads the children <property id=".."> of <array> or <object>; the reader is on the
// container's start element.
ScriptValue ReadContainer(Interpreter& vm, QXmlStreamReader& xml, bool array, int depth)
{
    // Elements other than <property> are skipped. A property's first child element is its value
    // and later children are skipped; an empty property sets the default value. Array ids such as
    // "2" go through SetMember, so they fill elements.
    ScriptObject* obj = array ? vm.NewArray() : vm.NewObject();
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("property")) {
            xml.skipCurrentElement();
            continue;
        }
        const QString id = xml.attributes().value(QLatin1String("id")).toString();
        ScriptValue value;
        if (xml.readNextStartElement()) {
            value = ReadXmlValue(vm, xml, depth + 1);
            while (xml.readNextStartElement())
                xml.skipCurrentElement();
        }
        vm.SetMember(ScriptValue::Object(obj), vm.Intern(id), value);
    }
    return ScriptValue::Object(obj);
}

// The reader is on a value's start element; leaves it on that element's end.
ScriptValue ReadXmlValue(Interpreter& vm, QXmlStreamReader& xml, int depth)
{
    // Unknown elements, and containers 16 or more levels deep, read as the default value; the
    // element is consumed either way.
    const auto name = xml.name();
    if (name == QLatin1String("string"))
        return vm.String(xml.readElementText());
    if (name == QLatin1String("number")) {
        bool ok = false;
        // Number text that does not parse gives NaN.
        const double d = xml.readElementText().trimmed().toDouble(&ok);
        return ScriptValue::Number(ok ? d : std::nan(""));
    }
    if (name == QLatin1String("true") || name == QLatin1String("false")) {
        const bool b = name == QLatin1String("true");
        xml.skipCurrentElement();
        return ScriptValue::Bool(b);
    }
    if (name == QLatin1String("null")) {
        xml.skipCurrentElement();
        return ScriptValue::Null();
    }
    if ((name == QLatin1String("array") || name == QLatin1String("object")) && depth < 16)
        return ReadContainer(vm, xml, name == QLatin1String("array"), depth);
    xml.skipCurrentElement();
    return ScriptValue();
}

}  // namespace

QString ValueToXml(Interpreter& vm, ScriptValue value)
{
    QString out;
    ValueToXmlInto(vm, value, out, 0);
    return out;
}

namespace {

// The requests pages send are short and plain: <invoke name=".." returntype="xml"/> or
// with an <arguments> list of strings, numbers, booleans, null and undefined. Reading
// them by hand spares an XML reader per call; anything else goes to the reader.
bool ParseInvokeFast(Interpreter& vm, QStringView xml, QString& name, std::vector<ScriptValue>& args)
{
    // Any shape not expected here returns false, and ParseInvoke then starts over with the XML
    // reader after clearing what was read, so failing here only costs time.
    auto skipSpace = [&] {
        while (!xml.isEmpty() && xml.front().isSpace())
            xml = xml.mid(1);
    };
    // Skips leading space, then consumes the token exactly, letter case included.
    auto eat = [&](QLatin1StringView token) {
        skipSpace();
        if (!xml.startsWith(token))
            return false;
        xml = xml.mid(token.size());
        return true;
    };
    // Text up to the next '<' with the five predefined entities; false on any other '&'.
    auto text = [&](QString& out) {
        // No '<' ahead means the element never closes, which falls back.
        const qsizetype end = xml.indexOf(QLatin1Char('<'));
        if (end < 0)
            return false;
        QStringView raw = xml.left(end);
        xml = xml.mid(end);
        out.clear();
        out.reserve(raw.size());
        while (!raw.isEmpty()) {
            const qsizetype amp = raw.indexOf(QLatin1Char('&'));
            if (amp < 0) {
                out += raw;
                break;
            }
            out += raw.left(amp);
            raw = raw.mid(amp);
            static const std::pair<QLatin1StringView, QChar> entities[] = {
                {QLatin1StringView("&lt;"), QLatin1Char('<')},    {QLatin1StringView("&gt;"), QLatin1Char('>')},
                {QLatin1StringView("&amp;"), QLatin1Char('&')},   {QLatin1StringView("&quot;"), QLatin1Char('"')},
                {QLatin1StringView("&apos;"), QLatin1Char('\'')}};
            bool known = false;
            for (const auto& [entity, c] : entities)
                if (raw.startsWith(entity)) {
                    out += c;
                    raw = raw.mid(entity.size());
                    known = true;
                    break;
                }
            if (!known)
                return false;
        }
        return true;
    };
    if (!eat(QLatin1StringView("<invoke")) || !eat(QLatin1StringView("name=\"")))
        return false;
    const qsizetype quote = xml.indexOf(QLatin1Char('"'));
    // An empty name, with the quote at 0, or no closing quote at all, falls back.
    if (quote <= 0)
        return false;
    const QStringView nameView = xml.left(quote);
    // Names with entities or '<' go to the reader, which decodes them.
    if (nameView.contains(QLatin1Char('&')) || nameView.contains(QLatin1Char('<')))
        return false;
    xml = xml.mid(quote + 1);
    const qsizetype close = xml.indexOf(QLatin1Char('>'));
    if (close < 0 || xml.left(close).contains(QLatin1Char('<')))
        return false;
    const bool empty = close > 0 && xml[close - 1] == QLatin1Char('/');
    xml = xml.mid(close + 1);
    name = nameView.toString();
    if (empty) {
        skipSpace();
        // Only trailing space may follow.
        return xml.isEmpty();
    }
    if (!eat(QLatin1StringView("<arguments>"))) {
        return eat(QLatin1StringView("</invoke>")) && (skipSpace(), xml.isEmpty());
    }
    QString value;
    for (;;) {
        if (eat(QLatin1StringView("</arguments>")))
            break;
        if (eat(QLatin1StringView("<string>"))) {
            if (!text(value) || !eat(QLatin1StringView("</string>")))
                return false;
            args.push_back(vm.String(value));
        } else if (eat(QLatin1StringView("<string/>"))) {
            args.push_back(vm.String(QString()));
        } else if (eat(QLatin1StringView("<number>"))) {
            if (!text(value) || !eat(QLatin1StringView("</number>")))
                return false;
            bool ok = false;
            const double d = value.trimmed().toDouble(&ok);
            args.push_back(ScriptValue::Number(ok ? d : std::nan("")));
        } else if (eat(QLatin1StringView("<true/>"))) {
            args.push_back(ScriptValue::Bool(true));
        } else if (eat(QLatin1StringView("<false/>"))) {
            args.push_back(ScriptValue::Bool(false));
        } else if (eat(QLatin1StringView("<null/>"))) {
            args.push_back(ScriptValue::Null());
        } else if (eat(QLatin1StringView("<undefined/>"))) {
            args.push_back(ScriptValue());
        } else {
            return false;
        }
    }
    if (!eat(QLatin1StringView("</invoke>")))
        return false;
    skipSpace();
    return xml.isEmpty();
}

}  // namespace

// The fallback reads the first element's name attribute, then every value inside each <arguments>
// element, skipping other children. It returns false for a wrong root, an empty name or a reader
// error; values read before an error stay in args.
bool ParseInvoke(Interpreter& vm, const QString& text, QString& name, std::vector<ScriptValue>& args)
{
    if (ParseInvokeFast(vm, text, name, args))
        return true;
    name.clear();
    args.clear();
    QXmlStreamReader xml(text);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("invoke"))
        return false;
    name = xml.attributes().value(QLatin1String("name")).toString();
    if (name.isEmpty())
        return false;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("arguments")) {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement())
            args.push_back(ReadXmlValue(vm, xml, 0));
    }
    return !xml.hasError();
}

}  // namespace avm1
