/*
 * Checks the geometry and ring-drawing routines by reading back what they draw. Path routines are
 * checked item by item on a swf::Path. Scene routines write a movie that ReadBack, PlacedShapes
 * and Outlines from SceneTestUtil parse back into placements, shapes and closed outlines. Points
 * are turned into angle and radius about kCentre with AngleOf and RadiusOf, and compared through
 * AngleDiff so that values a full turn apart count as equal. Results are checked against worked
 * counts, radii, colours, line styles and clip names.
 */
#include "workarea/SceneRoutines.h"

#include "SceneTestUtil.h"
#include "colour/ColorVision.h"
#include "palette/Palette.h"
#include "workarea/ClipNames.h"
#include "workarea/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scenetest;

namespace {

const QPointF kCentre(200, 150);

// The corners of a path of straight lines, without the closing line back to the start.
std::vector<QPointF> Corners(const swf::Path& path)
{
    // Each item's end point in order; a Move contributes its point too, so the first corner is the
    // start of the path.
    std::vector<QPointF> out;
    for (const auto& item : path.Items())
        out.push_back(item.point);
    // A closed polygon ends on its first corner, so that repeat is dropped and each corner appears
    // once; a single-point path keeps its only point because of the size check.
    if (out.size() > 1 && out.back() == out.front())
        out.pop_back();
    return out;
}

TEST(DrawRegularPolygon, ClampsTheSidesAndStartsAtTheStartAngle)
{
    struct Case {
        int sides;
        int corners;
    };
    // Each case pairs the requested sides with the corners expected: below 2 comes out as 2, above
    // 360 as 360, and values in between keep their count.
    for (const Case c : {Case{1, 2}, Case{-5, 2}, Case{2, 2}, Case{3, 3}, Case{360, 360}, Case{400, 360}}) {
        SCOPED_TRACE(c.sides);
        swf::Path path;
        DrawRegularPolygon(path, kCentre, 50, 30, c.sides);
        const std::vector<QPointF> corners = Corners(path);
        ASSERT_EQ(static_cast<int>(corners.size()), c.corners);
        // AngleDiff lets a corner reported at, say, 390° match the start angle of 30°.
        EXPECT_NEAR(AngleDiff(AngleOf(kCentre, corners[0]), 30), 0, 1e-9);
        for (std::size_t k = 0; k < corners.size(); ++k) {
            EXPECT_NEAR(RadiusOf(kCentre, corners[k]), 50, 1e-9);
            // Corner k lies 360/corners further round, e.g. for 3 sides at 30°, 150° and 270°.
            EXPECT_NEAR(AngleDiff(AngleOf(kCentre, corners[k]), 30 + 360.0 * k / c.corners), 0, 1e-9);
        }
        // Closed: the last item leads back to the first corner.
        EXPECT_EQ(path.Items().back().point, corners.front());
    }
}

TEST(DrawRingSector, UsesOnePieceForEveryFortyFiveDegreesStarted)
{
    struct Case {
        double start, end;
        int pieces;
        double span;
    };
    // Pieces are one per 45° started, over the span after wrapping: 350 to 10 spans 20 (1 piece),
    // 0 to 46 spans 46 (2), 10 to 0 spans 350 (ceil of 7.8 is 8), and 0 to 720 is capped at a full
    // turn (8).
    const Case cases[] = {
        {350, 10, 1, 20}, {0, 45, 1, 45}, {0, 46, 2, 46},   {0, 90, 2, 90},
        {-90, 270, 8, 360}, {10, 0, 8, 350}, {0, 720, 8, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " -> " << c.end);
        EXPECT_EQ(RingSectorPieces(c.start, c.end), c.pieces);
        swf::Path path;
        DrawRingSector(path, kCentre, c.start, c.end, 100, 60);
        int curves = 0;
        for (const auto& item : path.Items())
            curves += item.kind == swf::Path::Item::Curve ? 1 : 0;
        // Every piece adds one curve on the outer arc and one on the inner arc.
        EXPECT_EQ(curves, 2 * c.pieces);  // the outer arc and the inner arc
        // From the outer radius at the start angle, round to the end angle.
        const auto& items = path.Items();
        EXPECT_NEAR(RadiusOf(kCentre, items[0].point), 100, 1e-9);
        EXPECT_NEAR(AngleDiff(AngleOf(kCentre, items[0].point), c.start), 0, 1e-9);
        // Item 0 is the move and items 1 to pieces are the outer curves, so items[pieces] is where
        // the outer arc ends.
        const QPointF outerEnd = items[static_cast<std::size_t>(c.pieces)].point;
        EXPECT_NEAR(AngleDiff(AngleOf(kCentre, outerEnd), c.start + c.span), 0, 1e-9);
    }
}

TEST(DrawRingSector, CurvesStayOnTheCircle)
{
    swf::Path path;
    DrawRingSector(path, kCentre, 350, 10, 100, 60);
    // Move, outer curve, line in, inner curve back, line out.
    ASSERT_EQ(path.Items().size(), 5u);
    // The pen holds the previous end point, the start point each curve needs for the midpoint
    // formula.
    QPointF pen = path.Items()[0].point;
    for (const auto& item : path.Items()) {
        if (item.kind == swf::Path::Item::Curve) {
            // Point at t = 0.5 of a quadratic Bézier curve: a quarter of the start, half the
            // control point and a quarter of the end.
            const QPointF mid = pen * 0.25 + item.control * 0.5 + item.point * 0.25;
            const double r = RadiusOf(kCentre, item.point);
            // The midpoint may stray from the circle by at most 0.5% of the radius.
            EXPECT_NEAR(RadiusOf(kCentre, mid) / r, 1.0, 0.005);
            // The 20° piece is centred on 0°.
            EXPECT_NEAR(AngleOf(kCentre, mid), 0, 1e-6);
        }
        pen = item.point;
    }
    // A zero span draws nothing; an inner radius of 0 makes a slice through the centre.
    swf::Path none;
    // Equal start and end angles give a span of zero, not a full turn.
    DrawRingSector(none, kCentre, 30, 30, 100, 60);
    EXPECT_TRUE(none.IsEmpty());
    swf::Path slice;
    DrawRingSector(slice, kCentre, 0, 90, 100, 0);
    // For 90° there are two outer curves (items 1 and 2), so item 3 is the straight line inward,
    // which with inner radius 0 ends at the centre.
    EXPECT_EQ(slice.Items()[3].point, kCentre);
}

TEST(DrawDashedRect, DashesEachSideAndShortensTheRemainder)
{
    swf::Path path;
    DrawDashedRect(path, QRectF(10, 20, 10, 6), 4, 4);
    std::vector<std::pair<QPointF, QPointF>> dashes;
    // A Move opens a new dash; every later item up to the next Move extends that dash's end.
    for (const auto& item : path.Items()) {
        if (item.kind == swf::Path::Item::Move)
            dashes.push_back({item.point, item.point});
        else
            dashes.back().second = item.point;
    }
    // Dash 4, gap 4, restarted at each corner: the top runs 10–14, gaps to 18, and its next dash
    // is cut at 20 to length 2; the 6-long right side has one dash 20–24 and its gap runs past the
    // corner.
    const std::vector<std::pair<QPointF, QPointF>> expected = {
        {{10, 20}, {14, 20}}, {{18, 20}, {20, 20}},  // top: 10 long, the last dash 2
        {{20, 20}, {20, 24}},                        // right: 6 long
        {{20, 26}, {16, 26}}, {{12, 26}, {10, 26}},  // bottom, right to left
        {{10, 26}, {10, 22}},                        // left, upwards
    };
    EXPECT_EQ(dashes, expected);
}

// A palette of opaque swatches.
void Fill(Palette& palette, std::initializer_list<Rgb> colors)
{
    for (Rgb c : colors)
        palette.Add()->SetColor(c);
}

// The start angle of an outline and the end of its outer arc (the curves before the first
// straight edge).
std::pair<double, double> OuterArc(const Outline& o, QPointF centre)
{
    // If the first edge is straight the arc ends where it starts; otherwise the end is the target
    // of the last curve before the first straight edge.
    QPointF end = o.start;
    for (const Edge& e : o.edges) {
        if (!e.curve)
            break;
        end = e.to;
    }
    return {AngleOf(centre, o.start), AngleOf(centre, end)};
}

TEST(DrawColorRing, SegmentsRunClockwiseOrCounterClockwiseFromTheStart)
{
    Palette palette;
    const Rgb colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
    Fill(palette, {colours[0], colours[1], colours[2], colours[3]});
    for (const bool clockwise : {true, false}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        Scene scene(QSizeF(400, 300), false);
        // Four positions starting at -90° with outer radius 100 and inner 50 round kCentre.
        DrawColorRing(scene, clockwise, cvtNorm, false, 0, 0, palette, rsSector, -90, 0, 0, 0, 4, 100, 50, kCentre);
        const swf::Movie movie = ReadBack(scene.FinishToBytes());
        const std::vector<Placed> placed = PlacedShapes(movie);
        ASSERT_EQ(placed.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const swf::ShapeDef& shape = *placed[static_cast<std::size_t>(i)].shape;
            // One fill style per segment, taken from its palette colour, and no line style since
            // no outline is asked for here.
            ASSERT_EQ(shape.fillStyles.size(), 1u);
            EXPECT_EQ(shape.fillStyles[0].color.ToColor(), colours[i]);
            EXPECT_TRUE(shape.lineStyles.empty());
            const std::vector<Outline> outlines = Outlines(shape);
            ASSERT_EQ(outlines.size(), 1u);
            // A 90° segment takes two 45° pieces on each arc.
            EXPECT_EQ(outlines[0].Curves(), 4);  // 90°: two pieces outside, two inside
            const auto [first, second] = OuterArc(outlines[0], kCentre);
            // The segment's middle angle: clockwise i = 1 is centred on 0°; counter-clockwise it
            // is centred on -180°.
            const double centre = clockwise ? -90 + 90 * i : -90 - 90 * i;
            // In both directions the outer arc is traced from 45° below the middle to 45° above
            // it.
            EXPECT_NEAR(AngleDiff(first, centre - 45), 0, 0.05);
            EXPECT_NEAR(AngleDiff(second, centre + 45), 0, 0.05);
            // The tolerance of 0.05 allows for coordinates stored in twips, a twentieth of a
            // pixel.
            EXPECT_NEAR(RadiusOf(kCentre, outlines[0].start), 100, 0.05);
        }
    }
}

TEST(DrawColorRing, RimsTagsInvisibleAndMissingColours)
{
    Palette palette;
    Fill(palette, {RGB(200, 10, 10), RGB(10, 200, 10), RGB(10, 10, 200)});
    palette.Colors(1)->SetVisible(false);
    palette.Colors(2)->tag = -10;  // shifted in: shorter, no rim, not interactive
    palette.Colors(0)->SetAlpha(128);
    Scene scene(QSizeF(400, 300), true);
    // Four positions of a three-colour palette: the fourth is light grey.
    DrawColorRing(scene, true, cvtNorm, true, RGB(0, 0, 0), 0, palette, rsSector, -90, 3, 5, 1, 4, 100, 50, kCentre);
    const swf::Movie movie = ReadBack(scene.FinishToBytes());
    const std::vector<Placed> placed = PlacedShapes(movie);
    // Colour 1 is invisible and draws nothing; colours 0 and 3 each get a rim before the swatch
    // and colour 2, being shifted in, gets none, giving five shapes.
    ASSERT_EQ(placed.size(), 5u);

    struct Expect {
        bool clip;
        QString name;
        double outer, inner;
        Rgb fill;
        std::uint8_t alpha;
    };
    // Rows follow placement order; only the swatches are clips and carry names, and the rim of
    // colour 0 keeps that colour's alpha of 128.
    const Expect expected[] = {
        {false, {}, 108, 99, RGB(0, 0, 0), 128},                                  // rim of 0, with the base rim
        {true, QStringLiteral("#SW_0000_#C80A0A"), 100, 50, RGB(200, 10, 10), 128},  // colour 0
        {false, {}, 90, 50, RGB(10, 10, 200), 255},                               // colour 2, shifted
        {false, {}, 105, 99, RGB(0, 0, 0), 255},                                  // rim of 3
        {true, QStringLiteral("#SW_0003_#CCCCCC"), 100, 50, RGB(0xCC, 0xCC, 0xCC), 255},
    };
    for (std::size_t k = 0; k < std::size(expected); ++k) {
        SCOPED_TRACE(k);
        const Expect& e = expected[k];
        const Placed& p = placed[k];
        ASSERT_NE(p.shape, nullptr);
        EXPECT_EQ(p.sprite != nullptr, e.clip);
        EXPECT_EQ(p.place->name.value_or(QString()), e.name);
        // Each clip carries five clip actions; other shapes carry none.
        EXPECT_EQ(p.place->clipActions.size(), e.clip ? 5u : 0u);
        EXPECT_EQ(p.shape->fillStyles.at(0).color, swf::Rgba::FromColor(e.fill, e.alpha));
        const std::vector<Outline> o = Outlines(*p.shape);
        ASSERT_EQ(o.size(), 1u);
        // The outline starts at the outer radius at the segment's start angle.
        EXPECT_NEAR(RadiusOf(kCentre, o[0].start), e.outer, 0.05);
        // The inner arc starts where the straight edge inward ends.
        const auto inward = std::find_if(o[0].edges.begin(), o[0].edges.end(), [](const Edge& x) { return !x.curve; });
        ASSERT_NE(inward, o[0].edges.end());
        EXPECT_NEAR(RadiusOf(kCentre, inward->to), e.inner, 0.05);
        // Swatches are outlined in the outline colour with their own alpha; rims are not.
        if (!e.name.isEmpty() || e.outer == 90) {
            ASSERT_EQ(p.shape->lineStyles.size(), 1u);
            // 20 twips, one pixel wide.
            EXPECT_EQ(p.shape->lineStyles[0].width, 20);
            EXPECT_EQ(p.shape->lineStyles[0].color, swf::Rgba::FromColor(0, e.alpha));
        } else {
            EXPECT_TRUE(p.shape->lineStyles.empty());
        }
    }
}

TEST(DrawColorRing, NoOutlineColourDrawsNeitherOutlinesNorRims)
{
    Palette palette;
    Fill(palette, {RGB(1, 2, 3), RGB(4, 5, 6)});
    Scene scene(QSizeF(400, 300), false);
    // An outline colour of -1 asks for no outline.
    DrawColorRing(scene, true, cvtNorm, false, static_cast<Rgb>(-1), 0, palette, rsSector, 0, 3, 5, 2, 2, 100, 50,
                  kCentre);
    const swf::Movie movie = ReadBack(scene.FinishToBytes());
    const std::vector<Placed> placed = PlacedShapes(movie);
    ASSERT_EQ(placed.size(), 2u);
    for (const Placed& p : placed)
        EXPECT_TRUE(p.shape->lineStyles.empty());
}

TEST(DrawColorRing, SimulatesTheVisionTypeInFillAndClipName)
{
    Palette palette;
    const Rgb orange = RGB(255, 128, 0);
    Fill(palette, {orange});
    const Rgb seen = SimulateColorVision(orange, cvtProt);
    ASSERT_NE(seen, orange);
    Scene scene(QSizeF(400, 300), true);
    DrawColorRing(scene, true, cvtProt, true, 0, 5, palette, rsSector, 0, 0, 0, 0, 1, 100, 50, kCentre);
    // FirstIndex 5 is past this palette's end: the swatch drawn is light grey, numbered 5.
    DrawColorRing(scene, true, cvtProt, true, 0, 0, palette, rsSector, 0, 0, 0, 0, 1, 100, 50, kCentre);
    const swf::Movie movie = ReadBack(scene.FinishToBytes());
    const std::vector<Placed> placed = PlacedShapes(movie);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].place->name.value_or(QString()),
              ClipName(ckSwatch, 5, SimulateColorVision(0xCCCCCC, cvtProt)));
    // The fill shows the palette colour as seen with the simulated vision type.
    EXPECT_EQ(placed[1].shape->fillStyles.at(0).color.ToColor(), seen);
    EXPECT_EQ(placed[1].place->name.value_or(QString()), ClipName(ckSwatch, 0, seen));
}

