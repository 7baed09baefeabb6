/*
 * Saves the current picture to a file, choosing the format from the file name's extension. SWF
 * goes to the page's scene builder, while BMP, JPG and GIF are written from the player's current
 * frame through a QSaveFile that is committed only if encoding succeeded. GIF output is first
 * reduced to at most 256 colours, keeping the picture's exact colours when few enough, otherwise
 * using a median cut over a histogram with optional error diffusion. The GIF89a stream and its LZW
 * data are produced here too. Failures to create, write or commit the file throw ESceneWriteError.
 */
#include "workarea/SaveImage.h"

#include "movie/widget/MoviePlayer.h"
#include "workarea/Page.h"
#include "workarea/Scene.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

// The extensions listed here are the ones SaveImageKindOf recognises.
QStringList SaveImageNameFilters()
{
    return {QStringLiteral("SWF (*.swf)"), QStringLiteral("BMP (*.bmp)"), QStringLiteral("JPG (*.jpg)"),
        QStringLiteral("GIF (*.gif)")};
}

void ConfigureSaveImageDialog(QFileDialog& dialog)
{
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(SaveImageNameFilters());
    dialog.setDefaultSuffix(QString::fromLatin1(kSaveImageDefaultSuffix));
    // Passing false keeps the overwrite confirmation, so the dialog asks before replacing an
    // existing file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
}

SaveImageKind SaveImageKindOf(const QString& fileName)
{
    // Only the last path component is examined, so a dot in a directory name such as "a.b/picture"
    // yields no extension.
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return sikNone;
    // The comparison ignores case: "Shot.Jpg" gives "JPG" and sikJpg, while "photo.jpeg" gives
    // sikNone.
    const QString ext = name.mid(dot + 1).toUpper();
    if (ext == QLatin1String("SWF"))
        return sikSwf;
    if (ext == QLatin1String("BMP"))
        return sikBmp;
    if (ext == QLatin1String("JPG"))
        return sikJpg;
    if (ext == QLatin1String("GIF"))
        return sikGif;
    return sikNone;
}

SaveImageKind SaveImage(
    Page& page, MoviePlayer& player, const QString& fileName, ArtisticWheel* transfer, Palette* matching)
{
    // An unrecognised extension writes nothing, and the returned sikNone lets the caller tell that
    // nothing was saved.
    const SaveImageKind kind = SaveImageKindOf(fileName);
    switch (kind) {
    case sikNone: break;
    case sikSwf: page.BuildScene(&player, kSaveImageSceneSize, fileName, transfer, matching); break;
    case sikBmp:
    case sikJpg:
    // All three raster kinds save the player's current frame image.
    case sikGif: SavePictureFile(player.FrameImage(), fileName, kind); break;
    }
    return kind;
}

