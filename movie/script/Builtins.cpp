/*
 * Implements the native functions scripts can call (Math, global conversion and parsing helpers,
 * Object, Array, Function, String, MovieClip and ExternalInterface methods) as static members of
 * Builtins, and InstallBuiltins attaches them to freshly built prototype objects and the global
 * object. Every native has one signature: the interpreter, the this value and a span of arguments.
 * A missing argument reads as a default ScriptValue through Arg. Values are converted with the
 * interpreter's ToNumber, ToString and ToInt32, strings are returned through vm.String, and clip
 * methods act only when this wraps a display object, handing the work to the interpreter's host.
 * InstallBuiltins begins by clearing the interpreter's object list and rebuilding every prototype,
 * so a second call replaces the whole built-in environment.
 */
#include "movie/script/Interpreter.h"

#include "movie/display/DisplayObject.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace avm1 {

// Stateless holder for the natives; each member is passed by address as a NativeFn in
// InstallBuiltins, so every one must keep the same parameter list even when it ignores some of it.
struct Builtins {
    // An index past the end yields a default-constructed value, the same value natives return when
    // they have nothing to give, so Arg(args, 5) on two arguments is never out of bounds.
    static ScriptValue Arg(std::span<const ScriptValue> args, std::size_t i) { return i < args.size() ? args[i] : ScriptValue(); }
    // Converts a possibly missing argument with the interpreter's number rules, so Math.sqrt()
    // converts a default value rather than reading past the span.
    static double Num(Interpreter& vm, std::span<const ScriptValue> args, std::size_t i) { return vm.ToNumber(Arg(args, i)); }

    // Yields the display object only for clip-kind objects; strings, numbers and plain objects
    // give null, and every clip method below then does nothing.
    static swf::DisplayObject* ThisClip(ScriptValue thisValue)
    {
        if (thisValue.type == ValueType::Object && thisValue.obj->kind == ObjectKind::Clip)
            return thisValue.obj->clip;
        return nullptr;
    }

    // Math
    static ScriptValue MathAbs(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a) { return ScriptValue::Number(std::abs(Num(vm, a, 0))); }
    // Rounds halves upward rather than away from zero: 2.5 gives floor(3.0) = 3, while -2.5 gives
    // floor(-2.0) = -2.
    static ScriptValue MathRound(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a)
    {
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
        // The first argument is y and the second x, passed straight to std::atan2, so atan2(1, 0)
        // gives pi/2.
        return ScriptValue::Number(std::atan2(Num(vm, a, 0), Num(vm, a, 1)));
    }
    static ScriptValue MathPow(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a)
    {
        return ScriptValue::Number(std::pow(Num(vm, a, 0), Num(vm, a, 1)));
    }
    // Only the first two arguments are compared, and a single argument is compared with itself.
    // With no arguments the result is positive infinity, the identity for a minimum.
    static ScriptValue MathMin(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a)
    {
        if (a.empty())
            return ScriptValue::Number(std::numeric_limits<double>::infinity());
        const double x = Num(vm, a, 0), y = a.size() > 1 ? Num(vm, a, 1) : x;
        // The NaN test is needed because std::min(a, b) returns a unless b < a: min(1, NaN) would
        // give 1 and min(NaN, 1) would give NaN, so testing both keeps the result independent of
        // argument order.
        return ScriptValue::Number(std::isnan(x) || std::isnan(y) ? std::nan("") : std::min(x, y));
    }
    // Mirrors MathMin: with no arguments it returns negative infinity, and the explicit NaN check
    // matters because std::max(1, NaN) would return 1.
    static ScriptValue MathMax(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a)
    {
        if (a.empty())
            return ScriptValue::Number(-std::numeric_limits<double>::infinity());
        const double x = Num(vm, a, 0), y = a.size() > 1 ? Num(vm, a, 1) : x;
        return ScriptValue::Number(std::isnan(x) || std::isnan(y) ? std::nan("") : std::max(x, y));
    }
    // generateDouble returns a value in the half-open range [0, 1), drawn from Qt's shared global
    // generator.
    static ScriptValue MathRandom(Interpreter&, ScriptValue, std::span<const ScriptValue>)
    {
        return ScriptValue::Number(QRandomGenerator::global()->generateDouble());
    }

