#include "palette/ColorQuantizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

std::uint32_t Px(int r, int g, int b)
{
    return 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
           static_cast<std::uint32_t>(b);
}

PixelRows Rows(const std::vector<std::uint32_t>& pixels, int width)
{
    return {pixels.data(), width, static_cast<int>(pixels.size()) / width, width};
}

std::vector<ExtractedColor> Extract(const std::vector<std::uint32_t>& pixels, int width, int maxColors)
{
    const auto result = ExtractColors(Rows(pixels, width), maxColors);
    EXPECT_TRUE(result.has_value());
    return result.value_or(std::vector<ExtractedColor>());
}

TEST(ExtractColors, FewerColoursThanTheMaximumComeBackExactlyWithTheirCounts)
{
    // 5 red, 3 of a dark teal, 1 white (and the teal again): 3 colours, maximum 4.
    std::vector<std::uint32_t> px;
    for (int i = 0; i < 5; ++i)
        px.push_back(Px(255, 0, 0));
    for (int i = 0; i < 3; ++i)
        px.push_back(Px(17, 99, 101));
    px.push_back(Px(255, 255, 255));
    const auto colors = Extract(px, 3, 4);
    ASSERT_EQ(colors.size(), 3u);
    EXPECT_EQ(colors[0].color, RGB(255, 0, 0));
    EXPECT_EQ(colors[0].pixels, 5u);
    EXPECT_EQ(colors[1].color, RGB(17, 99, 101));
    EXPECT_EQ(colors[1].pixels, 3u);
    EXPECT_EQ(colors[2].color, RGB(255, 255, 255));
    EXPECT_EQ(colors[2].pixels, 1u);
}

TEST(ExtractColors, OneColourPictureIsOneColourOfAllPixels)
{
    const std::vector<std::uint32_t> px(12 * 7, Px(10, 200, 30));
    const auto colors = Extract(px, 12, 8);
    ASSERT_EQ(colors.size(), 1u);
    EXPECT_EQ(colors[0].color, RGB(10, 200, 30));
    EXPECT_EQ(ColorShareCaption(colors[0].pixels, 84), QStringLiteral("100.00 %"));
}

TEST(ExtractColors, MergesTheNewestNodeOfTheDeepestLevelAndTheFirstLookupOwnsItsCell)
{
    // A and B share a level-7 node, C and D another one made later. With room for three
    // colours the fourth leaf folds the later node (C+D); folding the older one would keep C
    // and D apart. B then falls into A's 5-6-5 cell, which A owns from the start: every B
    // pixel counts for A and B's own share is 0.
    const std::vector<std::uint32_t> px = {Px(0, 0, 0), Px(1, 0, 0), Px(128, 128, 128), Px(129, 128, 128)};
    const auto colors = Extract(px, 4, 3);
    ASSERT_EQ(colors.size(), 3u);
    EXPECT_EQ(colors[0].color, RGB(0, 0, 0));
    EXPECT_EQ(colors[0].pixels, 2u);
    EXPECT_EQ(colors[1].color, RGB(128, 128, 128)); // (128 + 129) / 2, truncated
    EXPECT_EQ(colors[1].pixels, 2u);
    EXPECT_EQ(colors[2].color, RGB(1, 0, 0));
    EXPECT_EQ(colors[2].pixels, 0u);
}

