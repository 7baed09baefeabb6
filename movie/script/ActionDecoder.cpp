/*
 * Turns one block of action bytes into the interpreter's Bytecode: a list of operations, with side
 * tables for push items, atoms, constant pools and function definitions. Strings are read as UTF-8
 * from version 6 on, or when the bytes are valid UTF-8, and as Windows-1252 otherwise; each is
 * interned and pinned. A first pass walks the actions, notes the operation index at which each
 * action's byte offset starts, and queues every branch-like target as a byte offset. Later passes
 * turn those offsets into operation indices, bound the function bodies and rewrite the first
 * operation of common sequences to a fused code. Results are cached by the address of the bytes.
 */
#include "movie/script/Interpreter.h"

#include "movie/script/ActionCodes.h"
#include "movie/script/Bytecode.h"

#include <cstring>
#include <limits>

namespace avm1 {

namespace {

// Windows-1252 bytes 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char16_t kCp1252High[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Checks only the structure of the bytes: each lead byte sets how many continuation bytes follow,
// and those must be there and look like 10xxxxxx.
bool IsValidUtf8(const char* s, std::size_t n)
{
    std::size_t i = 0;
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        // 0xxxxxxx takes no extra byte, 110xxxxx one, 1110xxxx two and 11110xxx three. A stray
        // continuation byte or anything from 0xF8 up yields -1, which fails.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // For extra == 0 the bound becomes i >= n + 1, which cannot hold inside the loop.
        // Otherwise it rejects a sequence cut off by the end of the text: with n = 3 and a
        // two-extra lead at i = 1, the check 1 + 2 >= 3 holds.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= n + (extra == 0 ? 1 : 0))
            return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) >> 6) != 2)
                return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// A lone 0xE9 byte reads as a lead byte that wants two more bytes, so it is not UTF-8. Below
// version 6 it becomes the single character U+00E9.
QString DecodeText(const char* s, std::size_t n, int version)
{
    if (version >= 6 || IsValidUtf8(s, n))
        return QString::fromUtf8(s, static_cast<qsizetype>(n));
    QString out;
    out.reserve(static_cast<qsizetype>(n));
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Only 0x80..0x9F go through the table; every other byte maps to the code point with the
        // same number.
        out.append(c >= 0x80 && c < 0xA0 ? QChar(kCp1252High[c - 0x80]) : QChar(c));
    }
    return out;
}

// Reads little-endian values from a bounded buffer. Reading past the end returns 0 and clears Ok
// for good, so a caller may read a whole record and check once at the end.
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
        // The low byte is read in its own statement first, so the two bytes are taken in file
        // order.
        return static_cast<std::uint16_t>(lo | (U8() << 8));
    }
    std::uint32_t U32()
    {
        const std::uint32_t lo = U16();
        return lo | (static_cast<std::uint32_t>(U16()) << 16);
    }
    // A string runs up to its NUL terminator, and the cursor moves past that NUL. Without a
    // terminator before the end, the cursor fails and the string comes back empty.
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
    // Used to check that the item three before the end of a push counts exactly the items in front
    // of it, which makes those items the call's arguments.
    return item.kind == PushItem::Value && item.value.type == ValueType::Number && item.value.num == n;
}

}  // namespace