    // Global functions
    static ScriptValue ToStringFn(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a) { return vm.String(vm.ToString(Arg(a, 0))); }
    // Number, Boolean and String are registered with these converters as constructors, so each
    // returns a primitive rather than a wrapper object.
    static ScriptValue ToNumberFn(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a) { return ScriptValue::Number(vm.ToNumber(Arg(a, 0))); }
    static ScriptValue ToBooleanFn(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a) { return ScriptValue::Bool(vm.ToBoolean(Arg(a, 0))); }
    static ScriptValue IsNaN(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a) { return ScriptValue::Bool(std::isnan(Num(vm, a, 0))); }
    static ScriptValue IsFinite(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a) { return ScriptValue::Bool(std::isfinite(Num(vm, a, 0))); }
    // Parses leading digits in the given radix, stopping at the first character that is not a
    // digit of that radix. For example, "  -0x1F" with no radix trims, records the minus, strips
    // "0x", switches to radix 16 and returns -31. "12abc" in radix 10 stops at 'a' and returns 12.
    static ScriptValue ParseInt(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a)
    {
        QString s = vm.ToString(Arg(a, 0)).trimmed();
        // The radix is read before the prefix check so that a caller-supplied radix other than 16
        // keeps a "0x" from being stripped: "0x10" in radix 8 reads '0', then stops at 'x' and
        // returns 0.
        int radix = a.size() > 1 ? vm.ToInt32(a[1]) : 10;
        bool negative = false;
        if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
            negative = s[0] == QLatin1Char('-');
            s.remove(0, 1);
        }
        // The prefix is stripped only when no radix was given or the radix is already 16, so an
        // explicit radix 16 also accepts "0xff".
        if ((a.size() < 2 || radix == 16) && (s.startsWith(QLatin1String("0x")) || s.startsWith(QLatin1String("0X")))) {
            s.remove(0, 2);
            radix = 16;
        }
        // The range test runs after the prefix step, so radix 37 or 1 gives NaN even for input
        // that would otherwise parse.
        if (radix < 2 || radix > 36)
            return ScriptValue::Number(std::nan(""));
        double v = 0;
        int digits = 0;
        for (QChar c : s) {
            // Decimal digits (any Unicode digit, through digitValue) map to their value, letters
            // map case-insensitively to 10 through 35, and anything else to 99, which is never
            // below a valid radix and so always ends the scan.
            int d = c.isDigit() ? c.digitValue() : (c.toLower().unicode() >= 'a' && c.toLower().unicode() <= 'z' ? c.toLower().unicode() - 'a' + 10 : 99);
            if (d >= radix)
                break;
            // Accumulated in a double, so very long digit strings lose precision instead of
            // overflowing.
            v = v * radix + d;
            ++digits;
        }
        // A string whose first character is not a digit, such as "abc" in radix 10 or a bare "-",
        // gives NaN rather than 0.
        if (digits == 0)
            return ScriptValue::Number(std::nan(""));
        return ScriptValue::Number(negative ? -v : v);
    }
    // strtod reads the longest numeric prefix: "3.5px" gives 3.5, and if nothing is consumed the
    // end pointer stays at the start, which selects NaN. The text is converted to Latin-1 first
    // because strtod takes a narrow C string.
    static ScriptValue ParseFloat(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a)
    {
        const QByteArray s = vm.ToString(Arg(a, 0)).trimmed().toLatin1();
        char* end = nullptr;
        const double v = std::strtod(s.constData(), &end);
        return ScriptValue::Number(end == s.constData() ? std::nan("") : v);
    }
    // Milliseconds since the first call to any getTimer; the static clock is started inside its
    // initialiser on that first call, so the first result is near 0.
    static ScriptValue GetTimer(Interpreter&, ScriptValue, std::span<const ScriptValue>)
    {
        static QElapsedTimer clock = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return ScriptValue::Number(static_cast<double>(clock.elapsed()));
    }
    // Ignores its arguments and returns a default value; it is installed under several global and
    // ExternalInterface names below.
    static ScriptValue Nothing(Interpreter&, ScriptValue, std::span<const ScriptValue>) { return ScriptValue(); }

    // Object and Array
    static ScriptValue ObjectCtor(Interpreter& vm, ScriptValue thisValue, std::span<const ScriptValue> a)
    {
        // An object argument is returned itself, so Object(o) never copies. Otherwise an object
        // this is returned, and only when neither applies is a fresh object made.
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
    // Looks only in the object's own property table and never walks its proto chain; non-objects
    // always answer false. The name is interned before lookup so it matches keys stored through
    // the same interning.
    static ScriptValue HasOwnProperty(Interpreter& vm, ScriptValue thisValue, std::span<const ScriptValue> a)
    {
        if (thisValue.type != ValueType::Object)
            return ScriptValue::Bool(false);
        return ScriptValue::Bool(thisValue.obj->props.Find(vm.Key(vm.Intern(vm.ToString(Arg(a, 0))))) != nullptr);
    }
    // A single number argument sets the length: new Array(3.7) gives three default elements.
    // Negative, NaN or values of 2^24 and above give an empty array. Any other argument list
    // becomes the elements, so new Array("3") is a one-element array.
    static ScriptValue ArrayCtor(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a)
    {
        if (a.size() == 1 && a[0].type == ValueType::Number) {
            const double n = a[0].num;
            const std::size_t size = n >= 0 && n < (1 << 24) ? static_cast<std::size_t>(n) : 0;
            // Refused before the elements are made: they are what would not fit.
            if (!vm.Fits(size * sizeof(ScriptValue))) {
                vm.OverBudget();
                return ScriptValue();
            }
            return ScriptValue::Object(vm.NewArray(std::vector<ScriptValue>(size)));
        }
        return ScriptValue::Object(vm.NewArray(std::vector<ScriptValue>(a.begin(), a.end())));
    }
    // Array methods check this themselves because they can be reached with any this value;
    // non-arrays make most of them return a default value and change nothing.
    static ScriptObject* ThisArray(ScriptValue thisValue)
    {
        return thisValue.type == ValueType::Object && thisValue.obj->kind == ObjectKind::Array ? thisValue.obj : nullptr;
    }
    // Appends all arguments in order and returns the new length, so push(a, b) on a two-element
    // array returns 4.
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
        // An empty array, like a non-array, gives a default value instead of failing.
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
        // Erasing the front moves every remaining element, so shift costs time proportional to the
        // array length.
        arr->elements.erase(arr->elements.begin());
        return v;
    }
    static ScriptValue ArrayUnshift(Interpreter&, ScriptValue thisValue, std::span<const ScriptValue> a)
    {
        ScriptObject* arr = ThisArray(thisValue);
        if (!arr)
            return ScriptValue();
        // All arguments go in front as one block, keeping their order: unshift(1, 2) on [3] gives
        // [1, 2, 3].
        arr->elements.insert(arr->elements.begin(), a.begin(), a.end());
        return ScriptValue::Number(static_cast<double>(arr->elements.size()));
    }
    static ScriptValue ArrayJoin(Interpreter& vm, ScriptValue thisValue, std::span<const ScriptValue> a)
    {
        ScriptObject* arr = ThisArray(thisValue);
        if (!arr)
            return ScriptValue();
        // A missing or undefined separator means a comma. Because this method is also installed as
        // Array toString with no arguments, toString always joins with commas.
        const QString sep = a.empty() || a[0].IsUndefined() ? QStringLiteral(",") : vm.ToString(a[0]);
        return vm.String(vm.JoinArray(arr, sep));
    }
    static ScriptValue ArrayReverse(Interpreter&, ScriptValue thisValue, std::span<const ScriptValue>)
    {
        // Reverses in place and returns the same this value, so a non-array comes back unchanged.
        if (ScriptObject* arr = ThisArray(thisValue))
            std::reverse(arr->elements.begin(), arr->elements.end());
        return thisValue;
    }
    // Both ends count from the back when negative and are clamped to [0, length], and NaN reads as
    // 0. For length 5, slice(-2) gives from 3 and to 5, the last two elements. slice(4, 2) gives
    // from above to, so the loop never runs and the result is empty.
    static ScriptValue ArraySlice(Interpreter& vm, ScriptValue thisValue, std::span<const ScriptValue> a)
    {
        ScriptObject* arr = ThisArray(thisValue);
        if (!arr)
            return ScriptValue();
        const auto n = static_cast<std::int64_t>(arr->elements.size());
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
        // Starts from a copy of this array's elements, or from nothing when this is not an array,
        // so the original array is never modified.
        std::vector<ScriptValue> out = arr ? arr->elements : std::vector<ScriptValue>{};
        for (const ScriptValue& v : a) {
            // Array arguments are flattened one level and anything else is appended as a single
            // element: concat([1, 2], 3) adds three elements.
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
        // Hands vm.Call this value, the first argument and the remaining arguments. With no
        // arguments the first is a default value and the rest is the empty span itself, avoiding
        // subspan(1) on an empty span.
        return vm.Call(thisValue, Arg(a, 0), a.empty() ? a : a.subspan(1));
    }
    static ScriptValue FunctionApply(Interpreter& vm, ScriptValue thisValue, std::span<const ScriptValue> a)
    {
        std::vector<ScriptValue> args;
        // Only a real array as the second argument supplies arguments; a missing or non-array
        // value leads to a call with none.
        if (ScriptObject* arr = ThisArray(Arg(a, 1)))
            args = arr->elements;
        return vm.Call(thisValue, Arg(a, 0), args);
    }

    // Strings
    static QString ThisString(Interpreter& vm, ScriptValue thisValue) { return vm.ToString(thisValue); }
    // Works on the string form of this, so it also applies to numbers. An index outside [0,
    // length) gives the empty string.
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
        // Returns the UTF-16 code unit at the index, or NaN when the index is out of range.
        return ScriptValue::Number(i >= 0 && i < s.size() ? s.at(i).unicode() : std::nan(""));
    }
    static ScriptValue StrIndexOf(Interpreter& vm, ScriptValue t, std::span<const ScriptValue> a)
    {
        const QString s = ThisString(vm, t);
        // A negative start is raised to 0. QString::indexOf returns -1 when nothing is found, and
        // that becomes the script's result.
        const std::int32_t from = a.size() > 1 ? std::max(0, vm.ToInt32(a[1])) : 0;
        return ScriptValue::Number(static_cast<double>(s.indexOf(vm.ToString(Arg(a, 0)), from)));
    }
    static ScriptValue StrLastIndexOf(Interpreter& vm, ScriptValue t, std::span<const ScriptValue> a)
    {
        const QString s = ThisString(vm, t);
        // Searches the whole string from its end; only the search text is read from the arguments.
        return ScriptValue::Number(static_cast<double>(s.lastIndexOf(vm.ToString(Arg(a, 0)))));
    }
    // A negative start counts from the end and is floored at 0, and the count defaults to the
    // whole length. "hello".substr(-3, 2) gives start 2 and count 2, which is "ll". A count of
    // zero or less gives the empty string.
    static ScriptValue StrSubstr(Interpreter& vm, ScriptValue t, std::span<const ScriptValue> a)
    {
        const QString s = ThisString(vm, t);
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
        // Both ends are clamped to [0, length] and swapped when reversed, so "hello".substring(4,
        // 1) takes the range 1 to 4 and gives "ell".
        std::int32_t from = std::clamp(vm.ToInt32(Arg(a, 0)), 0, n);
        std::int32_t to = a.size() > 1 && !a[1].IsUndefined() ? std::clamp(vm.ToInt32(a[1]), 0, n) : n;
        if (from > to)
            std::swap(from, to);
        return vm.String(s.mid(from, to - from));
    }
    static ScriptValue StrSlice(Interpreter& vm, ScriptValue t, std::span<const ScriptValue> a)
    {
        const QString s = ThisString(vm, t);
        const auto n = static_cast<std::int32_t>(s.size());
        // Unlike substring, negative ends count from the back and reversed ends are not swapped:
        // "hello".slice(-3) gives "llo", and slice(4, 1) gives the empty string.
        auto norm = [n](std::int32_t i) { return std::clamp(i < 0 ? n + i : i, 0, n); };
        const std::int32_t from = norm(vm.ToInt32(Arg(a, 0)));
        const std::int32_t to = a.size() > 1 && !a[1].IsUndefined() ? norm(vm.ToInt32(a[1])) : n;
        return vm.String(to > from ? s.mid(from, to - from) : QString());
    }
    static ScriptValue StrToUpper(Interpreter& vm, ScriptValue t, std::span<const ScriptValue>) { return vm.String(ThisString(vm, t).toUpper()); }
    static ScriptValue StrToLower(Interpreter& vm, ScriptValue t, std::span<const ScriptValue>) { return vm.String(ThisString(vm, t).toLower()); }
    static ScriptValue StrSplit(Interpreter& vm, ScriptValue t, std::span<const ScriptValue> a)
    {
        // The budget check comes before any element is made, and it uses the string length as the
        // element count, the most that an empty separator could produce.
        const QString s = ThisString(vm, t);
        // At most one element per character, which may not fit.
        if (!vm.Fits(static_cast<std::size_t>(s.size()) * sizeof(ScriptValue))) {
            vm.OverBudget();
            return ScriptValue();
        }
        std::vector<ScriptValue> out;
        // No separator, or an undefined one, gives a one-element array holding the whole string.
        if (a.empty() || a[0].IsUndefined()) {
            out.push_back(vm.String(s));
        } else {
            const QString sep = vm.ToString(a[0]);
            // An empty separator skips QString::split and the loop below emits one element per
            // UTF-16 unit. Otherwise split keeps empty parts, so "a,,b" split on "," gives three
            // elements, the middle one empty.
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
        ScriptValue s = vm.String(ThisString(vm, t));
        // Each argument's string form is appended through vm.Concat, so the value is rebuilt once
        // per argument.
        for (const ScriptValue& v : a)
            s = vm.Concat(vm.Str(s.str), vm.ToString(v));
        return s;
    }

    // Movie clips
    static ScriptValue ClipPlay(Interpreter& vm, ScriptValue t, std::span<const ScriptValue>)
    {
        // Starting and stopping playback are left to the host; calls with a non-clip this return a
        // default value and change nothing.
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
    // Shared by gotoAndPlay and gotoAndStop, with play choosing whether the clip keeps running
    // after the jump. A string that parses fully as an integer, such as "5", is treated as a frame
    // number and anything else, such as "intro", as a label. Numbers are truncated and raised to
    // at least frame 1, so 2.9 goes to frame 2 and 0 to frame 1, while NaN and infinities are
    // ignored.
    static void Goto(Interpreter& vm, ScriptValue t, std::span<const ScriptValue> a, bool play)
    {
        swf::DisplayObject* c = ThisClip(t);
        if (!c || a.empty())
            return;
        if (a[0].type == ValueType::String) {
            const QString label = vm.Str(a[0].str);
            bool isNumber = false;
            const int n = label.toInt(&isNumber);
            // String frame numbers skip the clamp to 1 that numeric arguments get, so "0" is
            // passed to the host as 0.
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
        // Moves one frame forward and leaves the clip stopped; no upper limit is applied here.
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
    // Two or more arguments test a point, where a truthy third argument asks the host for a shape
    // test rather than a bounds test, and a NaN coordinate never hits. One clip argument compares
    // the two clips' rectangles from Bounds with a null space; an empty rectangle never counts as
    // touching. Any other argument list returns false.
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
    static ScriptValue ClipGetBounds(Interpreter& vm, ScriptValue t, std::span<const ScriptValue> a)
    {
        swf::DisplayObject* c = ThisClip(t);
        if (!c)
            return ScriptValue();
        // With no argument the clip's own space is used; a non-clip argument makes ThisClip return
        // null, which is passed to the host as the space.
        swf::DisplayObject* space = a.empty() ? c : ThisClip(a[0]);
        const QRectF r = vm.Host()->Bounds(c, space);
        ScriptObject* o = vm.NewObject();
        auto set = [&](const char* name, double v) { o->props.Set(vm.Key(vm.Intern(QString::fromLatin1(name))), ScriptValue::Number(v)); };
        // A null rectangle sets all four fields to the same fixed value instead of to coordinates.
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
    // Reads x and y from the script object, maps them with the clip's stage transform or its
    // inverse, and writes the results back into the same object, so the caller sees the change
    // through its own reference. Values are multiplied by 20 before mapping and divided by 20
    // afterwards: with x = 10 and a pure translation of 100 in ToStage, x becomes (200 + 100) / 20
    // = 15.
    static void MapPoint(Interpreter& vm, ScriptValue t, std::span<const ScriptValue> a, bool toGlobal)
    {
        swf::DisplayObject* c = ThisClip(t);
        const ScriptValue pt = Arg(a, 0);
        if (!c || pt.type != ValueType::Object)
            return;
        // Interned once and reused for both the reads and the writes, so the updated members land
        // under the same keys they were read from.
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
        // Reports the stored depth minus 16384, so a stored depth of 16385 reads as 1.
        return c ? ScriptValue::Number(c->depth - 16384) : ScriptValue();
    }
    static ScriptValue ClipLoadMovie(Interpreter& vm, ScriptValue t, std::span<const ScriptValue> a)
    {
        if (swf::DisplayObject* c = ThisClip(t))
            vm.Host()->GetUrl(c, vm.ToString(Arg(a, 0)), vm.TargetPath(c, false));
        return ScriptValue();
    }
    // Installed as both getBytesLoaded and getBytesTotal, so the two always report the same value.
    static ScriptValue ClipBytes(Interpreter&, ScriptValue, std::span<const ScriptValue>) { return ScriptValue::Number(1); }

    // ExternalInterface
    static ScriptValue AddCallback(Interpreter& vm, ScriptValue, std::span<const ScriptValue> a)
    {
        // Arguments are the name, a value stored alongside the function, and the function itself.
        // An empty name or a third argument that is not a function object is rejected with false
        // and nothing is stored.
        const QString name = vm.ToString(Arg(a, 0));
        const ScriptValue fn = Arg(a, 2);
        if (name.isEmpty() || fn.type != ValueType::Object || fn.obj->kind != ObjectKind::Function)
            return ScriptValue::Bool(false);
        vm.m_callbacks.insert(name, Interpreter::Callback{Arg(a, 1), fn});
        return ScriptValue::Bool(true);
    }
};

void Interpreter::InstallBuiltins()
{
    // Clearing the object list and the object prototype first means that the NewObject calls below
    // build a fresh set of prototypes rather than adding to an earlier one.
    m_objects.clear();
    m_objectProto = nullptr;
    m_objectProto = NewObject(nullptr);
    // Set explicitly to null so that the chain of every object ends at this prototype.
    m_objectProto->proto = nullptr;
    m_functionProto = NewObject(m_objectProto);
    m_arrayProto = NewObject(m_objectProto);
    m_clipProto = NewObject(m_objectProto);
    m_stringProto = NewObject(m_objectProto);
    m_global = NewObject(m_objectProto);

    // Names are turned into keys through PinnedAtom, and every property below is set through it
    // with flag 1.
    auto key = [this](const char* name) { return Key(PinnedAtom(name)); };
    auto method = [&](ScriptObject* holder, const char* name, NativeFn fn) {
        holder->props.Set(key(name), ScriptValue::Object(NewNative(fn)), 1);
    };
    // Links the constructor and the prototype both ways (prototype on the constructor, constructor
    // on the prototype) and publishes the constructor under its name on the global object.
    auto constructor = [&](const char* name, NativeFn fn, ScriptObject* proto) {
        ScriptObject* ctor = NewNative(fn);
        ctor->props.Set(key("prototype"), ScriptValue::Object(proto), 1);
        proto->props.Set(key("constructor"), ScriptValue::Object(ctor), 1);
        m_global->props.Set(key(name), ScriptValue::Object(ctor), 1);
        return ctor;
    };

    // Object prototype methods are installed first; all the other prototypes were created with it
    // as their proto, so these become reachable from arrays, strings and clips.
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
    // toString on arrays shares ArrayJoin, so it returns the elements joined by commas.
    method(m_arrayProto, "toString", &Builtins::ArrayJoin);
    method(m_arrayProto, "reverse", &Builtins::ArrayReverse);
    method(m_arrayProto, "slice", &Builtins::ArraySlice);
    method(m_arrayProto, "concat", &Builtins::ArrayConcat);
    // String's constructor is the plain converter, so String(x) and a string's toString both
    // return a primitive string.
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
    // Number and Boolean each get a new prototype with no methods of its own, so lookups on them
    // fall through to the Object prototype.
    constructor("Number", &Builtins::ToNumberFn, NewObject(m_objectProto));
    constructor("Boolean", &Builtins::ToBooleanFn, NewObject(m_objectProto));
    // MovieClip reuses ObjectCtor, so calling it with an object argument returns that object
    // unchanged.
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
    // Both byte queries go to ClipBytes and report the same constant.
    method(m_clipProto, "getBytesLoaded", &Builtins::ClipBytes);
    method(m_clipProto, "getBytesTotal", &Builtins::ClipBytes);

    // Global functions sit directly on the global object, not on any prototype.
    method(m_global, "isNaN", &Builtins::IsNaN);
    method(m_global, "isFinite", &Builtins::IsFinite);
    method(m_global, "parseInt", &Builtins::ParseInt);
    method(m_global, "parseFloat", &Builtins::ParseFloat);
    method(m_global, "getTimer", &Builtins::GetTimer);
    // These names exist so that scripts calling them get a default value instead of an
    // undefined-function lookup.
    method(m_global, "ASSetPropFlags", &Builtins::Nothing);
    method(m_global, "setInterval", &Builtins::Nothing);
    method(m_global, "clearInterval", &Builtins::Nothing);
    // NaN and Infinity are stored as ordinary number properties of the global object.
    m_global->props.Set(key("NaN"), ScriptValue::Number(std::nan("")), 1);
    m_global->props.Set(key("Infinity"), ScriptValue::Number(std::numeric_limits<double>::infinity()), 1);

    // Math is a plain object with the Object prototype and is not constructible, since it is set
    // directly and not through the constructor helper.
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
    // Constants come from std::numbers; SQRT1_2 is derived as sqrt2 / 2 rather than read from the
    // library.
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
    // The nested objects build the lookup path flash.external.ExternalInterface one level at a
    // time, each one an ordinary object.
    ScriptObject* external = NewObject(m_objectProto);
    ScriptObject* ei = NewObject(m_objectProto);
    m_global->props.Set(key("flash"), ScriptValue::Object(flash), 1);
    flash->props.Set(key("external"), ScriptValue::Object(external), 1);
    external->props.Set(key("ExternalInterface"), ScriptValue::Object(ei), 1);
    // addCallback records functions in m_callbacks, while call is bound to the do-nothing native
    // and returns a default value.
    method(ei, "addCallback", &Builtins::AddCallback);
    method(ei, "call", &Builtins::Nothing);
    // available is fixed to true whenever this object is installed.
    ei->props.Set(key("available"), ScriptValue::Bool(true), 1);
}

}  // namespace avm1
