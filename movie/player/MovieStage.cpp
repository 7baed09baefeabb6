#include "movie/player/MovieStage.h"

#include "movie/script/ExternalInterfaceXml.h"
#include "movie/swf/SwfReader.h"

#include <QPainter>
#include <QRegularExpression>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <map>

namespace swf {

namespace {

// QRectF::contains, inline: hit tests ask it once per clip of a scene.
inline bool Inside(const QRectF& r, QPointF p)
{
    return p.x() >= r.left() && p.x() <= r.right() && p.y() >= r.top() && p.y() <= r.bottom();
}

constexpr std::uint32_t kButtonEvents = cePress | ceRelease | ceReleaseOutside | ceRollOver | ceRollOut | ceDragOver |
                                        ceDragOut;

// Script handlers that make a clip take the mouse like a button.
const char* const kButtonHandlers[] = {"onPress",    "onRelease",  "onReleaseOutside", "onRollOver",
                                       "onRollOut",  "onDragOver", "onDragOut"};

const char* HandlerFor(std::uint32_t event)
{
    switch (event) {
    case cePress: return "onPress";
    case ceRelease: return "onRelease";
    case ceReleaseOutside: return "onReleaseOutside";
    case ceRollOver: return "onRollOver";
    case ceRollOut: return "onRollOut";
    case ceDragOver: return "onDragOver";
    case ceDragOut: return "onDragOut";
    case ceEnterFrame: return "onEnterFrame";
    case ceLoad: return "onLoad";
    default: return nullptr;
    }
}

// A queue of scripts that keeps re-filling itself is a movie in a loop; stop it.
constexpr int kMaxQueuedRuns = 100000;

// Colour-blind comparisons: whether two styles, shapes or tag lists differ at most in
// colours. Every field but the colours counts, so a field added to the model must be added
// here too.
bool SameButColour(const FillStyle& a, const FillStyle& b)
{
    if (a.type != b.type || !(a.matrix == b.matrix) || a.bitmapId != b.bitmapId)
        return false;
    const Gradient& ga = a.gradient;
    const Gradient& gb = b.gradient;
    if (ga.spreadMode != gb.spreadMode || ga.interpolationMode != gb.interpolationMode ||
        ga.focalPoint != gb.focalPoint || ga.records.size() != gb.records.size())
        return false;
    for (std::size_t i = 0; i < ga.records.size(); ++i)
        if (ga.records[i].ratio != gb.records[i].ratio)
            return false;
    return true;
}

bool SameButColour(const LineStyle& a, const LineStyle& b)
{
    return a.width == b.width && a.startCap == b.startCap && a.endCap == b.endCap && a.join == b.join &&
           a.noHScale == b.noHScale && a.noVScale == b.noVScale && a.pixelHinting == b.pixelHinting &&
           a.noClose == b.noClose && a.miterLimit == b.miterLimit && a.fill.has_value() == b.fill.has_value() &&
           (!a.fill || SameButColour(*a.fill, *b.fill));
}

template <class Style>
bool SameButColours(const std::vector<Style>& a, const std::vector<Style>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!SameButColour(a[i], b[i]))
            return false;
    return true;
}

bool SameButColours(const ShapeDef& a, const ShapeDef& b)
{
    if (a.id != b.id || a.shapeVersion != b.shapeVersion || !(a.bounds == b.bounds) || !(a.edgeBounds == b.edgeBounds) ||
        a.usesFillWindingRule != b.usesFillWindingRule || a.usesNonScalingStrokes != b.usesNonScalingStrokes ||
        a.usesScalingStrokes != b.usesScalingStrokes || a.records.size() != b.records.size() ||
        !SameButColours(a.fillStyles, b.fillStyles) || !SameButColours(a.lineStyles, b.lineStyles))
        return false;
    for (std::size_t i = 0; i < a.records.size(); ++i) {
        const ShapeRecord& x = a.records[i];
        const ShapeRecord& y = b.records[i];
        if (x.kind != y.kind || x.hasMove != y.hasMove || x.moveX != y.moveX || x.moveY != y.moveY ||
            x.hasFill0 != y.hasFill0 || x.hasFill1 != y.hasFill1 || x.hasLine != y.hasLine || x.fill0 != y.fill0 ||
            x.fill1 != y.fill1 || x.line != y.line || x.hasNewStyles != y.hasNewStyles || x.dx != y.dx ||
            x.dy != y.dy || x.anchorDx != y.anchorDx || x.anchorDy != y.anchorDy ||
            !SameButColours(x.newFillStyles, y.newFillStyles) || !SameButColours(x.newLineStyles, y.newLineStyles))
            return false;
    }
    return true;
}

// Placements that differ at most in the clip's name, its clip actions and its character
// (which must then be a shape in both movies, checked by the caller): the scenes of the
// work area name their clips after the colours they show, and may show one shape or
// another at a place, such as a mark on the cells that need one.
bool SameButNames(const PlaceObject& a, const PlaceObject& b)
{
    return a.placeVersion == b.placeVersion && a.depth == b.depth && a.move == b.move &&
           a.characterId.has_value() == b.characterId.has_value() && a.matrix == b.matrix &&
           a.colorTransform == b.colorTransform &&
           a.ratio == b.ratio && a.name.has_value() == b.name.has_value() && a.clipDepth == b.clipDepth &&
           a.className == b.className && a.hasImage == b.hasImage && a.filters == b.filters &&
           a.blendMode == b.blendMode && a.bitmapCache == b.bitmapCache && a.visible == b.visible &&
           a.backgroundColor == b.backgroundColor;
}

// What moves from one movie to its recoloured copy: shapes and fonts, each with its copy.
struct CopiedCharacters {
    std::vector<std::pair<const ShapeDef*, const ShapeDef*>> shapes;
    std::vector<std::pair<const FontDef*, const FontDef*>> fonts;
    // Placements that show another character: its id in each movie.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> swapped;
};

// Tag lists that differ at most in colours, the background and the names and clip actions
// of placements.
bool SameButColours(const std::vector<Tag>& a, const std::vector<Tag>& b, CopiedCharacters& copied)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const Tag& x = a[i];
        const Tag& y = b[i];
        if (x.code != y.code || x.body.index() != y.body.index())
            return false;
        if (const ShapeDef* shape = x.As<ShapeDef>()) {
            if (!SameButColours(*shape, *y.As<ShapeDef>()))
                return false;
            copied.shapes.emplace_back(shape, y.As<ShapeDef>());
        } else if (const PlaceObject* place = x.As<PlaceObject>()) {
            const PlaceObject* copy = y.As<PlaceObject>();
            if (!SameButNames(*place, *copy))
                return false;
            if (place->characterId != copy->characterId)
                copied.swapped.emplace_back(*place->characterId, *copy->characterId);
        } else if (const SpriteDef* sprite = x.As<SpriteDef>()) {
            const SpriteDef* copy = y.As<SpriteDef>();
            if (sprite->id != copy->id || sprite->frameCount != copy->frameCount ||
                !SameButColours(sprite->tags, copy->tags, copied))
                return false;
        } else if (!x.As<SetBackgroundColor>()) {
            if (!(x == y))
                return false;
            if (const FontDef* font = x.As<FontDef>())
                copied.fonts.emplace_back(font, y.As<FontDef>());
        }
    }
    return true;
}