TEST(DrawColorRing, DiscsAndReversedSectors)
{
    Palette palette;
    Fill(palette, {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)});
    Scene discs(QSizeF(400, 300), false);
    DrawColorRing(discs, true, cvtNorm, false, 0, 0, palette, rsDisc, -90, 0, 0, 0, 3, 120, 60, kCentre);
    Scene reversed(QSizeF(400, 300), false);
    DrawColorRing(reversed, false, cvtNorm, false, 0, 0, palette, rsSectorReversed, -90, 0, 0, 0, 3, 120, 60, kCentre);
    const swf::Movie discMovie = ReadBack(discs.FinishToBytes());
    const swf::Movie reversedMovie = ReadBack(reversed.FinishToBytes());
    const std::vector<Placed> d = PlacedShapes(discMovie);
    const std::vector<Placed> r = PlacedShapes(reversedMovie);
    ASSERT_EQ(d.size(), 3u);
    ASSERT_EQ(r.size(), 3u);
    // Middle circle (120 + 60) / 2 = 90; the disc radius is 0.9 of a 60° arc on it: round(90 × π/3
    // × 0.9) = round(84.8) = 85, so each disc is 170 wide.
    const double middle = 90, radius = std::round(middle * std::numbers::pi / 3 * 0.9);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The disc sits on the middle circle, centred on the colour's segment.
        const swf::Rect& b = d[static_cast<std::size_t>(i)].shape->bounds;
        // Bounds are in twips, so their midpoint is (min + max) / 2 / 20 pixels.
        const QPointF dc((b.xMin + b.xMax) / 40.0, (b.yMin + b.yMax) / 40.0);
        EXPECT_NEAR(RadiusOf(kCentre, dc), middle, 0.5);
        EXPECT_NEAR(AngleDiff(AngleOf(kCentre, dc), -90 + 120 * i), 0, 0.5);
        EXPECT_NEAR(b.Width() / 20.0, 2 * radius, 0.5);
        // Kind 2 covers the colour's own segment, traced from its second angle back.
        const Outline o = Outlines(*r[static_cast<std::size_t>(i)].shape).at(0);
        const auto [from, to] = OuterArc(o, kCentre);
        // Counter-clockwise, segment i is centred on -90 - 120i, and the reversed kind traces its
        // outer arc from 60° above the middle down to 60° below.
        const double centre = -90 - 120 * i;
        EXPECT_NEAR(AngleDiff(from, centre + 60), 0, 0.05);
        EXPECT_NEAR(AngleDiff(to, centre - 60), 0, 0.05);
    }
}