std::shared_ptr<const Bytecode> Interpreter::Decode(const QByteArray& actions)
{
    const void* key = actions.constData();
    // A hit needs the same data address and the same size.
    if (auto it = m_codeCache.find(key); it != m_codeCache.end() && it->bytes.size() == actions.size())
        return it->code;

    auto code = std::make_shared<Bytecode>();
    code->version = m_version;
    const std::size_t size = static_cast<std::size_t>(actions.size());
    // Byte offset of every action start -> operation index, for branch targets.
    std::vector<std::int32_t> opAt(size + 1, -1);
    struct Fixup {
        std::size_t op;
        std::size_t targetByte;
        int field;  // 0: b; 1, 2: the side entries after atoms[c]
    };
    std::vector<Fixup> fixups;

    std::size_t pos = 0;
    // Each action is read through its own cursor, so a damaged payload cannot push the walk off
    // the lengths the headers state. Codes from 0x80 up carry a 16-bit payload length; lower codes
    // have no payload.
    while (pos < size) {
        Cursor head(actions.constData() + pos, size - pos);
        const std::uint8_t actionCode = head.U8();
        std::size_t length = 0;
        if (actionCode >= 0x80)
            length = head.U16();
        const std::size_t payloadStart = pos + head.Pos();
        // A cut-off header, or a payload that runs past the block, ends decoding there. The
        // operations already read stay.
        if (!head.Ok() || payloadStart + length > size)
            break;
        const std::size_t next = payloadStart + length;
        // Filled in before the payload is read, so a branch to this action's first byte finds this
        // operation.
        opAt[pos] = static_cast<std::int32_t>(code->ops.size());
        Cursor in(actions.constData() + payloadStart, length);
        Op op;
        // A file's own action with a fused code keeps its payload parsing through the switch
        // (none), but runs as skipped.
        op.code = actionCode >= fuFirst && actionCode <= fuLast ? std::uint8_t {opSkipped} : actionCode;
        const int v = m_version;
        // Strings that operations name are pinned in the intern table, so the atoms stored in the
        // Bytecode keep pointing at them.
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
            op.a = static_cast<std::uint32_t>(code->atoms.size());
            code->atoms.push_back(pinned(url));
            code->atoms.push_back(pinned(target));
            break;
        }
        case opStoreRegister:
            op.a = in.U8();
            break;
        case opConstantPool: {
            const std::uint16_t count = in.U16();
            std::vector<std::int32_t> pool;
            // Stops at the first string that fails; the strings read before it stay in the pool.
            for (std::uint16_t i = 0; i < count && in.Ok(); ++i) {
                const QString s = in.Str(v);
                if (in.Ok())
                    pool.push_back(pinned(s));
            }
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
            // An empty name is stored as -1.
            def.name = name.isEmpty() ? -1 : pinned(name);
            const std::uint16_t params = in.U16();
            if (def.v2) {
                def.registerCount = in.U8();
                def.flags = in.U16();
                for (std::uint16_t i = 0; i < params && in.Ok(); ++i) {
                    const std::uint8_t reg = in.U8();
                    def.params.emplace_back(reg, pinned(in.Str(v)));
                }
            } else {
                // Version-1 functions have no registers, so each parameter gets register 0.
                for (std::uint16_t i = 0; i < params && in.Ok(); ++i)
                    def.params.emplace_back(0, pinned(in.Str(v)));
            }
            // The body length counts bytes after this action. Its end is clamped to the block and
            // resolved into op.b like a branch.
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
            // Flag bit 4 puts the caught value in a register; otherwise a name follows.
            if (flags & 4)
                reg = in.U8();
            else
                catchName = pinned(in.Str(v));
            // Flags in the low byte, the register from bit 8 up.
            op.a = flags | (reg << 8);
            op.c = static_cast<std::int32_t>(code->atoms.size());
            code->atoms.push_back(catchName);
            // The three sections follow one another. For example, with next = 100, try 10, catch 5
            // and finally 0, the ends are bytes 110, 115 and 115, each clamped to the block.
            const std::size_t tryEnd = std::min(size, next + trySize);
            const std::size_t catchEnd = std::min(size, tryEnd + catchSize);
            const std::size_t finallyEnd = std::min(size, catchEnd + finallySize);
            // b: try end; c indexes the catch name above, and the catch and finally ends
            // follow it in the side table as operation indices.
            fixups.push_back({code->ops.size(), tryEnd, 0});
            code->atoms.push_back(0);
            fixups.push_back({code->ops.size(), catchEnd, 1});
            code->atoms.push_back(0);
            fixups.push_back({code->ops.size(), finallyEnd, 2});
            break;
        }
        case opWith: {
            const std::size_t bodySize = in.U16();
            fixups.push_back({code->ops.size(), std::min(size, next + bodySize), 0});
            break;
        }
        case opPush: {
            op.a = static_cast<std::uint32_t>(code->pushes.size());
            std::uint32_t count = 0;
            // Items are read until the payload is used up or a read fails. The item that failed is
            // dropped and the ones before it stay.
            while (in.Pos() < length && in.Ok()) {
                PushItem item;
                const std::uint8_t type = in.U8();
                switch (type) {
                case 0:
                    item.value = ScriptValue::Atom(pinned(in.Str(v)));
                    break;
                case 1: {
                    const std::uint32_t bits = in.U32();
                    float f;
                    std::memcpy(&f, &bits, 4);
                    item.value = ScriptValue::Number(f);
                    break;
                }
                case 2:
                    item.value = ScriptValue::Null();
                    break;
                case 3:
                    // Type 3 leaves the item as default-constructed.
                    break;
                case 4:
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
                // An unknown type swaps in an empty cursor and reads from it, so the cursor fails
                // and the loop ends without keeping this item.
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
            // b is the item count; a indexes the first item in code->pushes.
            op.b = static_cast<std::int32_t>(count);
            const auto first = code->pushes.begin() + op.a;
            // all_of covers only this push's items, since they were appended last. An empty push
            // therefore counts as PushValues.
            if (count == 1 && first->kind == PushItem::Register)
                op.push = Op::PushOneRegister;
            else if (std::all_of(first, code->pushes.end(), [](const PushItem& i) { return i.kind == PushItem::Value; }))
                op.push = Op::PushValues;
            break;
        }
        case opJump:
        case opIf: {
            // The signed offset is relative to the next action. With next = 40 and offset -50, the
            // target is -10; it is stored as size + 1, which the resolve step sends to the block's
            // end.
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
            // Flag bit 2 adds a 16-bit value, kept in c.
            if (flags & 2)
                op.c = in.U16();
            break;
        }
        default:
            break;
        }
        code->ops.push_back(op);
        pos = next;
        // The End operation itself is kept, and nothing after it is decoded.
        if (actionCode == opEnd)
            break;
    }
    // The offset just past the last decoded action maps to the end index, so a branch to exactly
    // there resolves the same way as an invalid target.
    opAt[std::min(pos, size)] = static_cast<std::int32_t>(code->ops.size());
    const auto endIndex = static_cast<std::int32_t>(code->ops.size());
    for (const Fixup& f : fixups) {
        // A target inside an action or outside the block ends the block: that is where a
        // damaged branch leads a player that checks its input.
        std::int32_t target = endIndex;
        // A target in the middle of an action has no entry (-1), and one beyond the block fails
        // the size test. Both lead to endIndex.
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
            // A body end that resolves to a point before the definition is raised to begin, which
            // makes an empty body.
            def.end = static_cast<std::uint32_t>(std::max<std::int32_t>(op.b, static_cast<std::int32_t>(i + 1)));
        }
    }
    // Fuse the sequences that loops over clips are made of; see the fused codes.
    std::vector<Op>& o = code->ops;
    for (std::size_t i = 0; i < o.size(); ++i) {
        auto codeAt = [&](std::size_t k) { return k < o.size() ? o[k].code : std::uint8_t(0xFF); };
        // Sequences are checked in a fixed order, and fusing only rewrites o[i]. At i + 1 the loop
        // still sees the original code, so Push; Equals2; Not; If also fuses its Not; If part.
        if (o[i].code == opStoreRegister && codeAt(i + 1) == opPop) {
            o[i].code = fuStoreRegisterPop;
        } else if (o[i].code == opNot && codeAt(i + 1) == opIf) {
            o[i].code = fuNotIf;
            // c takes the If's resolved target, so the fused operation can branch without reading
            // the If.
            o[i].c = o[i + 1].b;
        } else if (o[i].code == opPush && o[i].b > 0 && codeAt(i + 1) == opEquals2) {
            // c takes the If's target, and negate records a Not in between. A nonempty push
            // followed by Equals2 but no If still becomes fuPushThen.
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
            // For example, Push 7, "x", 2, obj, "m" gives b = 5, and the item at index 2 is the
            // number 2 = 5 - 3, so 7 and "x" are the arguments.
            o[i].code = fuPushCallMethod;
        } else if (o[i].code == opPush && o[i].b == 1 &&
                   (codeAt(i + 1) == opGetVariable || codeAt(i + 1) == opGetMember || codeAt(i + 1) == opTypeOf)) {
            // Only single-item pushes fuse with a GetVariable, GetMember or TypeOf that follows.
            // When StoreRegister r; Pop comes next and r < 255, storeRegister keeps r + 1, so zero
            // means no register.
            o[i].code = codeAt(i + 1) == opGetVariable ? fuPushGetVariable
                        : codeAt(i + 1) == opGetMember ? fuPushGetMember
                                                       : fuPushTypeOf;
            // A level named outright ("_level0") is found without its name.
            const PushItem& item = code->pushes[o[i].a];
            if (o[i].code == fuPushGetVariable && item.kind == PushItem::Value && item.value.type == ValueType::String) {
                AtomString& name = m_strings[static_cast<std::size_t>(item.value.str)];
                ClassifyName(name);
                // c keeps the level plus one, so zero means no level. The bound keeps the + 1 from
                // overflowing.
                if (name.kind == 2 && name.level < std::numeric_limits<std::int32_t>::max())
                    o[i].c = name.level + 1;
            }
            // And a fetched value that goes straight into a register skips the stack.
            if (codeAt(i + 2) == opStoreRegister && codeAt(i + 3) == opPop && o[i + 2].a < 255)
                o[i].storeRegister = static_cast<std::uint8_t>(o[i + 2].a + 1);
        } else if (o[i].code == opPush && o[i].b > 0 && i + 1 < o.size()) {
            // Any other nonempty push that has an operation after it carries on straight into that
            // operation. A push at the very end stays unfused.
            o[i].code = fuPushThen;
        }
    }
    std::shared_ptr<const Bytecode> result = code;
    // The block's bytes are stored along with the code; the size check above compares against
    // them.
    m_codeCache.insert(key, CachedCode{actions, result});
    return result;
}

}  // namespace avm1
