#include "colour/Contrast.h"
#include "colour/Colors.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Colours in the tables below are written 0xRRGGBB, as designers quote them.
Rgb Hex(unsigned rrggbb)
{
    return SwapRedBlue(rrggbb);
}

} // namespace

TEST(Contrast, WcagRatioMatchesThePublishedFigures)
{
    struct Case {
        unsigned text, background;
        double ratio; // as the published examples print it, two decimals
    };
    const Case cases[] = {
        {0x777777, 0xFFFFFF, 4.48},
        {0x767676, 0xFFFFFF, 4.54}, // the lightest grey that passes AA on white
        {0x000000, 0xFFFFFF, 21.00},
        {0xFFFFFF, 0xFFFFFF, 1.00},
        {0x0000FF, 0xFFFFFF, 8.59},
        {0xFF0000, 0xFFFFFF, 4.00},
        {0x808080, 0x000000, 5.32},
    };
    for (const Case& c : cases) {
        const double ratio = ContrastRatio(Hex(c.text), Hex(c.background));
        EXPECT_NEAR(ratio, c.ratio, 0.005) << std::hex << c.text << " on " << c.background;
        // The ratio does not care which colour is the text.
        EXPECT_DOUBLE_EQ(ratio, ContrastRatio(Hex(c.background), Hex(c.text)));
    }
    EXPECT_EQ(ContrastRatioText(ContrastRatio(Hex(0x777777), clWhite)), QStringLiteral("4.48:1"));
    EXPECT_DOUBLE_EQ(RelativeLuminance(clWhite), 1.0);
    EXPECT_DOUBLE_EQ(RelativeLuminance(clBlack), 0.0);
}

TEST(Contrast, LevelsCompareTheUnroundedRatio)
{
    // 4.478 prints as 4.48 but is under 4.5.
    const WcagLevels grey777 = WcagLevelsOf(ContrastRatio(Hex(0x777777), clWhite));
    EXPECT_FALSE(grey777.aa);
    EXPECT_TRUE(grey777.aaLarge);
    EXPECT_FALSE(grey777.aaa);
    const WcagLevels grey767 = WcagLevelsOf(ContrastRatio(Hex(0x767676), clWhite));
    EXPECT_TRUE(grey767.aa);
    EXPECT_FALSE(grey767.aaa);
    EXPECT_TRUE(WcagLevelsOf(7.0).aaa);
    EXPECT_FALSE(WcagLevelsOf(2.99).aaLarge);
}

TEST(Contrast, ApcaMatchesThePublishedFigures)
{
    // The reference values of APCA 0.0.98G-4g, text first; the sign follows polarity.
    struct Case {
        unsigned text, background;
        double lc;
    };
    const Case cases[] = {
        {0x888888, 0xFFFFFF, 63.056469930209424},
        {0xFFFFFF, 0x888888, -68.54146436644962},
        {0x000000, 0xAAAAAA, 58.146262578561334},
        {0xAAAAAA, 0x000000, -56.24113336839742},
        {0x112233, 0xDDEEFF, 91.66830811481631},
        {0xDDEEFF, 0x112233, -93.06770049484275},
        {0x000000, 0xFFFFFF, 106.04067321268862},
        {0xFFFFFF, 0x000000, -107.88473318309848},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ApcaContrast(Hex(c.text), Hex(c.background)), c.lc, 1e-9)
            << std::hex << c.text << " on " << c.background;
    // Too close to tell apart, and the low clip.
    EXPECT_EQ(ApcaContrast(Hex(0x808080), Hex(0x808080)), 0.0);
    EXPECT_EQ(ApcaContrast(Hex(0x7F7F7F), Hex(0x838383)), 0.0);
    EXPECT_EQ(ApcaText(ApcaContrast(Hex(0xFFFFFF), Hex(0x888888))), QStringLiteral("Lc -68.5"));
    EXPECT_EQ(ApcaText(-0.01), QStringLiteral("Lc 0.0"));
}

