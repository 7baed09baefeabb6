/*
 * Reads and writes the members of script values, with clips as the special case: a clip object's
 * own members come first, then its children by name, then display properties mapped onto the
 * display object's matrix, colour transform and host queries, then its prototype chain. Variable
 * lookups classify a name once per string as a plain name, a dotted or slashed path, or a
 * `_levelN`, and walk the frame's scopes from innermost outwards before the global object. Paths
 * are resolved to a clip with ResolveTarget, or to a value with ResolvePath. Setting scale or
 * rotation switches a clip to script-held transform values that later reads return.
 */
#include "movie/script/Interpreter.h"

#include "movie/script/CallFrame.h"
#include "movie/display/DisplayObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace avm1 {

namespace {

// Display properties by the numbers GetProperty and SetProperty use.
enum : int {
    // Numbers 0 to 21 also index kPropertyNames; `_parent` has no entry there and is added to the
    // lookup table by hand.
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

const char* const kPropertyNames[] = {"_x",         "_y",         "_xscale",   "_yscale",      "_currentframe",
                                      "_totalframes", "_alpha",   "_visible",  "_width",       "_height",
                                      "_rotation",  "_target",    "_framesloaded", "_name",    "_droptarget",
                                      "_url",       "_highquality", "_focusrect", "_soundbuftime", "_quality",
                                      "_xmouse",    "_ymouse"};

// Each scale is the length of one basis vector of the matrix, so it is never negative. For
// example, a matrix scaled by 2 and turned 90° has m11 = 0 and m12 = 2, which gives an x scale of
// 2 (200%) and a rotation of atan2(2, 0) = 90°.
double MatrixXScale(const QTransform& m) { return std::hypot(m.m11(), m.m12()); }
double MatrixYScale(const QTransform& m) { return std::hypot(m.m21(), m.m22()); }
double MatrixRotation(const QTransform& m) { return std::atan2(m.m12(), m.m11()) * 180.0 / std::numbers::pi; }

// Rebuilds the matrix from the clip's xscale, yscale (percent) and rotation (degrees), keeping the
// translation; any skew the matrix had is dropped. For example, rotation 90, xscale 100 and yscale
// 50 give m11 = 0, m12 = 1, m21 = -0.5 and m22 = 0.
void Recompose(swf::DisplayObject* clip)
{
    const double r = clip->rotation * std::numbers::pi / 180.0;
    const double sx = clip->xscale / 100.0;
    const double sy = clip->yscale / 100.0;
    const QTransform& m = clip->matrix;
    clip->matrix = QTransform(sx * std::cos(r), sx * std::sin(r), -sy * std::sin(r), sy * std::cos(r), m.dx(), m.dy());
}

// Runs at most once per clip, on the first script write to scale, rotation, width or height. After
// it, the stored values are the truth, so a set `_xscale` of -100 reads back as -100 instead of
// the always-positive length taken from the matrix.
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
    // Marks the name as "no property" before any return, so a failed lookup is cached as well and
    // the table is not searched again for this atom.
    entry.property = -1;
    // Display property names ignore case in every version.
    const QString name = entry.text;
    // Every property name starts with an underscore and has at least two characters, so other
    // names skip the hash lookup.
    if (name.size() < 2 || name[0] != QLatin1Char('_'))
        return -1;
    static QHash<QString, int> table = [] {
        QHash<QString, int> t;
        for (int i = 0; i < static_cast<int>(std::size(kPropertyNames)); ++i)
            t.insert(QString::fromLatin1(kPropertyNames[i]), i);
        t.insert(QStringLiteral("_parent"), ppParent);
        return t;
    }();
    // The exact spelling is tried first, so the common case avoids building a lower-case copy;
    // "_X" then matches "_x" through the lower-case form.
    auto it = table.constFind(name);
    if (it == table.constEnd()) {
        it = table.constFind(name.toLower());
        if (it == table.constEnd())
            return -1;
    }
    // The cached number fits in int8: the largest is ppParent = 100.
    m_strings[static_cast<std::size_t>(key)].property = static_cast<std::int8_t>(it.value());
    return it.value();
}

ScriptValue Interpreter::GetClipProperty(swf::DisplayObject* clip, int property)
{
    if (!clip)
        return ScriptValue();
    switch (property) {
    case ppX:
        // The matrix translation is in twips, twenty to a pixel: a dx of 200 reads as an _x of 10.
        return ScriptValue::Number(clip->matrix.dx() / 20.0);
    case ppY:
        return ScriptValue::Number(clip->matrix.dy() / 20.0);
    case ppXScale:
        return ScriptValue::Number(clip->hasScriptTransform ? clip->xscale : MatrixXScale(clip->matrix) * 100.0);
    case ppYScale:
        return ScriptValue::Number(clip->hasScriptTransform ? clip->yscale : MatrixYScale(clip->matrix) * 100.0);
    case ppCurrentFrame:
        // A clip that has not shown a frame yet (currentFrame 0) reports frame 1.
        return ScriptValue::Number(std::max(1, clip->currentFrame));
    case ppTotalFrames:
    // The loaded frame count is reported as the total count, and a clip without a timeline counts
    // as one frame.
    case ppFramesLoaded:
        return ScriptValue::Number(clip->timeline ? std::max(1, clip->timeline->FrameCount()) : 1);
    case ppAlpha:
        // The alpha multiplier 0..1 is scaled to percent: a multiplier of 0.5 reads as 50.
        return ScriptValue::Number(clip->cx.mul[3] * 100.0);
    case ppVisible:
        return ScriptValue::Bool(clip->visible);
    case ppWidth:
        // Width and height come from the host, measured in the parent's space, so they include the
        // clip's own scale and rotation.
        return ScriptValue::Number(m_host->Bounds(clip, clip->parent).width());
    case ppHeight:
        return ScriptValue::Number(m_host->Bounds(clip, clip->parent).height());
    case ppRotation:
        return ScriptValue::Number(clip->hasScriptTransform ? clip->rotation : MatrixRotation(clip->matrix));
    case ppTarget:
        return String(TargetPath(clip, true));
    case ppName:
        return String(clip->name);
    // The following properties are constants and do not depend on the clip.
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
        // The stage point is converted to twips, mapped through the inverse of the clip-to-stage
        // matrix, and converted back to pixels. When the matrix cannot be inverted, Qt returns the
        // identity, so the value is then in stage pixels.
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

bool Interpreter::SetClipProperty(swf::DisplayObject* clip, int property, ScriptValue value)
{
    if (!clip)
        return false;
    // The value is converted to a number once for every case; `_visible` and `_name` ignore that
    // number.
    const double n = ToNumber(value);
    auto finite = [&] { return std::isfinite(n); };
    switch (property) {
    // NaN and infinite values leave each numeric property unchanged.
    case ppX:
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
            // fmod keeps the sign of n, so the result lies in [-180, 180]: 450 gives 90, 270 gives
            // -90, and -270 gives 90.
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
        // The current size divides the new size, so an empty clip (size 0) cannot be resized. For
        // example, a width of 50 set to 100 doubles xscale.
        if (!finite() || n < 0)
            break;
        const QRectF b = m_host->Bounds(clip, clip->parent);
        const double current = property == ppWidth ? b.width() : b.height();
        if (current <= 0)
            break;
        CaptureTransform(clip);
        if (property == ppWidth)
            clip->xscale *= n / current;
        else
            clip->yscale *= n / current;
        Recompose(clip);
        break;
    }
    // Renaming a clip bumps the parent's child version, so that name indexes built over the
    // parent's children can see that they are stale.
    case ppName:
        clip->name = ToString(value);
        if (clip->parent)
            ++clip->parent->childVersion;
        break;
    // Read-only properties and unknown numbers (including ppParent) return false without
    // repainting.
    default:
        return false;
    }
    m_host->Invalidate();
    return true;
}

// Returns the child whose name key is `key`, or null. This relies on the caller having refreshed
// the child index.
ScriptObject* Interpreter::FindChild(ScriptObject* clipObj, std::int32_t key)
{
    const auto& names = clipObj->childNames;
    const std::size_t n = names.size();
    if (n == 0)
        return nullptr;
    // The hint and its neighbours first, then the index.
    const std::size_t hint = clipObj->childHint;
    // When the hint is 0, hint - 1 wraps around to the largest size_t and fails the `at < n` test.
    // The hint remembers the last match, so a loop over neighbouring children seldom reaches the
    // hash index.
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

// `found` tells a stored undefined apart from an absent member. The lookup order means a script
// variable hides a child with the same name, and a child hides a display property with the same
// name.
ScriptValue Interpreter::GetClipMember(ScriptObject* clipObj, std::int32_t key, bool& found)
{
    found = true;
    if (const PropMap::Entry* e = clipObj->props.Find(key))
        return e->value;
    swf::DisplayObject* clip = clipObj->clip;
    if (clip) {
        RefreshChildIndex(clipObj);
        if (!clipObj->childNames.empty())
            if (ScriptObject* child = FindChild(clipObj, key))
                return ScriptValue::Object(child);
        const int property = ClipPropertyIndex(key);
        if (property >= 0)
            return GetClipProperty(clip, property);
        // Before version 7 the key is folded to lower case, so `_root` is also compared in its
        // folded form.
        if (key == atoms.root || (m_version < 7 && key == Key(atoms.root)))
            return ScriptValue::Object(ClipObject(clip->Root()));
    }
    int hops = kMaxProtoChain;
    for (ScriptObject* p = clipObj->proto; p && hops-- > 0; p = p->proto)
        if (const PropMap::Entry* e = p->props.Find(key))
            return e->value;
    found = false;
    return ScriptValue();
}

// Primitive values read through a prototype: strings through the String prototype, numbers and
// booleans through the Object prototype. A string's length is answered directly, in UTF-16 units.
ScriptValue Interpreter::GetMember(ScriptValue object, std::int32_t atom)
{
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
    // `__proto__` is answered before the clip and array cases, so neither of them can hide it.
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
        // Array indexes are parsed from the unfolded name text. A numeric name beyond the end of
        // the array reads as undefined, without looking at the object's other members.
        const uint index = Str(atom).toUInt(&isIndex);
        if (isIndex)
            return index < o->elements.size() ? o->elements[index] : ScriptValue();
    }
    // Before version 8, `flash` on the global object reads as undefined even when it is defined.
    if (o == m_global && key == atoms.flash && m_version < 8)
        return ScriptValue();
    // A prototype chain may loop (a.__proto__ = a): the count ends the walk.
    int hops = kMaxProtoChain;
    for (ScriptObject* p = o; p && hops-- > 0; p = p->proto)
        if (const PropMap::Entry* e = p->props.Find(key))
            return e->value;
    return ScriptValue();
}

// Assignments to primitives are ignored. A `__proto__` value that is neither an object nor null
// leaves the prototype as it was.
void Interpreter::SetMember(ScriptValue object, std::int32_t atom, ScriptValue value)
{
    if (object.type != ValueType::Object)
        return;
    ScriptObject* o = object.obj;
    const std::int32_t key = Key(atom);
    if (key == atoms.proto) {
        if (value.type == ValueType::Object || value.type == ValueType::Null)
            o->proto = value.type == ValueType::Object ? value.obj : nullptr;
        return;
    }
    // A display property is written only while the clip has no stored member with the same name.
    // `_parent` is not handled here, so writing it stores a plain member that then hides the real
    // parent on reads.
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
            // Length is capped below 2^24 elements and is charged to the memory budget only when
            // the array grows. Shrinking charges nothing and frees nothing from the count.
            if (n >= 0 && n < (1 << 24) && Afford(GrowthBytes(o, static_cast<std::size_t>(n))))
                o->elements.resize(static_cast<std::size_t>(n));
            return;
        }
        bool isIndex = false;
        const uint index = Str(atom).toUInt(&isIndex);
        // Example: `a[5] = x` on an empty array grows it to 6 elements, charging 6 *
        // sizeof(ScriptValue). Indexes of 2^24 and above are stored as ordinary members.
        if (isIndex && index < (1u << 24)) {
            if (index >= o->elements.size()) {
                if (!Afford(GrowthBytes(o, std::size_t{index} + 1)))
                    return;
                o->elements.resize(index + 1);
            }
            o->elements[index] = value;
            return;
        }
    }
    o->props.Set(key, value);
}