namespace {

// Files and viewers expect an opaque picture; whatever shows through is composed on black
// (the player paints its own background, so its pictures have none).
QImage Opaque(const QImage& picture)
{
    return picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace

bool WriteBmp(const QImage& picture, QIODevice& device)
{
    QImageWriter writer(&device, "bmp");
    // The picture is flattened first, then stored as three bytes per pixel with no alpha channel.
    return writer.write(Opaque(picture).convertToFormat(QImage::Format_RGB888));
}

bool WriteJpeg(const QImage& picture, QIODevice& device, int quality)
{
    QImageWriter writer(&device, "jpeg");
    writer.setQuality(quality);
    return writer.write(Opaque(picture));
}

bool WriteGif(const QImage& picture, QIODevice& device)
{
    // The picture is reduced to at most 256 dithered colours and encoded. An empty result, which
    // EncodeGif gives for unsuitable images, counts as failure.
    const QByteArray bytes = EncodeGif(QuantizeImage(picture, 256, true));
    // A short write also counts as failure.
    return !bytes.isEmpty() && device.write(bytes) == bytes.size();
}

void SavePictureFile(const QImage& pictureValue, const QString& fileName, SaveImageKind kind)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves an existing file unchanged.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw ESceneWriteError(QStringLiteral("Cannot create %1: %2").arg(fileName, file.errorString()));
    bool written = false;
    switch (kind) {
    case sikBmp: written = WriteBmp(pictureValue, file); break;
    case sikJpg: written = WriteJpeg(pictureValue, file); break;
    case sikGif: written = WriteGif(pictureValue, file); break;
    // For sikNone and sikSwf, written stays false, so calling this with those kinds cancels and
    // throws.
    case sikNone:
    case sikSwf: break;
    }
    if (!written) {
        // Discards the temporary file so nothing replaces the target.
        file.cancelWriting();
        throw ESceneWriteError(QStringLiteral("Cannot write the picture to %1").arg(fileName));
    }
    if (!file.commit())
        throw ESceneWriteError(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
}

// ---- Colour reduction ----

namespace {

struct RgbTriple {
    int r = 0, g = 0, b = 0;
};

// Histogram cells of 5 bits per channel: what the median cut splits.
constexpr int kCellBits = 5;
// Gives 32 levels per channel and 32768 cells in all.
constexpr int kCellLevels = 1 << kCellBits;
int CellOf(int r, int g, int b)
{
    // Keeps the top 5 bits of each channel: red in bits 10–14, green in 5–9, blue in 0–4. For
    // example, (255, 128, 0) gives (31<<10)|(16<<5)|0 = 32256.
    return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
}

// Summing the exact values lets each palette entry be the mean of the real pixels rather than a
// cell's centre.
struct Cell {
    std::uint64_t count = 0;
    std::uint64_t r = 0, g = 0, b = 0; // sums of the exact channel values
};

struct Box {
    std::vector<int> cells; // non-empty cells inside
    std::uint64_t count = 0;
    // The ranges are inclusive, for example lo 3 and hi 3 for a single level.
    std::array<int, 3> lo {}, hi {}; // channel ranges in cell units
    // On ties the earlier axis wins, in the order red, green, blue.
    int LongestAxis() const
    {
        int axis = 0;
        for (int a = 1; a < 3; ++a) {
            if (hi[a] - lo[a] > hi[axis] - lo[axis])
                axis = a;
        }
        return axis;
    }
    int Side(int axis) const { return hi[axis] - lo[axis]; }
};

// Axis 0 is red, 1 is green and 2 is blue, undoing the shifts in CellOf.
int CellChannel(int cell, int axis)
{
    return (cell >> (10 - 5 * axis)) & (kCellLevels - 1);
}

// Recomputes the pixel count and the bounds from the box's cells after a split. A box with no
// cells ends with lo 32 and hi -1.
void Shrink(Box& box, const std::vector<Cell>& cells)
{
    box.count = 0;
    box.lo = {kCellLevels, kCellLevels, kCellLevels};
    box.hi = {-1, -1, -1};
    for (const int c : box.cells) {
        box.count += cells[c].count;
        for (int a = 0; a < 3; ++a) {
            box.lo[a] = std::min(box.lo[a], CellChannel(c, a));
            box.hi[a] = std::max(box.hi[a], CellChannel(c, a));
        }
    }
}

// Returns at most maxColors entries, and fewer when there are fewer non-empty cells to split.
std::vector<RgbTriple> MedianCut(const std::vector<Cell>& cells, int maxColors)
{
    std::vector<Box> boxes(1);
    for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
        if (cells[c].count)
            boxes[0].cells.push_back(c);
    }
    Shrink(boxes[0], cells);
    while (static_cast<int>(boxes.size()) < maxColors) {
        // The box with the most pixels over the widest range gives the largest errors.
        int pick = -1;
        double best = 0;
        for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
            const Box& box = boxes[i];
            // A box holding a single cell cannot be split further.
            if (box.cells.size() < 2)
                continue;
            // The +1 lets boxes that are flat on their longest axis still compete. For example,
            // 1000 pixels with side 3 score 4000 and beat 3000 pixels with side 0, which score
            // 3000.
            const double score = static_cast<double>(box.count) * (box.Side(box.LongestAxis()) + 1);
            if (score > best) {
                best = score;
                pick = i;
            }
        }
        // No box can be split, so the palette stays smaller than maxColors.
        if (pick < 0)
            break;
        Box& box = boxes[pick];
        const int axis = box.LongestAxis();
        std::sort(box.cells.begin(), box.cells.end(),
            [axis](int a, int b) { return CellChannel(a, axis) < CellChannel(b, axis); });
        // Split where half of the box's pixels lie on either side, keeping both halves
        // non-empty.
        std::uint64_t running = 0;
        // Since split starts at 1 and the loop stops before the last cell, both halves keep at
        // least one cell. For counts 1, 1 and 10 (total 12), running reaches 1 and then 2, never
        // 6, so split is 2 and upper holds only the cell of 10.
        std::size_t split = 1;
        for (std::size_t i = 0; i + 1 < box.cells.size(); ++i) {
            running += cells[box.cells[i]].count;
            split = i + 1;
            if (running * 2 >= box.count)
                break;
        }
        Box upper;
        upper.cells.assign(box.cells.begin() + static_cast<std::ptrdiff_t>(split), box.cells.end());
        box.cells.resize(split);
        Shrink(box, cells);
        Shrink(upper, cells);
        boxes.push_back(std::move(upper));
    }
    std::vector<RgbTriple> palette;
    palette.reserve(boxes.size());
    for (const Box& box : boxes) {
        std::uint64_t n = 0, r = 0, g = 0, b = 0;
        for (const int c : box.cells) {
            n += cells[c].count;
            r += cells[c].r;
            g += cells[c].g;
            b += cells[c].b;
        }
        // The rounded mean is (r + n/2) / n. For example, a sum of 5 over 2 pixels gives 3.
        if (n)
            palette.push_back({static_cast<int>((r + n / 2) / n), static_cast<int>((g + n / 2) / n),
                static_cast<int>((b + n / 2) / n)});
    }
    return palette;
}

// Nearest palette entry, remembered per cell of 6 bits per channel (the diffused values
// are spread over the whole cube, so a full table would mostly go unused).
class Nearest {
public:
    // The cache has 2^18 entries, one per 6-bit-per-channel bucket, and -1 marks a bucket not yet
    // searched.
    explicit Nearest(const std::vector<RgbTriple>& palette)
        : m_palette(palette)
        , m_cache(1 << 18, -1)
    {
    }
    int operator()(int r, int g, int b)
    {
        const int key = ((r >> 2) << 12) | ((g >> 2) << 6) | (b >> 2);
        std::int16_t& slot = m_cache[key];
        if (slot < 0)
            slot = static_cast<std::int16_t>(Search((r & ~3) + 2, (g & ~3) + 2, (b & ~3) + 2));
        return slot;
    }

private:
    int Search(int r, int g, int b) const
    {
        int best = 0;
        int bestDistance = std::numeric_limits<int>::max();
        for (int i = 0; i < static_cast<int>(m_palette.size()); ++i) {
            const int dr = r - m_palette[i].r, dg = g - m_palette[i].g, db = b - m_palette[i].b;
            // Green counts most and blue least, roughly as the eye weighs them.
            const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            // The strict comparison keeps the earliest entry on ties.
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return best;
    }
    // Holds only a reference, so the palette must outlive this object.
    const std::vector<RgbTriple>& m_palette;
    std::vector<std::int16_t> m_cache;
};

QVector<QRgb> ColorTable(const std::vector<RgbTriple>& palette)
{
    QVector<QRgb> table;
    table.reserve(static_cast<qsizetype>(palette.size()));
    for (const RgbTriple& c : palette)
        table.push_back(qRgb(c.r, c.g, c.b));
    return table;
}

} // namespace

QImage QuantizeImage(const QImage& picture, int maxColors, bool dither)
{
    // Out-of-range requests are clamped, so 1 becomes 2 and 1000 becomes 256.
    maxColors = std::clamp(maxColors, 2, 256);
    const QImage source = Opaque(picture);
    const int w = source.width(), h = source.height();
    QImage out(w, h, QImage::Format_Indexed8);
    // A null source, or an output image that could not be allocated, gives a null image.
    if (source.isNull() || out.isNull())
        return {};

    // Few enough colours: keep them exactly.
    QHash<QRgb, int> exact;
    // Scanning stops as soon as more than maxColors distinct colours are seen; the row condition
    // ends the outer loop too.
    for (int y = 0; y < h && exact.size() <= maxColors; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // Forcing alpha to 0xFF makes equal colours produce one key.
            const QRgb c = line[x] | 0xFF000000u;
            if (!exact.contains(c)) {
                // Indices follow the order of first appearance, so they run from 0 without gaps
                // and fit the colour table.
                const int index = static_cast<int>(exact.size());
                exact.insert(c, index);
                if (exact.size() > maxColors)
                    break;
            }
        }
    }
    // The exact path needs no dithering, because every pixel maps to its own colour.
    if (exact.size() <= maxColors) {
        QVector<QRgb> table(exact.size());
        for (auto it = exact.cbegin(); it != exact.cend(); ++it)
            table[it.value()] = it.key();
        out.setColorTable(table);
        for (int y = 0; y < h; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            uchar* dest = out.scanLine(y);
            for (int x = 0; x < w; ++x)
                dest[x] = static_cast<uchar>(exact.value(line[x] | 0xFF000000u));
        }
        return out;
    }