// Whether the first frame of a timeline only places new characters, each at a depth of its
// own: then the display list a load leaves is the frame's placements, one for one.
bool PlainFirstFrame(const ClipTimeline& timeline)
{
    if (timeline.FrameCount() < 1)
        return true;
    const std::vector<Tag>& tags = *timeline.tags;
    std::vector<int> depths;
    int last = -1;
    bool rising = true;  // as builders place them: then no depth can repeat
    for (std::uint32_t i = 0; i < timeline.frameEnd[0] && i < tags.size(); ++i) {
        if (tags[i].As<RemoveObject>())
            return false;
        if (const PlaceObject* place = tags[i].As<PlaceObject>()) {
            if (place->move || !place->characterId)
                return false;
            rising = rising && place->depth > last;
            last = place->depth;
            depths.push_back(place->depth);
        }
    }
    if (rising)
        return true;
    std::sort(depths.begin(), depths.end());
    return std::adjacent_find(depths.begin(), depths.end()) == depths.end();
}

}  // namespace

// What the timeline says stands at a depth on a given frame.
struct MovieStage::PlaceState {
    const PlaceObject* first = nullptr;  // the placement that created it (clip actions)
    std::uint16_t characterId = 0;
    int placedFrame = 0;
    QTransform matrix;
    ColorXform cx;
    QString name;
    int clipDepth = 0;
    std::vector<Filter> filters;
};

MovieStage::MovieStage() : m_vm(this) {}

MovieStage::~MovieStage()
{
    ++m_busy;
    for (auto& level : m_levels)
        if (level)
            Destroy(std::move(level));
    m_levels.clear();
    ClearGraveyard();
}

// ---------------------------------------------------------------------------------------
// Loading

bool MovieStage::Load(const QByteArray& bytes, int level, QString* error)
{
    ReadResult r = ReadMovie(bytes);
    if (!r.Ok()) {
        if (error)
            *error = r.message;
        Unload(level);
        return false;
    }
    Load(std::move(r.movie), level);
    return true;
}

void MovieStage::Load(Movie movie, int level)
{
    auto data = std::make_shared<const MovieData>(std::move(movie));
    ++m_busy;
    if (level != 0 || !Recolour(data))
        SetLevel(level, data);
    // Whatever changes the display list from here on (scripts, frames, the mouse) means
    // it is no longer what the movie's first frame placed.
    m_touchesAtLoad = m_touches;
    RunQueue();
    m_runsAtLoad = m_vm.Runs();
    --m_busy;
    FinishEvent();
}

bool MovieStage::Recolour(const std::shared_ptr<const MovieData>& movie)
{
    DisplayObject* root = Level(0);
    if (!root || m_touches != m_touchesAtLoad || !m_refusal.isEmpty() || !m_queue.empty() ||
        !m_pendingLoads.empty() || !m_graveyard.empty())
        return false;
    for (std::size_t l = 1; l < m_levels.size(); ++l)
        if (m_levels[l])
            return false;
    const std::shared_ptr<const MovieData> old = root->movie;
    const Movie& was = old->Data();
    const Movie& now = movie->Data();
    if (!(was.header == now.header))
        return false;
    CopiedCharacters copied;
    if (!SameButColours(was.tags, now.tags, copied))
        return false;
    for (const auto& [from, to] : copied.swapped) {
        const Tag* before = old->Character(from);
        const Tag* after = movie->Character(to);
        if (!before || !after || !before->As<ShapeDef>() || !after->As<ShapeDef>())
            return false;
    }
    // Every object must come from this movie, still on its first frame, and every
    // timeline's first frame must be plain placements, so that each object's placement,
    // and the scripts a load runs, can be found again below.
    bool plain = PlainFirstFrame(old->MainTimeline());
    // (Clips nest kMaxNesting deep at most, so the walks below may recurse.)
    const auto check = [&](const auto& self, const DisplayObject* o) -> void {
        if (!plain)
            return;
        plain = o->movie == old && (!o->timeline || o->currentFrame == 1) &&
                (o->kind != DisplayKind::Sprite || o->level >= 0 || (o->timeline && PlainFirstFrame(*o->timeline)));
        for (const auto& child : o->children)
            self(self, child.get());
    };
    check(check, root);
    if (!plain)
        return false;

    bool loadEvents = false;
    const auto move = [&](const auto& self, DisplayObject* o) -> void {
        o->movie = movie;
        if (o->level >= 0) {
            o->timeline = &movie->MainTimeline();
        } else {
            o->definition = movie->Character(o->characterId);
            if (o->timeline)
                o->timeline = movie->SpriteTimeline(o->Sprite());
            o->playing = true;
        }
        if (o->timeline && o->timeline->FrameCount() >= 1) {
            const std::vector<Tag>& tags = *o->timeline->tags;
            std::size_t next = 0;  // children are sorted by depth, and so are placements, mostly
            for (std::uint32_t i = 0; i < o->timeline->frameEnd[0] && i < tags.size(); ++i) {
                const PlaceObject* place = tags[i].As<PlaceObject>();
                if (!place)
                    continue;
                DisplayObject* child = nullptr;
                if (next < o->children.size() && o->children[next]->depth == place->depth)
                    child = o->children[next++].get();
                else
                    child = o->ChildAtDepth(place->depth);
                if (!child)
                    continue;
                child->characterId = *place->characterId;
                if (place->name && child->name != *place->name) {
                    child->name = *place->name;
                    ++o->childVersion;
                }
                child->clipActions = place->clipActions;
                child->clipEvents = 0;
                for (const ClipActionRecord& r : place->clipActions)
                    child->clipEvents |= r.events;
                loadEvents = loadEvents || (child->clipEvents & ceLoad);
            }
        }
        for (const auto& child : o->children)
            self(self, child.get());
    };
    move(move, root);
    m_renderer.MoveCaches(copied.shapes, copied.fonts);
    // Names and clip events may have changed: what was looked up or listed goes.
    m_renderer.GeometryChanged();
    m_vm.DisplayListChanged();
    // When no script ran since the load's own, the scripts' state is what loading the new
    // movie would make: its first frame's scripts are the same bytes. Otherwise they start
    // again as on a load, the same ones on the same objects; so do clips' load events,
    // whose actions may have changed with the names.
    if (m_vm.Runs() != m_runsAtLoad || loadEvents) {
        m_vm.Reset();
        RequeueFirstFrame(root);
    }
    // As after a load, the clip under a resting pointer rolls over on its next move: its
    // name, and what the page shows for it, may be new.
    m_hover = m_pressed = nullptr;
    m_dirty = true;
    m_retired = old;
    return true;
}