// Returns true only when the scope or its prototype chain (or, for a clip, its children and
// display properties) has the key, so an unset name can fall through to the next scope.
bool Interpreter::LookupScope(ScriptObject* scope, std::int32_t key, ScriptValue& out)
{
    if (scope->kind == ObjectKind::Clip) {
        bool found = false;
        out = GetClipMember(scope, key, found);
        return found;
    }
    int hops = kMaxProtoChain;
    for (ScriptObject* p = scope; p && hops-- > 0; p = p->proto)
        if (const PropMap::Entry* e = p->props.Find(key)) {
            out = e->value;
            return true;
        }
    return false;
}

// Runs once per string: the kind is cached in the atom entry. "a.b", "/a" and "a:b" are paths, and
// "_level2" is level 2. "_level" alone, or followed by a non-number, is a plain name.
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
    // The name's raw text is classified, so paths and levels are recognised before any case
    // folding.
    AtomString& s = m_strings[static_cast<std::size_t>(name)];
    ClassifyName(s);
    if (s.kind == 1)
        return ResolvePath(f, Str(name));
    if (s.kind == 2) {
        swf::DisplayObject* level = m_host->Level(s.level);
        return level ? ScriptValue::Object(ClipObject(level)) : ScriptValue();
    }
    const std::int32_t key = Key(name);
    // `this`, `_root` and `_global` cannot be hidden by a scope.
    if (key == atoms.thisN || (m_version < 7 && key == Key(atoms.thisN)))
        return f.thisValue;
    if (key == Key(atoms.root)) {
        swf::DisplayObject* root = f.target ? f.target->Root() : m_host->Level(0);
        return root ? ScriptValue::Object(ClipObject(root)) : ScriptValue();
    }
    if (key == Key(atoms.global))
        return ScriptValue::Object(m_global);
    ScriptValue out;
    // Scopes are pushed outermost first, so the walk runs from the back of the vector.
    for (std::size_t i = f.scopes.size(); i-- > 0;)
        if (LookupScope(f.scopes[i], key, out))
            return out;
    if (key == atoms.flash && m_version < 8)
        return ScriptValue();
    if (LookupScope(m_global, key, out))
        return out;
    return ScriptValue();
}