    std::vector<Cell> cells(kCellLevels * kCellLevels * kCellLevels);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            Cell& cell = cells[CellOf(r, g, b)];
            ++cell.count;
            cell.r += r;
            cell.g += g;
            cell.b += b;
        }
    }
    const std::vector<RgbTriple> palette = MedianCut(cells, maxColors);
    out.setColorTable(ColorTable(palette));
    Nearest nearest(palette);

    // Errors in sixteenths, for this row and the next, with a spare column at each end.
    std::vector<std::array<int, 3>> here(w + 2), below(w + 2);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        uchar* dest = out.scanLine(y);
        // After the swap, below holds the row just finished, so it must be cleared before new
        // errors accumulate.
        std::fill(below.begin(), below.end(), std::array<int, 3> {});
        for (int x = 0; x < w; ++x) {
            std::array<int, 3> want = {qRed(line[x]), qGreen(line[x]), qBlue(line[x])};
            if (dither) {
                for (int a = 0; a < 3; ++a) {
                    // Round the sixteenths to nearest, symmetrically about zero.
                    const int e = here[x + 1][a];
                    // For example, e = 24 adds (24+8)/16 = 2, e = -24 adds -2, and e = 7 adds 0.
                    want[a] = std::clamp(want[a] + (e >= 0 ? (e + 8) / 16 : -((-e + 8) / 16)), 0, 255);
                }
            }
            const int index = nearest(want[0], want[1], want[2]);
            dest[x] = static_cast<uchar>(index);
            if (!dither)
                continue;
            const RgbTriple& got = palette[index];
            const std::array<int, 3> error = {want[0] - got.r, want[1] - got.g, want[2] - got.b};
            for (int a = 0; a < 3; ++a) {
                // These are the Floyd–Steinberg weights: 7/16 to the right, then 3/16, 5/16 and
                // 1/16 to the row below. Column x is stored at x+1, so the spare columns absorb
                // errors that fall past either edge.
                here[x + 2][a] += error[a] * 7;
                below[x][a] += error[a] * 3;
                below[x + 1][a] += error[a] * 5;
                below[x + 2][a] += error[a] * 1;
            }
        }
        // Errors gathered for the next row become that row's incoming errors.
        std::swap(here, below);
    }
    return out;
}