void MovieStage::RequeueFirstFrame(DisplayObject* clip)
{
    const ClipTimeline* tl = clip->timeline;
    if (!tl || tl->FrameCount() < 1)
        return;
    const std::vector<Tag>& tags = *tl->tags;
    for (std::uint32_t i = 0; i < tl->frameEnd[0] && i < tags.size(); ++i) {
        if (const PlaceObject* place = tags[i].As<PlaceObject>()) {
            if (DisplayObject* child = clip->ChildAtDepth(place->depth))
                RequeueFirstFrame(child);
        } else if (const DoAction* action = tags[i].As<DoAction>()) {
            QueueActions(clip, &action->actions);
        }
    }
    ClipEvent(clip, ceLoad);
}

void MovieStage::Unload(int level)
{
    if (level < 0 || static_cast<std::size_t>(level) >= m_levels.size() || !m_levels[static_cast<std::size_t>(level)])
        return;
    ++m_busy;
    Destroy(std::move(m_levels[static_cast<std::size_t>(level)]));
    Touch();
    --m_busy;
    FinishEvent();
}

void MovieStage::SetLevel(int level, std::shared_ptr<const MovieData> movie)
{
    if (level < 0 || level > 1000)
        return;
    if (level == 0) {
        for (auto& l : m_levels)
            if (l)
                Destroy(std::move(l));
        m_levels.clear();
        ClearGraveyard();
        m_queue.clear();
        m_pendingLoads.clear();
        m_vm.Reset();
        m_refusal.clear();
        m_renderer.Clear();
        m_retired.reset();
        m_hover = m_pressed = nullptr;
    } else if (static_cast<std::size_t>(level) < m_levels.size() && m_levels[static_cast<std::size_t>(level)]) {
        Destroy(std::move(m_levels[static_cast<std::size_t>(level)]));
    }
    auto root = std::make_unique<DisplayObject>();
    root->kind = DisplayKind::Sprite;
    root->movie = movie;
    root->level = level;
    root->timeline = &movie->MainTimeline();
    m_live[root.get()] = m_nextSerial++;
    if (m_levels.size() <= static_cast<std::size_t>(level))
        m_levels.resize(static_cast<std::size_t>(level) + 1);
    m_levels[static_cast<std::size_t>(level)] = std::move(root);
    InitClip(m_levels[static_cast<std::size_t>(level)].get());
    Touch();
}

void MovieStage::LoadInto(DisplayObject* clip, std::shared_ptr<const MovieData> movie)
{
    // The clip keeps its place, name and transform; its content becomes the movie's.
    while (!clip->children.empty())
        Destroy(clip->TakeChild(clip->children.back().get()));
    clip->movie = movie;
    clip->definition = nullptr;
    clip->kind = DisplayKind::Sprite;
    clip->timeline = &movie->MainTimeline();
    clip->currentFrame = 0;
    clip->playing = true;
    InitClip(clip);
    Touch();
}

const MovieData* MovieStage::Movie0() const
{
    const DisplayObject* root = Level(0);
    return root ? root->movie.get() : nullptr;
}

DisplayObject* MovieStage::Level(int level) const
{
    if (level < 0 || static_cast<std::size_t>(level) >= m_levels.size())
        return nullptr;
    return m_levels[static_cast<std::size_t>(level)].get();
}

QSizeF MovieStage::StageSize() const
{
    const MovieData* m = Movie0();
    if (!m)
        return {};
    const Rect& r = m->Data().header.frameRect;
    return {r.Width() / 20.0, r.Height() / 20.0};
}

std::optional<Rgba> MovieStage::MovieBackground() const
{
    const MovieData* m = Movie0();
    return m ? m->Data().BackgroundColor() : std::nullopt;
}

double MovieStage::FrameRate() const
{
    const MovieData* m = Movie0();
    return m ? std::max(1.0, m->Data().header.FrameRate()) : 12.0;
}

int MovieStage::SwfVersion(DisplayObject* clip)
{
    return clip && clip->movie ? clip->movie->Version() : 8;
}

// ---------------------------------------------------------------------------------------
// Display list

std::unique_ptr<DisplayObject> MovieStage::Instantiate(DisplayObject* parent, std::uint16_t id)
{
    const std::shared_ptr<const MovieData>& movie = parent->movie;
    const Tag* tag = movie->Character(id);
    if (!tag)
        return nullptr;
    // A sprite that places itself, directly or through others, nests without end, and
    // sprites that place several copies of each other multiply: both are refused here,
    // where every display object is made, and the movie plays on without them.
    int nesting = 0;
    for (const DisplayObject* p = parent; p; p = p->parent)
        ++nesting;
    if (nesting >= kMaxNesting) {
        Refuse(QStringLiteral("clips nest more than %1 deep; the deeper ones are left out").arg(kMaxNesting));
        return nullptr;
    }
    if (m_live.size() + m_buried >= m_objectLimit) {
        Refuse(QStringLiteral("the movie makes more than %1 display objects; the rest are left out").arg(m_objectLimit));
        return nullptr;
    }
    auto o = std::make_unique<DisplayObject>();
    o->movie = movie;
    o->definition = tag;
    o->characterId = id;
    if (tag->As<ShapeDef>()) {
        o->kind = DisplayKind::Shape;
    } else if (const SpriteDef* sprite = tag->As<SpriteDef>()) {
        o->kind = DisplayKind::Sprite;
        o->timeline = movie->SpriteTimeline(sprite);
    } else if (const EditTextDef* edit = tag->As<EditTextDef>()) {
        o->kind = DisplayKind::EditText;
        o->text = edit->initialText.value_or(QString());
    } else if (tag->As<TextDef>()) {
        o->kind = DisplayKind::Text;
    } else if (tag->As<ButtonDef>()) {
        o->kind = DisplayKind::Button;
    } else if (tag->As<FontDef>()) {
        return nullptr;  // fonts are not display objects
    } else {
        o->kind = DisplayKind::Other;  // a character we cannot draw takes its depth all the same
    }
    m_live[o.get()] = m_nextSerial++;
    return o;
}