void Interpreter::SetVariable(CallFrame& f, std::int32_t name, ScriptValue value)
{
    const QString& text = Str(name);
    // Example: "/clip:score" is split at the last ':' into "/clip" and "score"; "a.b.c" is split
    // into "a.b" and "c". A path with slashes only names no variable, and nothing is set.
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
        if (path.isEmpty())
            holder = ScriptValue::Object(ClipObject(f.target ? f.target->Root() : m_host->Level(0)));
        else
            holder = ResolvePath(f, path);
        SetMember(holder, Intern(member), value);
        return;
    }
    const std::int32_t key = Key(name);
    // A plain name is set in the innermost scope that already holds it as an own member; for a
    // clip scope, a display property name also counts. Otherwise it goes to the frame's target
    // scope.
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

// The colon form reads a variable of a clip, the slash form yields the clip itself, and the dot
// form reads member after member. It gives undefined as soon as a step is not an object.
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

swf::DisplayObject* Interpreter::ResolveTarget(CallFrame& f, const QString& path)
{
    // Relative paths start from the frame's target, or from level 0 when there is no target.
    swf::DisplayObject* clip = f.target ? f.target : m_host->Level(0);
    // An empty path, or no clip to start from, gives the frame's base clip.
    if (path.isEmpty() || !clip)
        return f.baseClip;
    QString p = path;
    QStringList parts;
    if (p.startsWith(QLatin1Char('/'))) {
        clip = clip->Root();
        parts = p.mid(1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    } else if (p.contains(QLatin1Char('/'))) {
        parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    } else {
        // Dot paths without slashes come here; "_root.menu" is one example.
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
    // Example: "../menu" from clip c moves to c's parent and then to its child "menu". A missing
    // step makes the clip null, and the next part returns null.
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
            // Each step goes through GetClipMember, so a script member holding a clip is followed
            // as well as a child.
            const ScriptValue child = GetClipMember(obj, Key(Intern(part)), found);
            (void)found;
            clip = child.type == ValueType::Object && child.obj->kind == ObjectKind::Clip ? child.obj->clip : nullptr;
        }
    }
    return clip;
}

// The null pushed first is the marker that ends a for..in loop. When the stack is full, the
// remaining names are dropped and the run is marked aborted.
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
    // Array indexes are pushed as newly interned strings "0", "1" and so on.
    if (o->kind == ObjectKind::Array)
        for (std::size_t i = 0; i < o->elements.size(); ++i)
            push(String(QString::number(i)));
    // Members flagged hidden (bit 1) are skipped. A name defined on more than one object of the
    // chain is pushed once for each object that defines it.
    int hops = kMaxProtoChain;
    for (ScriptObject* p = o; p && hops-- > 0; p = p->proto)
        for (const PropMap::Entry& e : p->props.Entries())
            if (!(e.flags & 1))
                push(ScriptValue::Atom(e.key));
    return sp;
}

}  // namespace avm1
