#include "palette/ColorQuantizer.h"

#include <algorithm>

namespace {

Rgb MeanColor(std::uint64_t red, std::uint64_t green, std::uint64_t blue, std::uint64_t n)
{
    return RGB(static_cast<int>(red / n), static_cast<int>(green / n), static_cast<int>(blue / n));
}

} // namespace

ColorQuantizer::ColorQuantizer(int maxColors) : m_maxColors(std::max(1, maxColors))
{
    m_reducible.fill(-1);
    m_nodes.reserve(1024);
}

std::int32_t ColorQuantizer::NewNode(int level)
{
    std::int32_t index;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
        m_nodes[static_cast<std::size_t>(index)] = Node();
    } else {
        index = static_cast<std::int32_t>(m_nodes.size());
        m_nodes.emplace_back();
    }
    Node& node = m_nodes[static_cast<std::size_t>(index)];
    node.children.fill(-1);
    if (level == kColorBits) {
        node.leaf = true;
        ++m_leafCount;
    } else {
        node.nextReducible = m_reducible[static_cast<std::size_t>(level)];
        m_reducible[static_cast<std::size_t>(level)] = index;
    }
    return index;
}

void ColorQuantizer::FreeNode(std::int32_t index)
{
    m_free.push_back(index);
}

void ColorQuantizer::InsertPixel(int red, int green, int blue)
{
    if (m_root < 0)
        m_root = NewNode(0);
    std::int32_t index = m_root;
    int level = 0;
    while (!m_nodes[static_cast<std::size_t>(index)].leaf) {
        const int shift = 7 - level;
        const int child = (((red >> shift) & 1) << 2) | (((green >> shift) & 1) << 1) | ((blue >> shift) & 1);
        std::int32_t next = m_nodes[static_cast<std::size_t>(index)].children[static_cast<std::size_t>(child)];
        if (next < 0) {
            // NewNode may grow the pool: look the parent up again afterwards.
            next = NewNode(level + 1);
            m_nodes[static_cast<std::size_t>(index)].children[static_cast<std::size_t>(child)] = next;
        }
        index = next;
        ++level;
    }
    Node& leaf = m_nodes[static_cast<std::size_t>(index)];
    ++leaf.pixelCount;
    leaf.redSum += static_cast<std::uint64_t>(red);
    leaf.greenSum += static_cast<std::uint64_t>(green);
    leaf.blueSum += static_cast<std::uint64_t>(blue);
}

void ColorQuantizer::AddPixel(int red, int green, int blue)
{
    InsertPixel(red, green, blue);
    while (m_leafCount > m_maxColors && MergeDeepestNode()) {
    }
}

bool ColorQuantizer::MergeDeepestNode()
{
    int level = kColorBits - 1;
    while (level > 0 && m_reducible[static_cast<std::size_t>(level)] < 0)
        --level;
    const std::int32_t index = m_reducible[static_cast<std::size_t>(level)];
    if (index < 0 || level == 0)
        return false;
    Node& node = m_nodes[static_cast<std::size_t>(index)];
    m_reducible[static_cast<std::size_t>(level)] = node.nextReducible;
    node.nextReducible = -1;
    int children = 0;
    for (std::int32_t& child : node.children) {
        if (child < 0)
            continue;
        const Node& c = m_nodes[static_cast<std::size_t>(child)];
        node.pixelCount += c.pixelCount;
        node.redSum += c.redSum;
        node.greenSum += c.greenSum;
        node.blueSum += c.blueSum;
        FreeNode(child);
        child = -1;
        ++children;
    }
    node.leaf = true;
    m_leafCount -= children - 1;
    return true;
}

void ColorQuantizer::Collect(std::int32_t index, std::vector<LeafColor>& out) const
{
    const Node& node = m_nodes[static_cast<std::size_t>(index)];
    if (node.leaf) {
        const std::uint64_t n = node.pixelCount;
        if (n == 0)
            return;
        out.push_back({MeanColor(node.redSum, node.greenSum, node.blueSum, n), n, node.redSum, node.greenSum,
                       node.blueSum});
        return;
    }
    for (const std::int32_t child : node.children)
        if (child >= 0)
            Collect(child, out);
}