void MovieStage::Refuse(const QString& reason)
{
    if (!m_refusal.isEmpty())
        return;
    m_refusal = reason;
}

void MovieStage::InitClip(DisplayObject* clip)
{
    if (clip->kind == DisplayKind::Button) {
        SetButtonState(clip, bsUp);
        return;
    }
    if (!clip->timeline)
        return;
    RunFrameTags(clip, 1, true);
    clip->currentFrame = 1;
    ClipEvent(clip, ceLoad);
}

void MovieStage::RunFrameTags(DisplayObject* clip, int frame, bool withActions)
{
    const ClipTimeline* tl = clip->timeline;
    if (!tl || frame < 1 || frame > tl->FrameCount())
        return;
    const std::vector<Tag>& tags = *tl->tags;
    const std::uint32_t end = tl->frameEnd[static_cast<std::size_t>(frame - 1)];
    for (std::uint32_t i = tl->FrameBegin(frame); i < end && i < tags.size(); ++i) {
        const Tag& tag = tags[i];
        if (const PlaceObject* place = tag.As<PlaceObject>())
            ApplyPlace(clip, *place, frame);
        else if (const RemoveObject* remove = tag.As<RemoveObject>())
            ApplyRemove(clip, remove->depth);
        else if (const DoAction* action = tag.As<DoAction>()) {
            if (withActions)
                QueueActions(clip, &action->actions);
        }
    }
}

void MovieStage::ApplyPlace(DisplayObject* clip, const PlaceObject& place, int frame)
{
    DisplayObject* existing = clip->ChildAtDepth(place.depth);
    auto applyFields = [&](DisplayObject* o) {
        if (place.matrix) {
            o->matrix = ToQTransform(*place.matrix);
            o->hasScriptTransform = false;
        }
        if (place.colorTransform)
            o->cx = ColorXform::From(*place.colorTransform);
        if (place.name) {
            o->name = *place.name;
            ++clip->childVersion;
        }
        if (place.clipDepth)
            o->clipDepth = *place.clipDepth;
        if (place.filters)
            o->filters = *place.filters;
        if (place.visible)
            o->visible = *place.visible != 0;
    };
    if (place.move && existing) {
        if (place.characterId && *place.characterId != existing->characterId) {
            std::unique_ptr<DisplayObject> fresh = Instantiate(clip, *place.characterId);
            if (fresh) {
                fresh->depth = existing->depth;
                fresh->matrix = existing->matrix;
                fresh->cx = existing->cx;
                fresh->name = existing->name;
                fresh->clipDepth = existing->clipDepth;
                fresh->filters = existing->filters;
                fresh->clipActions = existing->clipActions;
                fresh->clipEvents = existing->clipEvents;
                fresh->placedOnFrame = existing->placedOnFrame;
                fresh->createdTick = m_tickCount;
                Destroy(clip->TakeChild(existing));
                existing = clip->InsertChild(std::move(fresh));
                applyFields(existing);
                InitClip(existing);
            }
        } else {
            applyFields(existing);
        }
        Touch();
        return;
    }
    if (!place.characterId)
        return;
    std::unique_ptr<DisplayObject> obj = Instantiate(clip, *place.characterId);
    if (!obj)
        return;
    obj->depth = place.depth;
    obj->placedOnFrame = frame;
    obj->createdTick = m_tickCount;
    obj->clipActions = place.clipActions;
    for (const ClipActionRecord& r : place.clipActions)
        obj->clipEvents |= r.events;
    if (existing)
        Destroy(clip->TakeChild(existing));
    DisplayObject* raw = clip->InsertChild(std::move(obj));
    applyFields(raw);
    InitClip(raw);
    Touch();
}

void MovieStage::ApplyRemove(DisplayObject* clip, int depth)
{
    if (DisplayObject* child = clip->ChildAtDepth(depth)) {
        Destroy(clip->TakeChild(child));
        Touch();
    }
}

void MovieStage::Forget(DisplayObject* object)
{
    for (const auto& child : object->children)
        Forget(child.get());
    m_vm.ClipRemoved(object);
    if (m_live.erase(object))
        ++m_buried;
    if (m_hover == object)
        m_hover = nullptr;
    if (m_pressed == object)
        m_pressed = nullptr;
}

void MovieStage::Destroy(std::unique_ptr<DisplayObject> object)
{
    if (!object)
        return;
    Forget(object.get());
    // Scripts on the stack may still point at it; it goes once the event is over.
    m_graveyard.push_back(std::move(object));
    if (m_busy == 0)
        ClearGraveyard();
}

void MovieStage::ClearGraveyard()
{
    m_graveyard.clear();
    m_buried = 0;
}

bool MovieStage::Alive(DisplayObject* object, std::uint64_t serial) const
{
    auto it = m_live.find(object);
    return it != m_live.end() && it->second == serial;
}

// ---------------------------------------------------------------------------------------
// Timelines

