// The artistic wheel, the hue-circle and ring generators, and the harmony sets.

#include "colour/ColorVision.h"
#include "colour/Colors.h"
#include "harmony/ArtisticWheel.h"
#include "palette/Palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Hue, saturation and brightness compared with a tolerance on purpose: the artistic
// transform is a chain of divisions and cannot be exact.
constexpr double kTransformTolerance = 1e-9;

// Shortest distance between two hues on the circle, for hues within one turn: 359.9 and 0.1 differ
// by 359.8 directly but by min(359.8, 0.2) = 0.2 here, so a round trip that lands just across 0
// still counts as close.
double HueDistance(double a, double b)
{
    const double d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

// Collects the swatch colours in palette order, so a whole generated palette is checked with one
// vector comparison that reports every mismatched position.
std::vector<Rgb> ColorsOf(const Palette& palette)
{
    std::vector<Rgb> out;
    for (int i = 0; i < palette.Count(); ++i)
        out.push_back(palette.Colors(i)->Color());
    return out;
}

// Counts palette change notifications. Assigning onChange replaces any handler the palette held,
// and only events after construction are counted, which is why the tests build their first palette
// contents before creating the counter. The handler keeps a pointer to this counter, so the
// counter lives in the same scope as the palette it watches.
struct EventCounter {
    int changes = 0;
    explicit EventCounter(Palette& palette)
    {
        palette.onChange = [this](EventSource*) { ++changes; };
    }
};

} // namespace

// Each case passes full saturation and brightness with reference saturation 0 and reference hue
// -1, so only the hue table acts. The inputs cover the wrap of the artistic circle: 360 and 720
// are whole turns and land on 0, and -240 is 120 one turn down, so it lands on 60 just as 120
// does.
TEST(ColorTransfer, ArtisticHuesLandOnTheirScientificHues)
{
    const ArtisticWheel transfer;
    struct Case {
        double artistic, scientific;
    };
    for (const Case c : {Case{120, 60}, Case{90, 47}, Case{0, 0}, Case{360, 0}, Case{720, 0},
                         Case{-240, 60}, Case{180, 115}, Case{15, 11.5}}) {
        double h = c.artistic, s = 1, v = 1;
        transfer.ArtisticToHSB(h, s, v, 0, -1);
        EXPECT_NEAR(h, c.scientific, kTransformTolerance) << "artistic hue " << c.artistic;
    }
}

TEST(ColorTransfer, ArtisticBrightnessDimsOnlyTheSaturatedShare)
{
    const ArtisticWheel transfer;
    // Artistic 180 sits on table entry 6: brightness scale 172 of 255.
    double h = 180, s = 1, v = 1;
    transfer.ArtisticToHSB(h, s, v, 0, -1);
    EXPECT_NEAR(v, 172.0 / 255, kTransformTolerance);
    EXPECT_NEAR(s, 1, kTransformTolerance);
    // A grey keeps its brightness.
    h = 180, s = 0, v = 0.6;
    transfer.ArtisticToHSB(h, s, v, 0, -1);
    EXPECT_NEAR(v, 0.6, kTransformTolerance);
}

// Walks an 18 x 18 x 18 grid of bytes (0, 15, ..., 255), 5832 colours, through HSBToArtistic with
// the overshoot kept and back through ArtisticToHSB with no reference. Colours whose artistic form
// has brightness or saturation above 1 are skipped, because without a reference the overshoot is
// cut at 1 and could not come back; every other colour must return to its exact bytes.
TEST(ColorTransfer, RoundTripReturnsEveryInRangeColour)
{
    const ArtisticWheel transfer;
    int checked = 0;
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15) {
                const Rgb color = RGB(r, g, b);
                const HSB hsb = ColorToHSB(color);
                double h = hsb.h, s = hsb.s, v = hsb.b;
                transfer.HSBToArtistic(h, s, v, true);
                if (v > 1 || s > 1)
                    continue; // lighter than the wheel shows: not a round-trip colour
                ++checked;
                transfer.ArtisticToHSB(h, s, v, 0, -1);
                // The hue of a grey is arbitrary, so hue is compared only for saturated colours,
                // and through HueDistance so that 359.99999999 for an original hue of 0 still
                // passes.
                if (hsb.s > 0) {
                    EXPECT_LT(HueDistance(h, hsb.h), 1e-7) << std::hex << color;
                }
                EXPECT_NEAR(s, hsb.s, kTransformTolerance) << std::hex << color;
                EXPECT_NEAR(v, hsb.b, kTransformTolerance) << std::hex << color;
                EXPECT_EQ(HSBToColor(h, s, v), color);
            }
    // At least 3000 of the 5832 grid colours must survive the skip, so a transform that marked
    // nearly everything as too light could not pass by checking nothing.
    EXPECT_GT(checked, 3000);
}

