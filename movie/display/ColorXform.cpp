/*
 * Converts a movie's colour transform to floating point, composes a parent's transform with a
 * child's, and applies the result to a colour with each channel clamped to 0..255.
 */
#include "movie/display/ColorXform.h"

#include <algorithm>

namespace swf {

ColorXform ColorXform::From(const ColorTransform& cx)
{
    ColorXform t;
    if (cx.hasMult) {
        // The multipliers are fixed point with 256 meaning 1.0, so a stored 128 halves the
        // channel; without hasMult the identity multipliers stay.
        t.mul[0] = cx.rMult / 256.0f;
        t.mul[1] = cx.gMult / 256.0f;
        t.mul[2] = cx.bMult / 256.0f;
        t.mul[3] = cx.aMult / 256.0f;
    }
    if (cx.hasAdd) {
        t.add[0] = cx.rAdd;
        t.add[1] = cx.gAdd;
        t.add[2] = cx.bAdd;
        t.add[3] = cx.aAdd;
    }
    return t;
}

ColorXform ColorXform::Compose(const ColorXform& inner) const
{
    ColorXform t;
    for (int i = 0; i < 4; ++i) {
        t.mul[i] = mul[i] * inner.mul[i];
        // The inner transform runs first, so its add is scaled by this multiplier: inner mul 0.5
        // add 10 under outer mul 2 add 5 gives mul 1, add 25.
        t.add[i] = mul[i] * inner.add[i] + add[i];
    }
    return t;
}

QColor ColorXform::Apply(Rgba c) const
{
    // Truncates toward zero before clamping, so 127.9 becomes 127 and any negative result becomes
    // 0.
    auto ch = [this](int i, int v) { return std::clamp(static_cast<int>(v * mul[i] + add[i]), 0, 255); };
    return QColor(ch(0, c.r), ch(1, c.g), ch(2, c.b), ch(3, c.a));
}

bool ColorXform::IsIdentity() const
{
    for (int i = 0; i < 4; ++i)
        if (mul[i] != 1.0f || add[i] != 0.0f)
            return false;
    return true;
}

}  // namespace swf