void MovieStage::Rewind(DisplayObject* clip, int frame)
{
    // What stands at each depth on the target frame, replayed from frame 1.
    const ClipTimeline* tl = clip->timeline;
    std::map<int, PlaceState> state;
    for (int f = 1; f <= frame; ++f) {
        const std::uint32_t end = tl->frameEnd[static_cast<std::size_t>(f - 1)];
        for (std::uint32_t i = tl->FrameBegin(f); i < end && i < tl->tags->size(); ++i) {
            const Tag& tag = (*tl->tags)[i];
            if (const RemoveObject* remove = tag.As<RemoveObject>()) {
                state.erase(remove->depth);
                continue;
            }
            const PlaceObject* place = tag.As<PlaceObject>();
            if (!place)
                continue;
            auto it = state.find(place->depth);
            if (!place->move || it == state.end()) {
                if (!place->characterId)
                    continue;
                PlaceState s;
                s.first = place;
                s.characterId = *place->characterId;
                s.placedFrame = f;
                it = state.insert_or_assign(place->depth, s).first;
            } else if (place->characterId && *place->characterId != it->second.characterId) {
                it->second.characterId = *place->characterId;
                it->second.placedFrame = f;
            }
            PlaceState& s = it->second;
            if (place->matrix)
                s.matrix = ToQTransform(*place->matrix);
            if (place->colorTransform)
                s.cx = ColorXform::From(*place->colorTransform);
            if (place->name)
                s.name = *place->name;
            if (place->clipDepth)
                s.clipDepth = *place->clipDepth;
            if (place->filters)
                s.filters = *place->filters;
        }
    }
    // Keep what stays (same character, placed on the same frame), drop the rest.
    std::vector<DisplayObject*> current;
    for (const auto& c : clip->children)
        current.push_back(c.get());
    for (DisplayObject* child : current) {
        if (!child->placedByTimeline)
            continue;
        auto it = state.find(child->depth);
        if (it == state.end() || it->second.characterId != child->characterId ||
            it->second.placedFrame != child->placedOnFrame) {
            Destroy(clip->TakeChild(child));
            continue;
        }
        const PlaceState& s = it->second;
        if (!child->hasScriptTransform)
            child->matrix = s.matrix;
        child->cx = s.cx;
        if (child->name != s.name) {
            child->name = s.name;
            ++clip->childVersion;
        }
        child->clipDepth = s.clipDepth;
        child->filters = s.filters;
    }
    for (const auto& [depth, s] : state) {
        if (clip->ChildAtDepth(depth))
            continue;
        std::unique_ptr<DisplayObject> obj = Instantiate(clip, s.characterId);
        if (!obj)
            continue;
        obj->depth = depth;
        obj->matrix = s.matrix;
        obj->cx = s.cx;
        obj->name = s.name;
        obj->clipDepth = s.clipDepth;
        obj->filters = s.filters;
        obj->placedOnFrame = s.placedFrame;
        obj->createdTick = m_tickCount;
        if (s.first && s.characterId == s.first->characterId.value_or(0)) {
            obj->clipActions = s.first->clipActions;
            for (const ClipActionRecord& r : obj->clipActions)
                obj->clipEvents |= r.events;
        }
        DisplayObject* raw = clip->InsertChild(std::move(obj));
        InitClip(raw);
    }
    // The target frame's scripts run; those of the frames passed over do not.
    const std::uint32_t end = tl->frameEnd[static_cast<std::size_t>(frame - 1)];
    for (std::uint32_t i = tl->FrameBegin(frame); i < end && i < tl->tags->size(); ++i)
        if (const DoAction* action = (*tl->tags)[i].As<DoAction>())
            QueueActions(clip, &action->actions);
    Touch();
}

void MovieStage::GotoInternal(DisplayObject* clip, int frame, bool play)
{
    if (!clip || !clip->timeline || clip->timeline->FrameCount() == 0)
        return;
    frame = std::clamp(frame, 1, clip->timeline->FrameCount());
    clip->playing = play;
    if (frame == clip->currentFrame)
        return;
    if (frame > clip->currentFrame) {
        for (int f = clip->currentFrame + 1; f <= frame; ++f)
            RunFrameTags(clip, f, f == frame);
    } else {
        Rewind(clip, frame);
    }
    clip->currentFrame = frame;
    Touch();
}

void MovieStage::GotoFrame(DisplayObject* clip, int frame, bool play) { GotoInternal(clip, frame, play); }

bool MovieStage::GotoLabel(DisplayObject* clip, const QString& label, bool play)
{
    if (!clip || !clip->timeline)
        return false;
    auto it = clip->timeline->labels.constFind(label.toLower());
    if (it == clip->timeline->labels.constEnd())
        return false;  // an unknown label is ignored
    GotoInternal(clip, it.value(), play);
    return true;
}

void MovieStage::SetPlaying(DisplayObject* clip, bool playing)
{
    if (clip)
        clip->playing = playing;
}

int MovieStage::CurrentFrame() const
{
    const DisplayObject* root = Level(0);
    return root ? std::max(1, root->currentFrame) : 0;
}

int MovieStage::TotalFrames() const
{
    const DisplayObject* root = Level(0);
    return root && root->timeline ? root->timeline->FrameCount() : 0;
}

void MovieStage::GotoFrame(int frame, bool play)
{
    DisplayObject* root = Level(0);
    if (!root)
        return;
    ++m_busy;
    GotoInternal(root, frame, play);
    RunQueue();
    --m_busy;
    FinishEvent();
}

bool MovieStage::GotoLabel(const QString& label, bool play)
{
    DisplayObject* root = Level(0);
    if (!root)
        return false;
    ++m_busy;
    const bool ok = GotoLabel(root, label, play);
    RunQueue();
    --m_busy;
    FinishEvent();
    return ok;
}

bool MovieStage::Playing() const
{
    const DisplayObject* root = Level(0);
    return root && root->playing;
}

void MovieStage::SetPlaying(bool playing)
{
    if (DisplayObject* root = Level(0))
        root->playing = playing;
}

void MovieStage::CollectEnterFrame(DisplayObject* clip)
{
    if (clip->timeline) {
        if (clip->clipEvents & ceEnterFrame)
            ClipEvent(clip, ceEnterFrame);
        else if (clip->scriptObject && m_vm.HasClipHandler(clip, QStringLiteral("onEnterFrame")))
            QueueScriptHandler(clip, "onEnterFrame");
    }
    for (const auto& child : clip->children)
        CollectEnterFrame(child.get());
}

void MovieStage::AdvanceClip(DisplayObject* clip)
{
    const ClipTimeline* tl = clip->timeline;
    if (tl && clip->playing && tl->FrameCount() > 1 && clip->createdTick != m_tickCount) {
        int next = clip->currentFrame + 1;
        if (next > tl->FrameCount()) {
            if (clip->level >= 0 && !m_loop) {
                clip->playing = false;
                next = clip->currentFrame;
            } else {
                next = 1;
            }
        }
        if (next != clip->currentFrame) {
            if (next == 1)
                Rewind(clip, 1);
            else
                RunFrameTags(clip, next, true);
            clip->currentFrame = next;
            Touch();
        }
    }
    // Children present before this tick move on too; the list may change under us.
    std::vector<std::pair<DisplayObject*, std::uint64_t>> children;
    for (const auto& c : clip->children)
        if (c->timeline || c->kind == DisplayKind::Button)
            children.emplace_back(c.get(), m_live[c.get()]);
    for (auto [child, serial] : children)
        if (Alive(child, serial) && child->createdTick != m_tickCount)
            AdvanceClip(child);
}

void MovieStage::Advance()
{
    if (!Level(0))
        return;
    ++m_busy;
    ++m_tickCount;
    for (const auto& level : m_levels)
        if (level)
            CollectEnterFrame(level.get());
    RunQueue();
    for (std::size_t i = 0; i < m_levels.size(); ++i)
        if (m_levels[i])
            AdvanceClip(m_levels[i].get());
    RunQueue();
    // The display list may have moved under a resting pointer.
    if (m_mouseInside)
        UpdateHover();
    RunQueue();
    --m_busy;
    FinishEvent();
}

// ---------------------------------------------------------------------------------------
// Buttons and the mouse