std::vector<ColorQuantizer::LeafColor> ColorQuantizer::CollectLeafColors() const
{
    std::vector<LeafColor> out;
    if (m_root >= 0)
        Collect(m_root, out);
    while (out.size() > static_cast<std::size_t>(m_maxColors) && out.size() > 1) {
        std::size_t smallest = 0;
        for (std::size_t i = 1; i < out.size(); ++i)
            if (out[i].pixels < out[smallest].pixels)
                smallest = i;
        const Rgb c = out[smallest].color;
        std::size_t nearest = smallest == 0 ? 1 : 0;
        int best = -1;
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (i == smallest)
                continue;
            const int dr = GetRValue(out[i].color) - GetRValue(c), dg = GetGValue(out[i].color) - GetGValue(c),
                      db = GetBValue(out[i].color) - GetBValue(c);
            const int d = dr * dr + dg * dg + db * db;
            if (best < 0 || d < best) {
                best = d;
                nearest = i;
            }
        }
        LeafColor& into = out[nearest];
        into.pixels += out[smallest].pixels;
        into.redSum += out[smallest].redSum;
        into.greenSum += out[smallest].greenSum;
        into.blueSum += out[smallest].blueSum;
        into.color = MeanColor(into.redSum, into.greenSum, into.blueSum, into.pixels);
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(smallest));
    }
    return out;
}

// ---------------------------------------------------------------------------------------------

NearestColorLookup::NearestColorLookup(std::vector<Rgb> palette)
    : m_palette(std::move(palette)), m_cache(65536, static_cast<std::int16_t>(-1))
{
    if (m_palette.size() > 256)
        m_palette.resize(256);
    for (std::size_t i = 0; i < m_palette.size(); ++i) {
        const Rgb c = m_palette[i];
        std::int16_t& cell = m_cache[static_cast<std::size_t>(CacheKey(GetRValue(c), GetGValue(c), GetBValue(c)))];
        if (cell < 0)
            cell = static_cast<std::int16_t>(i);
    }
}

int NearestColorLookup::Search(int key, int red, int green, int blue)
{
    int best = -1;
    int bestDistance = 196608;
    for (std::size_t i = 0; i < m_palette.size(); ++i) {
        const Rgb c = m_palette[i];
        const int dr = GetRValue(c) - red, dg = GetGValue(c) - green, db = GetBValue(c) - blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    // The bound lies above the largest possible distance, so any entry beats it.
    if (best >= 0)
        m_cache[static_cast<std::size_t>(key)] = static_cast<std::int16_t>(best);
    return best;
}

// ---------------------------------------------------------------------------------------------

std::optional<std::vector<ExtractedColor>> ExtractColors(const PixelRows& picture, int maxColors,
                                                         const ProgressCallback& progress)
{
    maxColors = std::clamp(maxColors, 1, 256);
    const int rows = std::max(0, picture.height);
    const int width = std::max(0, picture.width);
    // The tree pass costs about three times the counting pass.
    constexpr double kTreeShare = 0.75;

    ColorQuantizer tree(maxColors);
    for (int y = 0; y < rows; ++y) {
        const std::uint32_t* row = picture.Row(y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            tree.AddPixel(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                          static_cast<int>(p & 0xFF));
        }
        if (progress && (y & 15) == 15 && !progress(kTreeShare * (y + 1) / rows))
            return std::nullopt;
    }
    const std::vector<ColorQuantizer::LeafColor> leaves = tree.CollectLeafColors();

    std::vector<Rgb> colors;
    colors.reserve(leaves.size());
    for (const auto& leaf : leaves)
        colors.push_back(leaf.color);
    NearestColorLookup lookup(colors);
    std::vector<std::uint64_t> counts(colors.size(), 0);
    if (!colors.empty()) {
        for (int y = 0; y < rows; ++y) {
            const std::uint32_t* row = picture.Row(y);
            for (int x = 0; x < width; ++x) {
                const std::uint32_t p = row[x];
                ++counts[static_cast<std::size_t>(lookup.NearestIndex(
                    static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)))];
            }
            if (progress && (y & 15) == 15 && !progress(kTreeShare + (1 - kTreeShare) * (y + 1) / rows))
                return std::nullopt;
        }
    }

    std::vector<ExtractedColor> result;
    result.reserve(colors.size());
    for (std::size_t i = 0; i < colors.size(); ++i)
        result.push_back({colors[i], counts[i]});
    std::stable_sort(result.begin(), result.end(),
                     [](const ExtractedColor& a, const ExtractedColor& b) { return a.pixels > b.pixels; });
    if (progress && !progress(1.0))
        return std::nullopt;
    return result;
}

double ColorSharePercent(std::uint64_t pixels, std::uint64_t total)
{
    return total == 0 ? 0.0 : static_cast<double>(pixels) * 100.0 / static_cast<double>(total);
}

QString ColorShareCaption(std::uint64_t pixels, std::uint64_t total)
{
    if (total == 0)
        return QString();
    const double share = ColorSharePercent(pixels, total);
    if (share <= 0.1)
        return QStringLiteral("< 0.1 %");
    return QString::asprintf("%.2f %s", share, "%");
}