// The last argument chooses how a colour lighter than the wheel is handled. With false, light blue
// is pulled onto the wheel by lowering its saturation while brightness stays 1, and the call
// returns true; with true, the overshoot is kept as brightness above 1, saturation stays 0.3, and
// the call returns false.
TEST(ColorTransfer, LightBlueIsOutsideTheArtisticWheel)
{
    const ArtisticWheel transfer;
    double h = 230, s = 0.3, v = 1;
    EXPECT_TRUE(transfer.HSBToArtistic(h, s, v, false));
    EXPECT_EQ(v, 1.0);
    EXPECT_LT(s, 0.3);
    EXPECT_GT(s, 0);

    h = 230, s = 0.3, v = 1;
    EXPECT_FALSE(transfer.HSBToArtistic(h, s, v, true));
    EXPECT_GT(v, 1.0);
    EXPECT_NEAR(s, 0.3, kTransformTolerance);

    // A saturated red is inside: nothing flagged, nothing changed.
    h = 0, s = 1, v = 1;
    EXPECT_FALSE(transfer.HSBToArtistic(h, s, v, false));
    EXPECT_EQ(h, 0.0);
    EXPECT_NEAR(s, 1, kTransformTolerance);
    EXPECT_NEAR(v, 1, kTransformTolerance);
}

TEST(ColorTransfer, OverBrightBaseFollowsTheReferenceScales)
{
    const ArtisticWheel transfer;
    // Light blue (230, 0.3, 1) overshoots the wheel by exactly the factor q of its own
    // hue, so the weight is 1 and the over-bright scales at scientific 230 apply in
    // full: saturation x 255/255, brightness x (255 - 35/30 x 20) / 255.
    double h = 230, s = 0.3, v = 1;
    // The flag true keeps the overshoot in v, which the reference path then weighs against the
    // overshoot factor q of the reference hue.
    transfer.HSBToArtistic(h, s, v, true);
    double h2 = h, s2 = s, v2 = v;
    // Expected brightness worked out: 35/30 x 20 = 23.33, so (255 - 23.33)/255 = 0.9085, a dimming
    // that only the over-bright table supplies; the plain cut below leaves 1.
    transfer.ArtisticToHSB(h2, s2, v2, 0.3, 230);
    EXPECT_NEAR(h2, 230, 1e-9);
    EXPECT_NEAR(s2, 0.3, kTransformTolerance);
    EXPECT_NEAR(v2, (255 - 35.0 / 30 * 20) / 255, kTransformTolerance);

    // Without a reference the overshoot is simply cut at 1.
    h2 = h, s2 = s, v2 = v;
    transfer.ArtisticToHSB(h2, s2, v2, 0.3, -1);
    EXPECT_NEAR(v2, 1, kTransformTolerance);

    // A grey reference cannot overshoot (q = 1): the weight stays 0.
    h2 = h, s2 = s, v2 = v;
    transfer.ArtisticToHSB(h2, s2, v2, 0, 230);
    EXPECT_NEAR(v2, 1, kTransformTolerance);
}

TEST(ColorTransfer, ReferenceHueOfAFullTurnStaysInsideTheTables)
{
    const ArtisticWheel transfer;
    // 360 is the same hue as 0; both must give the same answer and neither may index
    // past the last table entry.
    double h0 = 10, s0 = 0.5, v0 = 1.2;
    double h1 = 10, s1 = 0.5, v1 = 1.2;
    // v = 1.2 is above 1, so the over-bright path runs and looks up its scales at the reference
    // hue; 0 and 360 must select the same entry and give identical results.
    transfer.ArtisticToHSB(h0, s0, v0, 0.5, 0);
    transfer.ArtisticToHSB(h1, s1, v1, 0.5, 360);
    EXPECT_EQ(h0, h1);
    EXPECT_EQ(s0, s1);
    EXPECT_EQ(v0, v1);
}