void MovieStage::SetButtonState(DisplayObject* button, std::uint8_t state)
{
    const ButtonDef* def = button->Button();
    if (!def)
        return;
    if (button->buttonState == state && !button->children.empty())
        return;
    while (!button->children.empty())
        Destroy(button->TakeChild(button->children.back().get()));
    button->buttonState = state;
    for (const ButtonRecord& r : def->records) {
        if (!(r.states & state))
            continue;
        std::unique_ptr<DisplayObject> obj = Instantiate(button, r.characterId);
        if (!obj)
            continue;
        obj->depth = r.depth;
        obj->matrix = ToQTransform(r.matrix);
        obj->cx = ColorXform::From(r.colorTransform);
        if (r.filters)
            obj->filters = *r.filters;
        obj->createdTick = m_tickCount;
        DisplayObject* raw = button->InsertChild(std::move(obj));
        InitClip(raw);
    }
    Touch();
}

bool MovieStage::IsInteractive(DisplayObject* object)
{
    if (object->kind == DisplayKind::Button)
        return true;
    if (object->kind != DisplayKind::Sprite)
        return false;
    if (object->clipEvents & kButtonEvents)
        return true;
    if (!object->scriptObject)
        return false;
    for (const char* name : kButtonHandlers)
        if (m_vm.HasClipHandler(object, QString::fromLatin1(name)))
            return true;
    return false;
}

DisplayObject* MovieStage::Pick(DisplayObject* clip, const QTransform& toStage, QPointF stageTwips)
{
    for (auto it = clip->children.rbegin(); it != clip->children.rend(); ++it) {
        DisplayObject* child = it->get();
        if (!child->visible || child->clipDepth > 0)
            continue;
        if (IsInteractive(child)) {
            if (Inside(m_renderer.StageBounds(*child, false), stageTwips) &&
                m_renderer.HitTestShape(*child, child->matrix * toStage, stageTwips, true))
                return child;
            continue;
        }
        const QTransform m = child->matrix * toStage;
        if (child->kind == DisplayKind::Sprite)
            if (DisplayObject* hit = Pick(child, m, stageTwips))
                return hit;
    }
    return nullptr;
}

void MovieStage::QueueActions(DisplayObject* clip, const QByteArray* actions)
{
    if (!clip || !actions || actions->isEmpty())
        return;
    m_queue.push_back({clip, m_live[clip], actions, nullptr});
}

void MovieStage::QueueScriptHandler(DisplayObject* clip, const char* name)
{
    m_queue.push_back({clip, m_live[clip], nullptr, name});
}

void MovieStage::ClipEvent(DisplayObject* object, std::uint32_t event)
{
    if (!object)
        return;
    for (const ClipActionRecord& r : object->clipActions)
        if (r.events & event)
            QueueActions(object, &r.actions);
    if (const char* handler = HandlerFor(event); handler && object->scriptObject)
        QueueScriptHandler(object, handler);
}

void MovieStage::ButtonTransition(DisplayObject* button, std::uint16_t condition, std::uint8_t state)
{
    SetButtonState(button, state);
    const ButtonDef* def = button->Button();
    if (!def)
        return;
    // Button actions run on the timeline that holds the button.
    DisplayObject* timeline = button->parent ? button->parent : button;
    for (const ButtonAction& a : def->actions) {
        const bool match = def->buttonVersion == 1 ? condition == bcOverDownToOverUp : (a.conditions & condition) != 0;
        if (match)
            QueueActions(timeline, &a.actions);
    }
    ClipEvent(button, condition == bcIdleToOverUp        ? ceRollOver
                      : condition == bcOverUpToIdle      ? ceRollOut
                      : condition == bcOverUpToOverDown  ? cePress
                      : condition == bcOverDownToOverUp  ? ceRelease
                      : condition == bcOutDownToIdle     ? ceReleaseOutside
                      : condition == bcOutDownToOverDown ? ceDragOver
                                                         : ceDragOut);
}

void MovieStage::UpdateHover()
{
    DisplayObject* picked = nullptr;
    if (m_mouseInside) {
        const QPointF t = m_mouse * 20.0;
        for (auto it = m_levels.rbegin(); it != m_levels.rend() && !picked; ++it)
            if (*it && (*it)->visible)
                picked = Pick(it->get(), (*it)->matrix, t);
    }
    if (m_pressed) {
        const bool over = picked == m_pressed;
        if (over != m_pressedOver) {
            m_pressedOver = over;
            if (m_pressed->kind == DisplayKind::Button)
                ButtonTransition(m_pressed, over ? bcOutDownToOverDown : bcOverDownToOutDown, over ? bsDown : bsOver);
            else
                ClipEvent(m_pressed, over ? ceDragOver : ceDragOut);
        }
        return;  // while a button is held, nothing else rolls over or out
    }
    if (picked == m_hover)
        return;
    if (m_hover) {
        if (m_hover->kind == DisplayKind::Button)
            ButtonTransition(m_hover, bcOverUpToIdle, bsUp);
        else
            ClipEvent(m_hover, ceRollOut);
    }
    m_hover = picked;
    if (picked) {
        if (picked->kind == DisplayKind::Button)
            ButtonTransition(picked, bcIdleToOverUp, bsOver);
        else
            ClipEvent(picked, ceRollOver);
    }
}

void MovieStage::Broadcast(std::uint32_t event)
{
    // A busy scene has far more objects than listeners: the walk that finds them is made
    // once per change of the stage rather than on every move of the pointer.
    if (m_mouseListenersEpoch != m_renderer.Epoch()) {
        m_mouseListeners.clear();
        constexpr std::uint32_t kMouseEvents = ceMouseMove | ceMouseDown | ceMouseUp;
        std::vector<DisplayObject*> stack;
        for (auto level = m_levels.rbegin(); level != m_levels.rend(); ++level)
            if (*level)
                stack.push_back(level->get());
        while (!stack.empty()) {
            DisplayObject* clip = stack.back();
            stack.pop_back();
            if (clip->clipEvents & kMouseEvents)
                m_mouseListeners.push_back(clip);
            for (auto child = clip->children.rbegin(); child != clip->children.rend(); ++child)
                stack.push_back(child->get());
        }
        m_mouseListenersEpoch = m_renderer.Epoch();
    }
    for (DisplayObject* clip : m_mouseListeners)
        if (clip->clipEvents & event)
            ClipEvent(clip, event);
}

namespace {

// Mouse events come many a second, and a script that runs long in one freezes the window:
// the runs an event starts get a smaller budget than a frame's scripts.
class EventBudget {
public:
    explicit EventBudget(avm1::Interpreter& vm) : m_vm(vm), m_saved(vm.OperationBudget())
    {
        vm.SetOperationBudget(std::min(m_saved, MovieStage::kEventOperations));
    }
    ~EventBudget() { m_vm.SetOperationBudget(m_saved); }
    EventBudget(const EventBudget&) = delete;
    EventBudget& operator=(const EventBudget&) = delete;

private:
    avm1::Interpreter& m_vm;
    std::uint64_t m_saved;
};

}  // namespace

