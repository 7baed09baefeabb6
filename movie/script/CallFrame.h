#pragma once
// The state of one run of code: a timeline's actions or a function call. Private to the
// interpreter.

#include <cstdint>
#include <vector>

#include "movie/script/Interpreter.h"

namespace avm1 {

struct Interpreter::CallFrame {
    std::vector<ScriptObject*> scopes;  // outermost first; _global follows the outermost
    std::size_t targetScope = 0;   // the timeline clip's place in `scopes`
    ScriptObject* activation = nullptr; // a function's locals; null on a timeline
    ScriptValue thisValue;
    swf::DisplayObject* baseClip = nullptr;
    swf::DisplayObject* target = nullptr;
    ScriptValue smallRegisters[4];
    std::vector<ScriptValue> bigRegisters;
    ScriptValue* registers = smallRegisters;
    std::size_t registerCount = 4;
    const std::vector<std::int32_t>* pool = nullptr;
    ScriptObject* callee = nullptr;
    bool returned = false;
    std::uint32_t exitPc = 0;
};

}  // namespace avm1