TEST(DrawColorDots, PlacesDotsAroundTheRingWithTaggedOutlines)
{
    Palette palette;
    Fill(palette, {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(9, 9, 9)});
    // A tag of 2 is expected to widen this dot's outline to 60 twips; the others keep 20.
    palette.Colors(1)->tag = 2;
    // Position 3 is invisible, so only three dots are placed.
    palette.Colors(3)->SetVisible(false);
    for (const bool clockwise : {true, false}) {
        SCOPED_TRACE(clockwise);
        Scene scene(QSizeF(400, 300), true);
        DrawColorDots(scene, clockwise, cvtNorm, true, RGB(0, 0, 0), 0, palette, -90, 1, 4, 10, 80, kCentre);
        const swf::Movie movie = ReadBack(scene.FinishToBytes());
    const std::vector<Placed> placed = PlacedShapes(movie);
        ASSERT_EQ(placed.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const Placed& p = placed[static_cast<std::size_t>(i)];
            const swf::Rect& b = p.shape->bounds;
            const QPointF dc((b.xMin + b.xMax) / 40.0, (b.yMin + b.yMax) / 40.0);
            // Four positions put the dots 90° apart from -90°, in either direction.
            EXPECT_NEAR(AngleDiff(AngleOf(kCentre, dc), clockwise ? -90 + 90 * i : -90 - 90 * i), 0, 0.2);
            EXPECT_NEAR(RadiusOf(kCentre, dc), 80, 0.2);
            EXPECT_EQ(p.shape->lineStyles.at(0).width, i == 1 ? 60 : 20);
            // The name carries the colour the dot was filled with.
            EXPECT_EQ(p.place->name.value_or(QString()),
                      ClipName(ckSwatch, i, p.shape->fillStyles.at(0).color.ToColor()));
        }
    }
}

}  // namespace