// ---- GIF ----

namespace {

// Codes go out least significant bit first, packed into bytes.
class BitPacker {
public:
    void Put(int code, int bits)
    {
        // Pending bits stay below 8 between calls, so a code of up to 12 bits fits in the 32-bit
        // accumulator.
        m_accumulator |= static_cast<std::uint32_t>(code) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            m_bytes.push_back(static_cast<char>(m_accumulator & 0xFF));
            m_accumulator >>= 8;
            m_count -= 8;
        }
    }
    QByteArray Finish()
    {
        // The last partial byte is padded with zero bits.
        if (m_count > 0)
            m_bytes.push_back(static_cast<char>(m_accumulator & 0xFF));
        m_accumulator = 0;
        m_count = 0;
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    std::uint32_t m_accumulator = 0;
    int m_count = 0;
};

constexpr int kMaxCodes = 4096; // 12-bit codes

// GIF's LZW: a clear code first, codes one bit wider than the pixels, growing by a bit
// whenever the next free code no longer fits, and a clear code when all 4096 are taken.
// The reader adds each table entry one code later than we do, so the width grows once
// our next free code exceeds what the current width can hold.
QByteArray LzwCompress(const uchar* pixels, qsizetype count, int minCodeSize)
{
    // The clear and end codes come right after the pixel values, so new entries start at endCode +
    // 1.
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    // Table of strings: child[code * 256 + pixel] is the code of string(code) + pixel.
    std::vector<std::uint16_t> child(static_cast<std::size_t>(kMaxCodes) * 256, 0);
    int codeSize = minCodeSize + 1;
    int nextCode = endCode + 1;
    BitPacker out;
    out.Put(clearCode, codeSize);

    auto emit = [&](int code) {
        out.Put(code, codeSize);
        ++nextCode;
        // With minCodeSize 8, codeSize starts at 9. When nextCode reaches 513, which is more than
        // 512, the width becomes 10.
        if (nextCode > (1 << codeSize) && codeSize < 12)
            ++codeSize;
    };

    // pixels[0] is read unconditionally, so count must be at least 1.
    int prefix = pixels[0];
    for (qsizetype i = 1; i < count; ++i) {
        const int pixel = pixels[i];
        std::uint16_t& slot = child[static_cast<std::size_t>(prefix) * 256 + pixel];
        if (slot) {
            prefix = slot;
            continue;
        }
        slot = static_cast<std::uint16_t>(nextCode);
        emit(prefix);
        // When the table is full, a clear code goes out at the current width and both the table
        // and the width start over.
        if (nextCode == kMaxCodes) {
            out.Put(clearCode, codeSize);
            std::fill(child.begin(), child.end(), 0);
            codeSize = minCodeSize + 1;
            nextCode = endCode + 1;
        }
        prefix = pixel;
    }
    // The reader adds an entry for the last code too, which may widen the end code.
    emit(prefix);
    out.Put(endCode, codeSize);
    return out.Finish();
}

void PutWord(QByteArray& bytes, int value)
{
    bytes.push_back(static_cast<char>(value & 0xFF));
    bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
}

} // namespace

