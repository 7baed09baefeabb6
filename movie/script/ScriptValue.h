#pragma once
// The values scripts compute with: small, copied by value, strings as atoms of the
// interpreter's string table.

#include <cstdint>
#include <span>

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

}  // namespace avm1