// LoadTables accepts sets 0 and 1 and rejects 2 while leaving all five tables as they were;
// loading 0 again restores the tables a fresh ArtisticWheel starts with, so set 0 is the default.
TEST(ColorTransfer, TablesLoadOnlyKnownSets)
{
    ArtisticWheel transfer;
    // Entry 6 of the default hue table is 115, the value the hue test expects for artistic 180;
    // set 1 changes it to 158.
    EXPECT_EQ(transfer.hueMap[6], 115);
    EXPECT_TRUE(transfer.LoadTables(1));
    EXPECT_EQ(transfer.hueMap[6], 158);
    EXPECT_EQ(transfer.satScale[9], 147);

    // A copy of the whole wheel, so each of the five tables can be compared after the rejected
    // load.
    const ArtisticWheel before = transfer;
    EXPECT_FALSE(transfer.LoadTables(2));
    EXPECT_EQ(transfer.hueMap, before.hueMap);
    EXPECT_EQ(transfer.satScale, before.satScale);
    EXPECT_EQ(transfer.brtScale, before.brtScale);
    EXPECT_EQ(transfer.overSatScale, before.overSatScale);
    EXPECT_EQ(transfer.overBrtScale, before.overBrtScale);

    EXPECT_TRUE(transfer.LoadTables(0));
    EXPECT_EQ(transfer.hueMap, ArtisticWheel().hueMap);
    EXPECT_EQ(transfer.brtScale, ArtisticWheel().brtScale);
}

// For every accepted set the hue table must start at 0, end at 360 and rise strictly between each
// pair of neighbours, so it covers exactly one turn with no flat or backward step.
TEST(ColorTransfer, EverySetIsAStrictlyIncreasingTurn)
{
    for (std::uint8_t set : {0, 1}) {
        ArtisticWheel transfer;
        ASSERT_TRUE(transfer.LoadTables(set));
        EXPECT_EQ(transfer.hueMap.front(), 0);
        EXPECT_EQ(transfer.hueMap.back(), 360);
        for (int k = 0; k + 1 < kTransferTableSize; ++k)
            EXPECT_LT(transfer.hueMap[k], transfer.hueMap[k + 1]) << "set " << int(set);
    }
}

// With no wheel, ArtisticToColor reads the triple as scientific HSB and cuts brightness 1.3 down
// to 1; with the default wheel, artistic 120 becomes yellow, matching the hue test's 120 to 60.
TEST(ColorTransfer, MissingTransferReadsTheTripleAsScientific)
{
    EXPECT_EQ(ArtisticToColor(nullptr, 120, 1, 1, -1, -1, -1), HSBToColor(120, 1, 1));
    EXPECT_EQ(ArtisticToColor(nullptr, 120, 1, 1.3, -1, -1, -1), HSBToColor(120, 1, 1));
    const ArtisticWheel transfer;
    EXPECT_EQ(ArtisticToColor(&transfer, 120, 1, 1, -1, -1, -1), RGB(255, 255, 0));
}

// Hues far outside one turn and non-finite hues must still come back on the circle; ArtisticToHSB
// may return exactly 360, HSBToArtistic must stay below it. Reducing 1e300 by repeated subtraction
// of 360 could never finish, since 1e300 - 360 equals 1e300 in double precision, and -1e-20 + 360
// rounds to exactly 360, the edge these upper bounds check.
TEST(ColorTransfer, HugeAndInvalidHuesNeitherHangNorOverrun)
{
    const ArtisticWheel transfer;
    for (double hue : {1e300, -1e300, -1e-20, double(NAN), double(INFINITY)}) {
        double h = hue, s = 0.5, v = 0.5;
        transfer.ArtisticToHSB(h, s, v, 0.5, 10);
        EXPECT_GE(h, 0);
        EXPECT_LE(h, 360);
        h = hue, s = 0.5, v = 0.5;
        transfer.HSBToArtistic(h, s, v, false);
        EXPECT_GE(h, 0);
        EXPECT_LT(h, 360);
    }
}

