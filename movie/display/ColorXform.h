#pragma once
// The colour transform display objects carry, in the form the renderer composes and
// applies while it walks the display list.

#include <QColor>

#include "movie/swf/SwfModel.h"

namespace swf {

// A colour transform in floating point: channel' = channel·mul + add (add in 0..255),
// applied to straight (not premultiplied) colours.
struct ColorXform {
    float mul[4] = {1, 1, 1, 1};  // r, g, b, a
    float add[4] = {0, 0, 0, 0};

    static ColorXform From(const ColorTransform& cx);
    // This transform applied after `inner`: the parent's transform on a child's.
    ColorXform Compose(const ColorXform& inner) const;
    QColor Apply(Rgba c) const;
    bool IsIdentity() const;
    // Nothing drawn under it can be visible.
    bool IsTransparent() const { return mul[3] <= 0 && add[3] <= 0; }
};

}  // namespace swf
