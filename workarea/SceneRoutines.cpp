#include "workarea/SceneRoutines.h"

#include "palette/Palette.h"
#include "workarea/ClipNames.h"
#include "workarea/Scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kMaxPiece = 45.0;
constexpr Rgb kBeyondPalette = 0xCCCCCC;
// An outline colour of -1 means "no outline".
constexpr Rgb kNoOutline = static_cast<Rgb>(-1);

// Cosine and sine of an angle in degrees. A wheel of 864 sectors asks for the same few
// hundred angles thousands of times at every step of a drag (each ring repeats the
// segments' angles, each sector shares its edges with its neighbours), so the answers
// are kept in a small table per thread, looked up by the angle's exact value.
struct CosSin {
    double c, s;
};

CosSin CosSinDegrees(double deg)
{
    struct Entry {
        double deg;
        CosSin value;
        bool set;
    };
    constexpr std::size_t kEntries = 1024;
    thread_local std::array<Entry, kEntries> table {};
    std::uint64_t bits;
    std::memcpy(&bits, &deg, sizeof bits);
    Entry& e = table[((bits * 0x9E3779B97F4A7C15ull) >> 54) & (kEntries - 1)];
    if (!e.set || std::memcmp(&e.deg, &deg, sizeof deg) != 0)
        e = {deg, {std::cos(deg * kDeg), std::sin(deg * kDeg)}, true};
    return e.value;
}

QPointF OnCircle(QPointF c, double r, double deg)
{
    const CosSin t = CosSinDegrees(deg);
    return {c.x() + r * t.c, c.y() + r * t.s};
}

double SectorSpan(double start, double end)
{
    double span = end - start;
    if (end < start)
        span += 360.0;
    return std::min(span, 360.0);
}

// An arc from a0 by span degrees (negative: counter-clockwise) as `pieces` quadratic
// curves, continuing the path from the point at a0.
void Arc(swf::Path& path, QPointF c, double r, double a0, double span, int pieces)
{
    const double piece = span / pieces;
    const double controlRadius = r / CosSinDegrees(std::abs(piece) / 2).c;
    for (int k = 1; k <= pieces; ++k) {
        const double a = a0 + piece * k;
        path.CurveTo(OnCircle(c, controlRadius, a - piece / 2), OnCircle(c, r, a));
    }
}

// The sector of DrawRingSector; `reversed` traces the same outline the other way round.
void RingSector(swf::Path& path, QPointF c, double start, double end, double outer, double inner, bool reversed)
{
    const double span = SectorSpan(start, end);
    if (span <= 0.0 || outer <= 0.0)
        return;
    const int pieces = RingSectorPieces(start, end);
    const double from = reversed ? start + span : start;
    const double sweep = reversed ? -span : span;
    path.Reserve(path.Items().size() + 2 * pieces + 3);
    path.MoveTo(OnCircle(c, outer, from));
    Arc(path, c, outer, from, sweep, pieces);
    if (inner > 0.0) {
        path.LineTo(OnCircle(c, inner, from + sweep));
        Arc(path, c, inner, from + sweep, -sweep, pieces);
    } else {
        path.LineTo(c);
    }
    path.Close();
}

// The swatch to draw at position `index`, or null past the palette's end.
const Swatch* SwatchAt(const Palette& palette, int index)
{
    return index >= 0 && index < palette.Count() ? palette.Colors(index) : nullptr;
}

struct SwatchLook {
    Rgb color = kBeyondPalette;
    std::uint8_t alpha = 255;
    std::intptr_t tag = 0;
};

swf::ShapeStyle SwatchStyle(ColorVisionKind vision, const SwatchLook& look, Rgb outline, double outlineWidth)
{
    swf::ShapeStyle style = swf::ShapeStyle::Filled(Scene::DrawnColor(look.color, vision, look.alpha));
    if (outlineWidth > 0 && outline != kNoOutline) {
        style.lineWidth = outlineWidth;
        style.lineColor = swf::Rgba::FromColor(ColorToRGB(outline), look.alpha);
    }
    return style;
}

void AddSwatch(Scene& parent, const swf::Path& path, const swf::ShapeStyle& style, bool interactive, int number)
{
    if (interactive && parent.ForPlayer())
        parent.AddClip(path, style, ClipName(ckSwatch, number, style.fill->ToColor()));
    else
        parent.AddShape(path, style);
}

}  // namespace

void DrawRegularPolygon(swf::Path& path, QPointF centre, double radius, double startAngle, int sides)
{
    sides = std::clamp(sides, 2, 360);
    const double step = 360.0 / sides;
    path.MoveTo(OnCircle(centre, radius, startAngle));
    for (int k = 1; k < sides; ++k)
        path.LineTo(OnCircle(centre, radius, startAngle + k * step));
    path.Close();
}