// ---------------------------------------------------------------------------------------

TEST(HueCircle, ScientificCircleStepsEvenly)
{
    // Scientific hues step by 360/3 = 120 from 0, giving pure red, lime and blue.
    Palette palette;
    palette.AddHueCircle(3, false, cvtNorm, false, nullptr, 0, 1, 1);
    EXPECT_EQ(ColorsOf(palette), (std::vector<Rgb>{clRed, clLime, clBlue}));
    // The fourth argument true clears the three swatches first. Steps of 90 from 90 give 90, 180,
    // 270 and 360; hue 90 has red = Round((120 - 90)/60 x 255) = Round(127.5) = 128.
    palette.AddHueCircle(4, false, cvtNorm, true, nullptr, 90, 1, 1);
    // 90 + 270 = 360 wraps to red.
    EXPECT_EQ(ColorsOf(palette),
              (std::vector<Rgb>{RGB(128, 255, 0), RGB(0, 255, 255), RGB(128, 0, 255),
                                   RGB(255, 0, 0)}));
}

TEST(HueCircle, ArtisticCircleOfRedFollowsThePaintersWheel)
{
    const ArtisticWheel transfer;
    Palette palette;
    // AddHueCircle takes a non-const wheel pointer, hence the cast on the const test wheel. Twelve
    // artistic segments step by 30, so swatch 3 is artistic 90, swatch 4 is 120 and swatch 6 is
    // 180.
    palette.AddHueCircle(12, true, cvtNorm, false, const_cast<ArtisticWheel*>(&transfer), 0, 1, 1);
    ASSERT_EQ(palette.Count(), 12);
    EXPECT_EQ(palette.Colors(0)->Color(), clRed);
    // Artistic 90 -> hue 47: green = Round(47/60 x 255) = 200.
    EXPECT_EQ(palette.Colors(3)->Color(), RGB(255, 200, 0));
    // Artistic 120 is yellow.
    EXPECT_EQ(palette.Colors(4)->Color(), RGB(255, 255, 0));
    // Artistic 180 -> hue 115 at brightness 172/255: red = Round(172 x 5/60) = 14.
    EXPECT_EQ(palette.Colors(6)->Color(), RGB(14, 172, 0));
    // Each swatch's index field numbers it from 0 in palette order.
    for (int i = 0; i < palette.Count(); ++i)
        EXPECT_EQ(palette.Colors(i)->index, i);
}

// With 12 segments the first swatch must be the base's exact bytes even for bases that do not
// survive the artistic round trip, such as the too-light (230, 0.3, 1) and the near-black (301, 1,
// 0.02). With 24 segments the first swatch is instead what ArtisticToColor makes of the base's
// artistic triple with the base as reference, so the two sizes are held to different expectations.
TEST(HueCircle, SmallArtisticCircleStartsExactlyAtTheBase)
{
    ArtisticWheel transfer;
    // Colours whose round trip through the artistic space does not land on the same
    // bytes; a small circle must still start on the user's colour.
    struct Base {
        double h, s, v;
    };
    for (const Base b : {Base{200, 0.7, 0.9}, Base{230, 0.3, 1}, Base{47.3, 0.13, 0.41},
                         Base{301, 1, 0.02}}) {
        Palette small;
        small.AddHueCircle(12, true, cvtNorm, false, &transfer, b.h, b.s, b.v);
        EXPECT_EQ(small.Colors(0)->Color(), HSBToColor(b.h, b.s, b.v)) << b.h;

        // A large circle sends the base through the artistic space too.
        Palette large;
        large.AddHueCircle(24, true, cvtNorm, false, &transfer, b.h, b.s, b.v);
        double a = b.h, s = b.s, v = b.v;
        transfer.HSBToArtistic(a, s, v, true);
        EXPECT_EQ(large.Colors(0)->Color(), transfer.ArtisticToColor(a, s, v, b.h, b.s, b.v));
    }
}