void MovieStage::MouseMove(QPointF stage)
{
    const EventBudget budget(m_vm);
    ++m_busy;
    m_mouse = stage;
    m_mouseInside = true;
    Broadcast(ceMouseMove);
    UpdateHover();
    RunQueue();
    --m_busy;
    FinishEvent();
}

void MovieStage::MouseDown(QPointF stage)
{
    const EventBudget budget(m_vm);
    ++m_busy;
    m_mouse = stage;
    m_mouseInside = true;
    UpdateHover();
    Broadcast(ceMouseDown);
    m_mouseDown = true;
    if (m_hover && !m_pressed) {
        m_pressed = m_hover;
        m_pressedOver = true;
        if (m_pressed->kind == DisplayKind::Button)
            ButtonTransition(m_pressed, bcOverUpToOverDown, bsDown);
        else
            ClipEvent(m_pressed, cePress);
    }
    RunQueue();
    --m_busy;
    FinishEvent();
}

void MovieStage::MouseUp(QPointF stage)
{
    const EventBudget budget(m_vm);
    ++m_busy;
    m_mouse = stage;
    Broadcast(ceMouseUp);
    m_mouseDown = false;
    if (m_pressed) {
        // Where the pointer is now decides between a click and a release outside.
        DisplayObject* pressed = m_pressed;
        m_pressed = nullptr;
        DisplayObject* picked = nullptr;
        if (m_mouseInside) {
            const QPointF t = m_mouse * 20.0;
            for (auto it = m_levels.rbegin(); it != m_levels.rend() && !picked; ++it)
                if (*it && (*it)->visible)
                    picked = Pick(it->get(), (*it)->matrix, t);
        }
        if (picked == pressed) {
            if (pressed->kind == DisplayKind::Button)
                ButtonTransition(pressed, bcOverDownToOverUp, bsOver);
            else
                ClipEvent(pressed, ceRelease);
        } else {
            if (pressed->kind == DisplayKind::Button)
                ButtonTransition(pressed, bcOutDownToIdle, bsUp);
            else
                ClipEvent(pressed, ceReleaseOutside);
            // No roll-out follows a release outside; what lies under the pointer rolls over.
            m_hover = nullptr;
        }
    }
    UpdateHover();
    RunQueue();
    --m_busy;
    FinishEvent();
}

void MovieStage::MouseLeave()
{
    const EventBudget budget(m_vm);
    ++m_busy;
    m_mouseInside = false;
    UpdateHover();
    RunQueue();
    --m_busy;
    FinishEvent();
}

// ---------------------------------------------------------------------------------------
// Scripts

void MovieStage::RunQueue()
{
    int runs = 0;
    while (!m_queue.empty()) {
        const Queued q = m_queue.front();
        m_queue.pop_front();
        if (!Alive(q.clip, q.serial))
            continue;
        if (++runs > kMaxQueuedRuns) {
            m_queue.clear();
            break;
        }
        if (q.actions)
            m_vm.RunActions(*q.actions, q.clip);
        else
            m_vm.CallClipHandler(q.clip, QString::fromLatin1(q.handler));
    }
}

void MovieStage::FinishEvent()
{
    if (m_busy != 0)
        return;
    ClearGraveyard();
    // Movies scripts asked for arrive now that no script runs.
    while (!m_pendingLoads.empty()) {
        std::vector<PendingLoad> loads;
        loads.swap(m_pendingLoads);
        ++m_busy;
        for (PendingLoad& l : loads) {
            if (l.level >= 0)
                SetLevel(l.level, l.movie);
            else if (Alive(l.clip, l.serial))
                LoadInto(l.clip, l.movie);
            RunQueue();
        }
        --m_busy;
        ClearGraveyard();
    }
    while (!m_commands.empty()) {
        const Command c = m_commands.front();
        m_commands.pop_front();
        if (onFSCommand)
            onFSCommand(c.command, c.argument);
    }
    if (m_dirty && onChange)
        onChange();
}

void MovieStage::GetUrl(DisplayObject* clip, const QString& url, const QString& target)
{
    if (url.startsWith(QLatin1String("FSCommand:"), Qt::CaseInsensitive)) {
        m_commands.push_back({url.mid(10), target});
        return;
    }
    if (target.isEmpty() || !onLoadResource)
        return;  // a page for a browser window: nothing to do here
    // loadMovie and loadMovieNum: the target is a level or a clip.
    PendingLoad load{target, nullptr, 0, -1, nullptr};
    if (target.startsWith(QLatin1String("_level"), Qt::CaseInsensitive) && !target.contains(QLatin1Char('.')) &&
        !target.contains(QLatin1Char('/'))) {
        bool ok = false;
        load.level = target.mid(6).toInt(&ok);
        if (!ok || load.level < 0)
            return;
    } else {
        // A target path from the root: "_level0.a.b", "/a/b" or "a.b" from the clip.
        QString path = target;
        DisplayObject* node = clip ? clip : Level(0);
        if (path.startsWith(QLatin1Char('/'))) {
            node = node ? node->Root() : nullptr;
            path = path.mid(1);
        } else if (path.startsWith(QLatin1String("_level"), Qt::CaseInsensitive)) {
            const qsizetype dot = path.indexOf(QLatin1Char('.'));
            node = Level(path.mid(6, dot < 0 ? -1 : dot - 6).toInt());
            path = dot < 0 ? QString() : path.mid(dot + 1);
        }
        const QStringList parts = path.split(QRegularExpression(QStringLiteral("[./]")), Qt::SkipEmptyParts);
        for (const QString& part : parts) {
            if (!node)
                return;
            node = part == QLatin1String("..") || part == QLatin1String("_parent") ? node->parent
                                                                                   : node->ChildByName(part, node->movie && node->movie->Version() >= 7);
        }
        if (!node || !node->IsClip())
            return;
        load.clip = node;
        load.serial = m_live[node];
    }
    if (url.isEmpty()) {
        // loadMovie("") unloads.
        if (load.level >= 0)
            Unload(load.level);
        return;
    }
    bool found = false;
    const QByteArray bytes = onLoadResource(url, found);
    if (!found)
        return;
    ReadResult r = ReadMovie(bytes);
    if (!r.Ok()) {
        Trace(QStringLiteral("Error opening URL \"%1\": %2").arg(url, r.message));
        return;
    }
    load.movie = std::make_shared<const MovieData>(std::move(r.movie));
    m_pendingLoads.push_back(std::move(load));
}

