#pragma once
// Action blocks as the interpreter runs them: decoded once into fixed-size operations
// with resolved branch targets and side tables for their operands.

#include <cstdint>
#include <utility>
#include <vector>

#include "movie/script/ScriptValue.h"

namespace avm1 {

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

}  // namespace avm1
