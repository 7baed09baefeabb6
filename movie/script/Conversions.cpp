#include "movie/script/Interpreter.h"

#include "movie/display/DisplayObject.h"

#include <cmath>
#include <limits>

namespace avm1 {

QString Interpreter::NumberToString(double n)
{
    if (std::isnan(n))
        return QStringLiteral("NaN");
    if (std::isinf(n))
        return n > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (n == 0)
        return QStringLiteral("0");
    if (std::abs(n) < 1e15 && n == std::trunc(n))
        return QString::number(static_cast<qint64>(n));
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", n);
    // Exponents without leading zeros: 1e-7, not 1e-07.
    QString s = QString::fromLatin1(buf);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        qsizetype digits = e + 2;
        while (digits < s.size() - 1 && s[digits] == QLatin1Char('0'))
            s.remove(digits, 1);
    }
    return s;
}

namespace {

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
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X') && digits[2]) {
        char* end = nullptr;
        const unsigned long long v = std::strtoull(digits + 2, &end, 16);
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
    const double v = std::strtod(s, &end);
    if (end == s || *end != 0)
        return std::numeric_limits<double>::quiet_NaN();
    return v;
}

}  // namespace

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
        if (o->kind == ObjectKind::Clip)
            return o->clip ? TargetPath(o->clip, false) : QString();
        if (o->kind == ObjectKind::Array)
            return JoinArray(o, QStringLiteral(","));
        if (o->kind == ObjectKind::Function)
            return QStringLiteral("[type Function]");
        return QStringLiteral("[object Object]");
    }
    }
    return {};
}

QString Interpreter::JoinArray(ScriptObject* array, const QString& separator)
{
    // An array that holds itself reads as "" inside itself, as players show it, and arrays
    // that hold one another many times over are stopped by the memory budget before
    // their text is made: everything joined in this conversion counts, nested or not.
    if (array->joining || m_aborted)
        return {};
    array->joining = true;
    ++m_joinDepth;
    QString out;
    for (std::size_t i = 0; i < array->elements.size() && !m_aborted; ++i) {
        if (i > 0)
            out += separator;
        const ScriptValue& e = array->elements[i];
        if (e.type != ValueType::Undefined && e.type != ValueType::Null)
            out += ToString(e);
        // Every element visited counts, so that arrays of empty arrays cannot fan out
        // for free.
        m_joined += static_cast<std::size_t>(separator.size()) + 8;
        if (!Fits((m_joined + static_cast<std::size_t>(out.size())) * sizeof(QChar))) {
            OverBudget();
            out.clear();
        }
    }
    array->joining = false;
    if (--m_joinDepth == 0)
        m_joined = 0;
    return out;
}

ScriptValue Interpreter::ToPrimitive(ScriptValue v)
{
    if (v.type != ValueType::Object)
        return v;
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
    if (aNull || bNull)
        return aNull && bNull;
    if (a.type == ValueType::Boolean)
        return Equals(ScriptValue::Number(a.b ? 1 : 0), b);
    if (b.type == ValueType::Boolean)
        return Equals(a, ScriptValue::Number(b.b ? 1 : 0));
    if (a.type == ValueType::Number && b.type == ValueType::String)
        return a.num == ToNumber(b);
    if (a.type == ValueType::String && b.type == ValueType::Number)
        return ToNumber(a) == b.num;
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
    if (pa.type == ValueType::String && pb.type == ValueType::String)
        return ScriptValue::Bool(Str(pa.str) < Str(pb.str));
    const double x = ToNumber(pa);
    const double y = ToNumber(pb);
    if (std::isnan(x) || std::isnan(y))
        return ScriptValue::Undefined();
    return ScriptValue::Bool(x < y);
}

ScriptValue Interpreter::Add(ScriptValue a, ScriptValue b)
{
    const ScriptValue pa = ToPrimitive(a);
    const ScriptValue pb = ToPrimitive(b);
    if (pa.type == ValueType::String || pb.type == ValueType::String)
        return Concat(ToString(pa), ToString(pb));
    return ScriptValue::Number(ToNumber(pa) + ToNumber(pb));
}

}  // namespace avm1