bool MovieStage::HitTestPoint(DisplayObject* clip, QPointF stagePoint, bool shapeFlag)
{
    if (!clip)
        return false;
    // Most clips of a scene lie elsewhere: their cached box settles it. The point is taken
    // a coordinate at a time, which also keeps the compiler from reading it back from the
    // stack as one block just after storing it in halves (a stall on every clip).
    const QRectF& b = m_renderer.StageBounds(*clip, !shapeFlag);
    if (!shapeFlag && b.isNull())
        return false;
    const double x = stagePoint.x() * 20.0;
    if (!(x >= b.left() && x <= b.right()))
        return false;
    const double y = stagePoint.y() * 20.0;
    if (!(y >= b.top() && y <= b.bottom()))
        return false;
    return !shapeFlag || m_renderer.HitTestShape(*clip, clip->ToStage(), QPointF(x, y), false);
}

QRectF MovieStage::Bounds(DisplayObject* clip, DisplayObject* space)
{
    if (!clip)
        return {};
    QTransform toSpace = clip->ToStage();
    if (space)
        toSpace = toSpace * space->ToStage().inverted();
    const QRectF r = m_renderer.Bounds(*clip, toSpace, true);
    return r.isNull() ? QRectF() : QRectF(r.topLeft() / 20.0, r.size() / 20.0);
}

void MovieStage::Trace(const QString& text)
{
    if (onTrace)
        onTrace(text);
}

void MovieStage::Invalidate() { Touch(); }

void MovieStage::Touch()
{
    ++m_touches;
    m_dirty = true;
    m_renderer.GeometryChanged();
    m_vm.DisplayListChanged();
}

QString MovieStage::CallFunction(const QString& request, bool* ok)
{
    ++m_busy;
    QString name;
    std::vector<avm1::ScriptValue> args;
    avm1::ScriptValue result;
    const bool called = avm1::ParseInvoke(m_vm, request, name, args) && m_vm.CallExternal(name, args, result);
    // The answer is written before anything else runs: later scripts may collect it.
    const QString answer = called ? avm1::ValueToXml(m_vm, result) : QString();
    RunQueue();
    --m_busy;
    FinishEvent();
    if (ok)
        *ok = called && !answer.isEmpty();
    return answer;
}

namespace {

// One thread, kept for the program's life: a thread's font caches are its own, and a new
// thread for every frame would lay out and rasterise every glyph afresh.
QThreadPool& LowerPartThread()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;  // never deleted: it may still be waiting when the program ends
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

}  // namespace

void MovieStage::Render(QPainter& painter, const QTransform& stageToDevice, const QColor& under, QSize area)
{
    const auto drawLevels = [this](QPainter& p, const QTransform& toDevice) {
        for (const auto& level : m_levels)
            if (level)
                m_renderer.Render(p, *level, toDevice);
    };
    m_renderer.BeginFrame(stageToDevice);
    // Halves split on a whole device pixel, so each pixel is drawn by exactly one thread
    // from the same geometry: anti-aliased edges meet at the split without a seam.
    const QPaintDevice* device = painter.device();
    const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
    const int ratioInt = static_cast<int>(std::lround(ratio));
    const int height = area.height();
    if (m_live.size() < kSplitRenderObjects || !device || !area.isValid() || painter.hasClipping() ||
        ratio != ratioInt || height / 2 < 32 || QThread::idealThreadCount() < 2) {
        drawLevels(painter, stageToDevice);
        m_retired.reset();
        return;
    }
    const int split = std::clamp(static_cast<int>(std::lround(height * m_upperShare)), height / 4, height - height / 4);
    for (const auto& level : m_levels)
        if (level)
            m_renderer.CacheShapes(*level);
    const bool opaque = under.isValid() && under.alpha() == 255;
    // The picture has room for the largest lower part, so that a moving split does not
    // make a new one (and page faults) at every frame; the part drawn is a view into it.
    const QSize largest = QSize(area.width(), height - height / 4) * ratioInt;
    if (m_lowerPart.size() != largest)
        m_lowerPart = QImage(largest, QImage::Format_ARGB32_Premultiplied);
    QImage lower(m_lowerPart.bits(), largest.width(), (height - split) * ratioInt, m_lowerPart.bytesPerLine(),
                 QImage::Format_ARGB32_Premultiplied);
    lower.setDevicePixelRatio(ratio);
    const auto started = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration lowerTime{};
    std::promise<void> lowerDone;
    std::future<void> lowerPart = lowerDone.get_future();
    LowerPartThread().start([&] {
        try {
            lower.fill(opaque ? under : QColor(Qt::transparent));
            {
                QPainter p(&lower);
                drawLevels(p, stageToDevice * QTransform::fromTranslate(0, -split));
            }
            lowerTime = std::chrono::steady_clock::now() - started;
            lowerDone.set_value();
        } catch (...) {
            lowerDone.set_exception(std::current_exception());
        }
    });
    painter.save();
    painter.setClipRect(QRect(0, 0, area.width(), split));
    drawLevels(painter, stageToDevice);
    painter.restore();
    m_retired.reset();
    const auto upperTime = std::chrono::steady_clock::now() - started;
    lowerPart.get();
    // Both threads should end together. This one has more to do than its rows (it frees
    // the movie a rebuild replaced, and comes to drawing with caches the rebuild filled),
    // and rows differ in cost, so the split moves by what the last frame's difference
    // would take, in rows of average cost: half of that, as a thread woken late makes one
    // frame's figures lopsided.
    const double upperSeconds = std::chrono::duration<double>(upperTime).count();
    const double lowerSeconds = std::chrono::duration<double>(lowerTime).count();
    if (upperSeconds > 0 && lowerSeconds > 0) {
        const double rowSeconds = (upperSeconds + lowerSeconds) / height;
        const double rows = (upperSeconds - lowerSeconds) / rowSeconds / 2;
        m_upperShare = std::clamp(m_upperShare - 0.5 * rows / height, 0.25, 0.75);
    }
    painter.save();
    painter.resetTransform();
    if (opaque)
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, split), lower);
    painter.restore();
}

QString MovieStage::ClipNameAt(QPointF stage, bool shapes)
{
    DisplayObject* root = Level(0);
    if (!root)
        return {};
    for (auto it = root->children.rbegin(); it != root->children.rend(); ++it) {
        DisplayObject* child = it->get();
        if (child->kind != DisplayKind::Sprite || child->name.isEmpty())
            continue;
        if (HitTestPoint(child, stage, shapes))
            return child->name;
    }
    return {};
}

}  // namespace swf
