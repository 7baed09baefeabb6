#pragma once
// The display list: the tree of objects on the stage that the player builds from the
// timelines, scripts change and the renderer draws. Matrices are in twips, as the movie
// holds them.

#include <QRectF>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "movie/display/ColorXform.h"
#include "movie/display/MovieData.h"
#include "movie/swf/SwfModel.h"

namespace swf {

inline QTransform ToQTransform(const Matrix& m) { return QTransform(m.A(), m.B(), m.C(), m.D(), m.Tx(), m.Ty()); }

enum class DisplayKind : std::uint8_t { Shape, Sprite, EditText, Text, Button, Other };

// One object on the stage. Sprites and levels own their children, sorted by depth.
struct DisplayObject {
    DisplayKind kind = DisplayKind::Other;
    std::shared_ptr<const MovieData> movie;  // the movie whose characters this object uses
    const Tag* definition = nullptr;          // null for levels
    std::uint16_t characterId = 0;
    int depth = 0;
    QString name;
    QTransform matrix;  // local twips -> parent twips
    ColorXform cx;
    std::vector<Filter> filters;
    int clipDepth = 0;  // a mask for the depths above it up to clipDepth
    bool visible = true;
    int level = -1;     // >= 0 for the root of a level
    DisplayObject* parent = nullptr;
    std::vector<std::unique_ptr<DisplayObject>> children;
    std::uint32_t childVersion = 0;  // bumped when children come, go or are renamed

    // Timelines (sprites, levels).
    const ClipTimeline* timeline = nullptr;
    int currentFrame = 0;  // 1-based; 0 before the first frame ran
    bool playing = true;
    bool placedByTimeline = true;
    int placedOnFrame = 0;
    std::uint64_t createdTick = 0;  // the frame-clock tick it was placed on
    // The clip actions of the placement that made it, in the movie it holds.
    std::span<const ClipActionRecord> clipActions;
    std::uint32_t clipEvents = 0;  // union of the clip actions' event flags

    // Buttons.
    std::uint8_t buttonState = bsUp;

    // Texts: what a text field shows (its initial text unless a script set another).
    QString text;

    // Scale and rotation as scripts last set them; the matrix alone loses the sign of a
    // flip and the exact figures.
    bool hasScriptTransform = false;
    double xscale = 100, yscale = 100, rotation = 0;

    // The script interpreter's object for this display object, once a script touched it.
    void* scriptObject = nullptr;

    // Bounds in stage twips, kept while nothing on the stage moves (see the renderer's
    // geometry epoch): drawn ones and the ones the movie states.
    mutable QRectF stageBounds, stageFileBounds;
    mutable std::uint64_t stageBoundsEpoch = 0;

    // The renderer's cached outline of the shape, found before a frame's threads start
    // drawing so that they need not look it up (and lock) for every object: valid while
    // the shape and the renderer's cache generation are the ones noted.
    mutable const void* drawCache = nullptr;
    mutable const ShapeDef* drawCacheShape = nullptr;
    mutable std::uint64_t drawCacheGeneration = 0;

    const ShapeDef* Shape() const { return definition ? definition->As<ShapeDef>() : nullptr; }
    const SpriteDef* Sprite() const { return definition ? definition->As<SpriteDef>() : nullptr; }
    const EditTextDef* EditText() const { return definition ? definition->As<EditTextDef>() : nullptr; }
    const TextDef* Text() const { return definition ? definition->As<TextDef>() : nullptr; }
    const ButtonDef* Button() const { return definition ? definition->As<ButtonDef>() : nullptr; }
    bool IsClip() const { return kind == DisplayKind::Sprite || level >= 0; }

    DisplayObject* ChildAtDepth(int depth) const;
    DisplayObject* ChildByName(const QString& name, bool caseSensitive) const;
    // Takes ownership; replaces nothing (callers remove first).
    DisplayObject* InsertChild(std::unique_ptr<DisplayObject> child);
    std::unique_ptr<DisplayObject> TakeChild(DisplayObject* child);
    // Local twips -> stage twips.
    QTransform ToStage() const;
    DisplayObject* Root();
};

}  // namespace swf
