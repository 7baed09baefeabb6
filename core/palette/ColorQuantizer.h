#pragma once
// Reduction of a picture to a few representative colours: an octree quantiser that merges
// the most recently created node of the deepest level first, and a nearest-colour lookup with
// a 5-6-5 cache. Works on raw 32-bit pixels (0xAARRGGBB words, alpha ignored), so the core
// stays free of any picture library; the picture loader lives in the output layer.

#include "colour/ColorTypes.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The octree. Nodes live in one pool and refer to each other by index, so building a tree for
// millions of pixels never touches the allocator after the first few hundred nodes.
class ColorQuantizer {
public:
    static constexpr int kColorBits = 8; // depth at which nodes are leaves

    explicit ColorQuantizer(int maxColors);

    // Adds one pixel, then merges while there are more leaves than maxColors.
    void AddPixel(int red, int green, int blue);
    // The path of one pixel down the tree; creates missing nodes. Does not merge.
    void InsertPixel(int red, int green, int blue);
    // Folds the most recently created node of the deepest non-empty level into a leaf; false
    // when only the root is left to fold. The root is never folded: a tree that is one leaf
    // takes every later pixel into it, and a picture with colours in all eight octants would
    // come out as one grey when fewer than eight colours are asked for.
    bool MergeDeepestNode();

    int LeafCount() const { return m_leafCount; }
    int MaxColors() const { return m_maxColors; }

    struct LeafColor {
        Rgb color;
        std::uint64_t pixels;
        std::uint64_t redSum, greenSum, blueSum;
    };
    // One colour per leaf, depth first with children in index order: the mean of its pixels
    // (each sum divided by the count, truncating). With more leaves than maxColors (only
    // when merging stopped at the root) the least covered colour is folded into its nearest
    // neighbour until maxColors are left.
    std::vector<LeafColor> CollectLeafColors() const;

private:
    struct Node {
        std::uint64_t redSum = 0, greenSum = 0, blueSum = 0;
        std::uint64_t pixelCount = 0;
        std::array<std::int32_t, 8> children;
        std::int32_t nextReducible = -1;
        bool leaf = false;
    };

    std::int32_t NewNode(int level);
    void FreeNode(std::int32_t index);
    void Collect(std::int32_t index, std::vector<LeafColor>& out) const;

    std::vector<Node> m_nodes;
    std::vector<std::int32_t> m_free;
    std::array<std::int32_t, kColorBits> m_reducible;
    std::int32_t m_root = -1;
    int m_leafCount = 0;
    int m_maxColors;
};

// Nearest palette entry by squared RGB distance, remembered per 5-6-5 cell: the first colour
// looked up in a cell decides the answer for the whole cell (a palette entry owns its own cell
// from the start, the first entry winning).
class NearestColorLookup {
public:
    explicit NearestColorLookup(std::vector<Rgb> palette);

    static int CacheKey(int red, int green, int blue) { return (red >> 3) + (green >> 2) * 32 + (blue >> 3) * 2048; }

    // Index of the nearest entry (the lowest index on a tie); -1 with an empty palette.
    int NearestIndex(int red, int green, int blue)
    {
        const int key = CacheKey(red, green, blue);
        const std::int16_t cached = m_cache[static_cast<std::size_t>(key)];
        if (cached >= 0)
            return cached;
        return Search(key, red, green, blue);
    }
    int Count() const { return static_cast<int>(m_palette.size()); }
    Rgb Color(int index) const { return m_palette[static_cast<std::size_t>(index)]; }

private:
    int Search(int key, int red, int green, int blue);

    std::vector<Rgb> m_palette;
    std::vector<std::int16_t> m_cache;
};

// A view of 32-bit pixels, row by row from the top.
struct PixelRows {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0; // in pixels

    const std::uint32_t* Row(int y) const { return pixels + y * stride; }
};

struct ExtractedColor {
    Rgb color = 0;
    std::uint64_t pixels = 0; // pixels whose nearest extracted colour this is
};

// Called with the fraction done (0..1); returning false cancels the work.
using ProgressCallback = std::function<bool(double done)>;

// The whole extraction: the tree over every pixel, its leaf colours, a second pass counting
// each pixel for its nearest colour, then the colours by count, largest first (equal counts
// keep the tree's order). Nothing when cancelled. maxColors is clamped to 1..256.
std::optional<std::vector<ExtractedColor>> ExtractColors(const PixelRows& picture, int maxColors,
                                                         const ProgressCallback& progress = {});

// "37.50 %", or "< 0.1 %" for a share of 0.1 per cent or less; empty when total is 0.
QString ColorShareCaption(std::uint64_t pixels, std::uint64_t total);
double ColorSharePercent(std::uint64_t pixels, std::uint64_t total);