int RingSectorPieces(double startAngle, double endAngle)
{
    return std::max(1, static_cast<int>(std::ceil(SectorSpan(startAngle, endAngle) / kMaxPiece - 1e-9)));
}

void DrawRingSector(swf::Path& path, QPointF centre, double startAngle, double endAngle, double outerRadius,
                    double innerRadius)
{
    RingSector(path, centre, startAngle, endAngle, outerRadius, innerRadius, false);
}

void DrawDashedRect(swf::Path& path, const QRectF& rect, double dashLength, double gapLength)
{
    const QRectF r = rect.normalized();
    if (dashLength <= 0.0) {
        path.MoveTo(r.topLeft());
        path.LineTo(r.topRight());
        path.LineTo(r.bottomRight());
        path.LineTo(r.bottomLeft());
        path.Close();
        return;
    }
    gapLength = std::max(0.0, gapLength);
    const QPointF corners[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    for (int side = 0; side < 4; ++side) {
        const QPointF a = corners[side], b = corners[(side + 1) % 4];
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        if (length <= 0.0)
            continue;
        const QPointF unit = (b - a) / length;
        for (double at = 0.0; at < length; at += dashLength + gapLength) {
            path.MoveTo(a + unit * at);
            path.LineTo(a + unit * std::min(at + dashLength, length));
        }
    }
}

RingSegment ColorRingSegment(bool clockwise, double startAngle, int count, int index)
{
    const double step = 360.0 / std::max(1, count);
    if (clockwise)
        return {startAngle - step / 2 + index * step, startAngle - step / 2 + (index + 1) * step};
    return {startAngle + step / 2 - (index + 1) * step, startAngle + step / 2 - index * step};
}

void DrawColorRing(Scene& parent, bool clockwise, ColorVisionKind visionType, bool interactive, Rgb outlineColor,
                   int firstIndex, const Palette& palette, int shapeKind, double startAngle, double baseRim,
                   double extraRim, double outlineWidth, int count, double outerRadius, double innerRadius,
                   QPointF centre)
{
    const bool rims = shapeKind == rsSector && extraRim > 0 && outlineColor != kNoOutline;
    for (int i = 0; i < count; ++i) {
        SwatchLook look;
        if (const Swatch* swatch = SwatchAt(palette, firstIndex + i)) {
            if (!swatch->Visible())
                continue;
            look = {swatch->Color(), swatch->Alpha(), swatch->tag};
        }
        const RingSegment seg = ColorRingSegment(clockwise, startAngle, count, i);
        const double outer = outerRadius + static_cast<double>(look.tag);
        swf::Path path;
        switch (shapeKind) {
        case rsDisc: {
            const double middle = innerRadius + (outerRadius - innerRadius) / 2;
            const double radius = Round(middle * std::numbers::pi / count * 0.9);
            path = swf::Path::Circle(OnCircle(centre, middle, seg.Centre()), radius);
            break;
        }
        case rsSectorReversed:
            RingSector(path, centre, seg.first, seg.second, outer, innerRadius, true);
            break;
        default:
            DrawRingSector(path, centre, seg.first, seg.second, outer, innerRadius);
            break;
        }
        if (path.IsEmpty())
            continue;
        if (rims && look.tag == 0) {
            swf::Path rim;
            const double rimOuter = outerRadius + extraRim + (i == 0 ? baseRim : 0.0);
            DrawRingSector(rim, centre, seg.first, seg.second, rimOuter, outerRadius - 1);
            parent.AddShape(rim, swf::ShapeStyle::Filled(swf::Rgba::FromColor(ColorToRGB(outlineColor), look.alpha)));
        }
        AddSwatch(parent, path, SwatchStyle(visionType, look, outlineColor, outlineWidth), interactive && look.tag == 0,
                  firstIndex + i);
    }
}

void DrawColorDots(Scene& parent, bool clockwise, ColorVisionKind visionType, bool interactive, Rgb outlineColor,
                   int firstIndex, const Palette& palette, double startAngle, double outlineWidth, int count,
                   double dotRadius, double ringRadius, QPointF centre)
{
    if (count <= 0 || dotRadius <= 0)
        return;
    const double step = 360.0 / count;
    for (int i = 0; i < count; ++i) {
        SwatchLook look;
        if (const Swatch* swatch = SwatchAt(palette, firstIndex + i)) {
            if (!swatch->Visible())
                continue;
            look = {swatch->Color(), swatch->Alpha(), swatch->tag};
        }
        const double angle = clockwise ? startAngle + i * step : startAngle - i * step;
        const double width = outlineWidth > 0 ? outlineWidth + static_cast<double>(look.tag) : 0.0;
        AddSwatch(parent, swf::Path::Circle(OnCircle(centre, ringRadius, angle), dotRadius),
                  SwatchStyle(visionType, look, outlineColor, width), interactive, firstIndex + i);
    }
}