// For bases that lie inside the wheel, the first swatch of a 24-segment circle may differ from the
// base only by rounding: at most one unit in each channel.
TEST(HueCircle, LargeCircleOfAnInRangeBaseDiffersByAUnitAtMost)
{
    ArtisticWheel transfer;
    struct Base {
        double h, s, v;
    };
    for (const Base b : {Base{200, 0.7, 0.6}, Base{30, 0.8, 0.8}, Base{300, 0.25, 0.5}}) {
        double a = b.h, s = b.s, v = b.v;
        transfer.HSBToArtistic(a, s, v, true);
        // Guards the premise of the test: a base lighter than the wheel is not covered by the
        // one-unit promise.
        ASSERT_LE(v, 1.0) << "base must lie inside the artistic wheel";
        const Rgb base = HSBToColor(b.h, b.s, b.v);
        Palette palette;
        palette.AddHueCircle(24, true, cvtNorm, false, &transfer, b.h, b.s, b.v);
        const Rgb first = palette.Colors(0)->Color();
        EXPECT_LE(std::abs(GetRValue(first) - GetRValue(base)), 1) << b.h;
        EXPECT_LE(std::abs(GetGValue(first) - GetGValue(base)), 1) << b.h;
        EXPECT_LE(std::abs(GetBValue(first) - GetBValue(base)), 1) << b.h;
    }
}

// The cvtDeut circle must equal the normal circle with each swatch passed through
// SimulateColorVision; anyDiffers makes sure at least one of the six swatches actually changes, so
// a simulation that returned its input could not pass.
TEST(HueCircle, VisionTypeSimulatesEachSwatch)
{
    Palette plain, simulated;
    plain.AddHueCircle(6, false, cvtNorm, false, nullptr, 10, 0.8, 0.9);
    simulated.AddHueCircle(6, false, cvtDeut, false, nullptr, 10, 0.8, 0.9);
    ASSERT_EQ(simulated.Count(), 6);
    bool anyDiffers = false;
    for (int i = 0; i < 6; ++i) {
        const Rgb c = plain.Colors(i)->Color();
        EXPECT_EQ(simulated.Colors(i)->Color(), SimulateColorVision(c, cvtDeut));
        anyDiffers = anyDiffers || simulated.Colors(i)->Color() != c;
    }
    EXPECT_TRUE(anyDiffers);
}

// The five-swatch circle is built before the counter, so its events are not counted. Appending
// twelve swatches fires two changes per colour, 24, and leaves 5 + 12 = 17; with the clear flag
// the old swatches go first and add one event, 1 + 24, and 12 remain.
TEST(HueCircle, FiresChangeTwicePerColourAndOnceForTheClear)
{
    ArtisticWheel transfer;
    Palette palette;
    palette.AddHueCircle(5, false, cvtNorm, false, nullptr, 0, 1, 1);
    EventCounter counter(palette);

    palette.AddHueCircle(12, true, cvtNorm, false, &transfer, 30, 1, 1);
    EXPECT_EQ(counter.changes, 24);
    EXPECT_EQ(palette.Count(), 17);

    counter.changes = 0;
    palette.AddHueCircle(12, true, cvtNorm, true, &transfer, 30, 1, 1);
    EXPECT_EQ(counter.changes, 1 + 24);
    EXPECT_EQ(palette.Count(), 12);
}

// Counts of 0 and -4 add nothing, even in artistic mode with no wheel; the clear flag still
// empties the palette when the count is 0, so clearing does not depend on there being colours to
// add.
TEST(HueCircle, AnEmptyCircleAppendsNothing)
{
    Palette palette;
    palette.AddHueCircle(3, false, cvtNorm, false, nullptr, 0, 1, 1);
    palette.AddHueCircle(0, false, cvtNorm, false, nullptr, 0, 1, 1);
    palette.AddHueCircle(-4, true, cvtNorm, false, nullptr, 0, 1, 1);
    EXPECT_EQ(palette.Count(), 3);
    palette.AddHueCircle(0, false, cvtNorm, true, nullptr, 0, 1, 1);
    EXPECT_EQ(palette.Count(), 0);
}

// An artistic circle requested without a wheel gives exactly the scientific circle's 24 colours.
TEST(HueCircle, ArtisticWithoutTransferFallsBackToScientific)
{
    Palette artistic, scientific;
    artistic.AddHueCircle(24, true, cvtNorm, false, nullptr, 15, 0.6, 0.7);
    scientific.AddHueCircle(24, false, cvtNorm, false, nullptr, 15, 0.6, 0.7);
    EXPECT_EQ(ColorsOf(artistic), ColorsOf(scientific));
}