TEST(Contrast, SummaryNamesTheLevelReached)
{
    EXPECT_EQ(ContrastSummary(Hex(0x777777), clWhite), QStringLiteral("WCAG 4.48:1 (AA large) \u00B7 APCA Lc 71.1"));
    EXPECT_TRUE(ContrastSummary(clBlack, clWhite).startsWith(QStringLiteral("WCAG 21.00:1 (AAA)")));
    EXPECT_TRUE(ContrastSummary(Hex(0xEEEEEE), clWhite).contains(QStringLiteral("(fails AA)")));
}

TEST(Contrast, Ciede2000MatchesTheReferencePairs)
{
    // Pairs of the CIEDE2000 reference data set, chosen for the hue-wrap and the
    // mean-hue branches.
    struct Case {
        Lab lab1, lab2;
        double de;
    };
    const Case cases[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 3.1571, -77.2803}, {50.0, 0.0, -82.7485}, 2.8615},
        {{50.0, 2.8361, -74.0200}, {50.0, 0.0, -82.7485}, 3.4412},
        {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
        {{50.0, 2.4900, -0.0010}, {50.0, -2.4900, 0.0009}, 7.1792},
        {{50.0, 2.4900, -0.0010}, {50.0, -2.4900, 0.0011}, 7.2195},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Ciede2000(c.lab1, c.lab2), c.de, 5e-5);
        EXPECT_NEAR(Ciede2000(c.lab2, c.lab1), c.de, 5e-5);
    }
    const Lab white = ColorToLab(clWhite);
    EXPECT_NEAR(white.l, 100.0, 1e-3);
    EXPECT_NEAR(white.a, 0.0, 1e-3);
    EXPECT_NEAR(white.b, 0.0, 1e-3);
    EXPECT_EQ(Ciede2000(Hex(0x336699), Hex(0x336699)), 0.0);
}

TEST(Contrast, NearestColorFollowsPerceivedDifference)
{
    const std::vector<Rgb> candidates {clBlack, clWhite, Hex(0xFF0000), Hex(0x0000FF)};
    EXPECT_EQ(NearestColorIndex(Hex(0xEE1111), candidates), 2);
    EXPECT_EQ(NearestColorIndex(Hex(0x202020), candidates), 0);
    EXPECT_EQ(NearestColorIndex(Hex(0xF0F0F0), candidates), 1);
    EXPECT_EQ(NearestColorIndex(Hex(0x123456), std::span<const Rgb>()), -1);
}

TEST(Contrast, FixKeepsHueAndReachesTheLevel)
{
    // A mid orange on white: the nearest passing variant is darker, of the same hue.
    const Rgb orange = Hex(0xFF9933);
    const ContrastFix fix = FixContrast(orange, clWhite, kWcagAA);
    ASSERT_TRUE(fix.darker.has_value());
    EXPECT_FALSE(fix.lighter.has_value()); // nothing is lighter than white
    EXPECT_GE(ContrastRatio(*fix.darker, clWhite), kWcagAA);
    EXPECT_NEAR(ColorToHSB(*fix.darker).h, ColorToHSB(orange).h, 1.5);
    // Nearest: one lightness step less would fail.
    const HSL hsl = ColorToHSL(*fix.darker);
    EXPECT_LT(ContrastRatio(HSLToColor(hsl.h, hsl.s, hsl.l + 0.003), clWhite), kWcagAA);
    EXPECT_EQ(NearestPassingColor(orange, clWhite, kWcagAA), fix.darker);

    // On mid grey both sides exist; a colour that passes is its own answer.
    const ContrastFix both = FixContrast(Hex(0x3366CC), Hex(0x777777), kWcagAALarge);
    EXPECT_TRUE(both.lighter.has_value());
    EXPECT_TRUE(both.darker.has_value());
    EXPECT_EQ(NearestPassingColor(clBlack, clWhite, kWcagAA), clBlack);
    // 21:1 is only reached by black on white.
    EXPECT_EQ(NearestPassingColor(Hex(0x336699), clWhite, 21.0), clBlack);
    EXPECT_FALSE(NearestPassingColor(Hex(0x336699), Hex(0x777777), 21.0).has_value());
}