QByteArray EncodeGif(const QImage& indexed)
{
    // Unsuitable images give an empty array rather than a partial stream.
    if (indexed.format() != QImage::Format_Indexed8 || indexed.isNull() || indexed.width() > 0xFFFF
        || indexed.height() > 0xFFFF)
        return {};
    const QVector<QRgb> table = indexed.colorTable();
    if (table.isEmpty() || table.size() > 256)
        return {};
    int bits = 1;
    // bits is the smallest width with 2^bits at least the table size, at minimum 1. For example, 5
    // colours give 3 bits and a table padded to 8 entries.
    while ((1 << bits) < table.size())
        ++bits;
    const int w = indexed.width(), h = indexed.height();

    QByteArray gif("GIF89a");
    PutWord(gif, w);
    PutWord(gif, h);
    // A global colour table of 2^bits entries, colour resolution as deep as the table.
    gif.push_back(static_cast<char>(0x80 | ((bits - 1) << 4) | (bits - 1)));
    gif.push_back('\0'); // background colour index
    gif.push_back('\0'); // square pixels
    for (int i = 0; i < (1 << bits); ++i) {
        // Padding entries are written as black.
        const QRgb c = i < table.size() ? table[i] : 0;
        gif.push_back(static_cast<char>(qRed(c)));
        gif.push_back(static_cast<char>(qGreen(c)));
        gif.push_back(static_cast<char>(qBlue(c)));
    }
    // One image covering the screen, not interlaced, no local table.
    gif.push_back(',');
    PutWord(gif, 0);
    PutWord(gif, 0);
    PutWord(gif, w);
    PutWord(gif, h);
    gif.push_back('\0');

    std::vector<uchar> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const uchar* line = indexed.constScanLine(y);
        for (int x = 0; x < w; ++x)
            pixels[static_cast<std::size_t>(y) * w + x] = line[x] < table.size() ? line[x] : 0;
    }
    // GIF requires a minimum code size of at least 2, so a two-colour image still uses 2.
    const int minCodeSize = std::max(2, bits);
    gif.push_back(static_cast<char>(minCodeSize));
    const QByteArray data = LzwCompress(pixels.data(), static_cast<qsizetype>(pixels.size()), minCodeSize);
    // Data goes out in sub-blocks of at most 255 bytes, each preceded by its length.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const qsizetype n = std::min<qsizetype>(255, data.size() - at);
        gif.push_back(static_cast<char>(n));
        gif.append(data.constData() + at, n);
    }
    // A zero-length block ends the image data, and ';' ends the file.
    gif.push_back('\0');
    gif.push_back(';');
    return gif;
}