// ---------------------------------------------------------------------------------------

TEST(ColorRings, DarkerRingsOfRedAreComputedFromTheOutsideIn)
{
    // 3 segments of red are red, green and blue; "Darker" at strength 1 and 3 rings uses
    // amounts 2/3, 1/3 and 0, i.e. brightness bytes 85, 170 and 255.
    const std::vector<Rgb> strongestFirst = {
        RGB(85, 0, 0),  RGB(0, 85, 0),  RGB(0, 0, 85),  RGB(170, 0, 0), RGB(0, 170, 0),
        RGB(0, 0, 170), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    Palette palette;
    // Arguments here are 3 segments, 3 rings, not reversed, the darker adjustment at strength 1,
    // base hue 0 at full saturation and brightness, scientific, no wheel. The default order puts
    // the darkest ring first and the unchanged ring last.
    palette.AddColorRings(3, 3, false, akDarker, 1.0, 0, 1, 1, false, nullptr);
    EXPECT_EQ(ColorsOf(palette), strongestFirst);

    // Reverse generates ring 0 first.
    palette.AddColorRings(3, 3, true, akDarker, 1.0, 0, 1, 1, false, nullptr);
    // The reversed order keeps each ring's block of three in segment order but takes the blocks
    // last to first: positions 6..8, then 3..5, then 0..2.
    std::vector<Rgb> reversed(strongestFirst.begin() + 6, strongestFirst.end());
    reversed.insert(reversed.end(), strongestFirst.begin() + 3, strongestFirst.begin() + 6);
    reversed.insert(reversed.end(), strongestFirst.begin(), strongestFirst.begin() + 3);
    EXPECT_EQ(ColorsOf(palette), reversed);
    // The second call cleared the first nine swatches, so indices restart at 0.
    for (int i = 0; i < palette.Count(); ++i)
        EXPECT_EQ(palette.Colors(i)->index, i);
}

TEST(ColorRings, LightToDarkSetsTheLightnessOfEachRing)
{
    // Red at lightness L keeps its other channels at 0 up to one half and its top channel at 255
    // above it: lightness 1/6 gives red 255 x 2/6 = 85, and lightness 5/6 gives green and blue 255
    // x (2 x 5/6 - 1) = 170.
    Palette palette;
    // Strength 1: lightness 1 - (r + 0.5)/3, i.e. 1/6, 1/2, 5/6 from the first block.
    palette.AddColorRings(1, 3, false, akLightToDark, 1.0, 0, 1, 1, false, nullptr);
    EXPECT_EQ(ColorsOf(palette),
              (std::vector<Rgb>{RGB(85, 0, 0), RGB(255, 0, 0), RGB(255, 170, 170)}));

    // Strength 0: every ring at lightness 3/4; red becomes (255, 128, 128).
    palette.AddColorRings(3, 3, false, akLightToDark, 0.0, 0, 1, 1, false, nullptr);
    // At lightness 3/4 the raised channels are 255 x (2 x 3/4 - 1) = 127.5, rounded to 128; three
    // swatches per ring, and all three rings alike.
    ASSERT_EQ(palette.Count(), 9);
    for (int ring = 0; ring < 3; ++ring) {
        EXPECT_EQ(palette.Colors(ring * 3 + 0)->Color(), RGB(255, 128, 128));
        EXPECT_EQ(palette.Colors(ring * 3 + 1)->Color(), RGB(128, 255, 128));
        EXPECT_EQ(palette.Colors(ring * 3 + 2)->Color(), RGB(128, 128, 255));
    }
}

// Ring 0 must equal the artistic circle of the same base, and the other ring applies AdjustColor
// to it: with 2 rings at strength 1 the amounts are r/2, so ring 1 uses 0.5. Both 12 and 24
// segments are checked because the circle's first swatch is made differently at those sizes.
TEST(ColorRings, ArtisticRingsMatchTheArtisticCircle)
{
    ArtisticWheel transfer;
    for (int segments : {12, 24}) {
        Palette rings;
        rings.AddColorRings(segments, 2, false, akLighter, 1.0, 200, 0.7, 0.9, true, &transfer);
        ASSERT_EQ(rings.Count(), 2 * segments);
        Palette plainCircle;
        plainCircle.AddHueCircle(segments, true, cvtNorm, false, &transfer, 200, 0.7, 0.9);
        for (int i = 0; i < segments; ++i) {
            const Rgb c = plainCircle.Colors(i)->Color();
            // The last block is ring 0, the unchanged circle; no vision simulation.
            EXPECT_EQ(rings.Colors(segments + i)->Color(), c);
            EXPECT_EQ(rings.Colors(i)->Color(), AdjustColor(c, akLighter, 0.5));
        }
    }
}

// Unlike AddHueCircle, which fires per colour, the whole ring set fires one change; the seven
// earlier swatches are cleared, leaving 24 segments x 3 rings = 72.
TEST(ColorRings, ClearsFirstAndFiresChangeOnce)
{
    Palette palette;
    palette.AddHueCircle(7, false, cvtNorm, false, nullptr, 0, 1, 1);
    EventCounter counter(palette);
    palette.AddColorRings(24, 3, false, akLighter, 1.0, 30, 1, 1, false, nullptr);
    EXPECT_EQ(counter.changes, 1);
    EXPECT_EQ(palette.Count(), 72);
}

// Zero segments or zero rings still clear the palette, so both calls leave it empty.
TEST(ColorRings, NoSegmentsOrRingsLeavesAnEmptyPalette)
{
    Palette palette;
    palette.AddHueCircle(7, false, cvtNorm, false, nullptr, 0, 1, 1);
    palette.AddColorRings(0, 3, false, akDarker, 1.0, 0, 1, 1, true, nullptr);
    EXPECT_EQ(palette.Count(), 0);
    palette.AddColorRings(5, 0, false, akLightToDark, 1.0, 0, 1, 1, false, nullptr);
    EXPECT_EQ(palette.Count(), 0);
}

// ---------------------------------------------------------------------------------------

TEST(Harmony, PositionSets)
{
    // Each row lists the positions, on a circle of twelve, that HarmonyPositions sets for the
    // harmony at that index; index 0 has all twelve and index 1 is a position and its opposite.
    const std::vector<std::vector<int>> expected = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
        {0, 6},
        {0, 5, 7},
        {0, 4, 8},
        {0, 3, 6, 9},
        {0, 2, 6, 8},
        {0, 4, 6, 10},
        {0, 1, 11},
        {0, 1, 6, 11},
        {0, 2, 4, 6, 8, 10},
    };
    // Checked first, so a harmony added to the list without a row here stops the test instead of
    // indexing past the end of expected.
    ASSERT_EQ(static_cast<int>(expected.size()), kHarmonyCount);
    for (int index = 0; index < kHarmonyCount; ++index) {
        const HarmonySet set = HarmonyPositions(index);
        std::vector<int> positions;
        for (size_t i = 0; i < set.size(); ++i)
            if (set.test(i))
                positions.push_back(static_cast<int>(i));
        EXPECT_EQ(positions, expected[static_cast<size_t>(index)]) << kHarmonyCaptions[index];
    }
}

// Negative and too-large indices all give index 0's set of all twelve positions.
TEST(Harmony, IndexOutsideTheListIsTheFullCircle)
{
    for (int index : {-1, 10, 255, 1 << 30})
        EXPECT_EQ(HarmonyPositions(index), HarmonyPositions(0)) << index;
    EXPECT_EQ(HarmonyPositions(0).count(), 12u);
}

// Codes must match exactly; an unknown code and an empty string both give -1.
TEST(Harmony, CodesSelectTheirHarmony)
{
    EXPECT_EQ(HarmonyIndexOfCode(QStringLiteral("ALL")), 0);
    EXPECT_EQ(HarmonyIndexOfCode(QStringLiteral("SCP")), 2);
    EXPECT_EQ(HarmonyIndexOfCode(QStringLiteral("DTR")), 9);
    EXPECT_EQ(HarmonyIndexOfCode(QStringLiteral("XYZ")), -1);
    EXPECT_EQ(HarmonyIndexOfCode(QString()), -1);
    EXPECT_STREQ(kHarmonyCaptions[8], "Analogous w/complement");
    EXPECT_STREQ(kColorWheelNames[1], "Artistic");
}