TEST(ExtractColors, NeverKeepsMoreLeavesThanTheMaximum)
{
    // A smooth 64 x 64 field of many colours, reduced to each slider value in turn.
    std::vector<std::uint32_t> px;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            px.push_back(Px(x * 4, y * 4, (x * y) & 0xFF));
    for (int maxColors : {4, 8, 16, 64}) {
        ColorQuantizer tree(maxColors);
        for (std::uint32_t p : px) {
            tree.AddPixel((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            // Below eight the root's eight children may stand side by side until the end.
            ASSERT_LE(tree.LeafCount(), std::max(maxColors, 8));
        }
        const auto colors = Extract(px, 64, maxColors);
        EXPECT_LE(colors.size(), static_cast<std::size_t>(maxColors));
        EXPECT_GE(colors.size(), 2u) << maxColors;
        std::uint64_t total = 0;
        for (std::size_t i = 0; i < colors.size(); ++i) {
            total += colors[i].pixels;
            if (i > 0) {
                EXPECT_GE(colors[i - 1].pixels, colors[i].pixels);
            }
        }
        EXPECT_EQ(total, px.size());
    }
}

TEST(ExtractColors, FourColoursOfAPictureWithAColourInEveryOctantAreFourNotOne)
{
    // Folding the root would leave one leaf that swallows the whole picture.
    std::vector<std::uint32_t> px;
    for (int i = 0; i < 8; ++i)
        px.push_back(Px(i & 4 ? 255 : 0, i & 2 ? 255 : 0, i & 1 ? 255 : 0));
    for (int maxColors : {4, 5, 7}) {
        const auto colors = Extract(px, 8, maxColors);
        ASSERT_EQ(colors.size(), static_cast<std::size_t>(maxColors));
        std::uint64_t total = 0;
        for (const auto& c : colors)
            total += c.pixels;
        EXPECT_EQ(total, 8u);
    }
    EXPECT_EQ(Extract(px, 8, 8).size(), 8u);
}

TEST(ExtractColors, SumsOfMoreThanSixteenMillionWhitePixelsDoNotWrap)
{
    // 4200 x 4200 white pixels: 32-bit sums would pass 2^32 and give a dark "white".
    const std::vector<std::uint32_t> row(4200, Px(255, 255, 255));
    const PixelRows picture {row.data(), 4200, 4200, 0};
    const auto colors = ExtractColors(picture, 8);
    ASSERT_TRUE(colors.has_value());
    ASSERT_EQ(colors->size(), 1u);
    EXPECT_EQ(colors->front().color, RGB(255, 255, 255));
    EXPECT_EQ(colors->front().pixels, 4200ull * 4200ull);
}

TEST(ExtractColors, StopsWhenTheProgressCallbackSaysSo)
{
    const std::vector<std::uint32_t> row(100, Px(1, 2, 3));
    const PixelRows picture {row.data(), 100, 1000, 0};
    int calls = 0;
    const auto result = ExtractColors(picture, 8, [&](double done) {
        EXPECT_GE(done, 0.0);
        EXPECT_LE(done, 1.0);
        return ++calls < 3;
    });
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(calls, 3);
    // An empty picture has no colours, and that is no failure.
    const auto empty = ExtractColors(PixelRows {}, 8);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

TEST(NearestColorLookup, LowestIndexWinsATieAndTheCacheRemembersTheFirstAnswer)
{
    NearestColorLookup lookup({RGB(0, 0, 0), RGB(100, 100, 100), RGB(200, 0, 0), RGB(0, 0, 0)});
    EXPECT_EQ(lookup.NearestIndex(50, 50, 50), 0); // equally far from 0 and 1
    EXPECT_EQ(lookup.NearestIndex(190, 10, 10), 2);
    EXPECT_EQ(lookup.NearestIndex(0, 0, 0), 0); // entry 3 never owns its cell
    // (100,100,100) owns its cell: a neighbour in the same cell answers 1 without a search.
    EXPECT_EQ(lookup.NearestIndex(103, 101, 102), 1);
    // The first colour looked up in a fresh cell decides for it: red 16..23 straddles the
    // half-way point 20 between the two entries.
    NearestColorLookup halves({RGB(0, 0, 0), RGB(40, 0, 0)});
    EXPECT_EQ(halves.NearestIndex(17, 0, 0), 0);
    EXPECT_EQ(halves.NearestIndex(23, 0, 0), 0);
    NearestColorLookup otherFirst({RGB(0, 0, 0), RGB(40, 0, 0)});
    EXPECT_EQ(otherFirst.NearestIndex(23, 0, 0), 1);
    EXPECT_EQ(otherFirst.NearestIndex(17, 0, 0), 1);
    EXPECT_EQ(NearestColorLookup({}).NearestIndex(1, 2, 3), -1);
}

TEST(ColorShareCaption, PercentWithTwoDecimalsOrBelowOneTenth)
{
    const struct {
        std::uint64_t pixels, total;
        const char* caption;
    } cases[] = {
        {1, 10000, "< 0.1 %"}, {10, 10000, "< 0.1 %"}, {11, 10000, "0.11 %"}, {3, 8, "37.50 %"},
        {1, 1, "100.00 %"},    {0, 5, "< 0.1 %"},      {0, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorShareCaption(c.pixels, c.total), QString::fromLatin1(c.caption)) << c.pixels << "/" << c.total;
}

} // namespace
