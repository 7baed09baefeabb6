/*
 * Draws a palette as a grid of outlined colour boxes with optional centred value labels, and turns
 * that grid into a raster image, an SVG document or encoded picture-file bytes. SwatchImageExtent
 * gives the grid size; DrawSwatchImage paints it and RenderSwatchImage wraps it in an image;
 * SwatchImageSvg repeats the same geometry as vector markup. For GIF, EncodeGif builds a colour
 * table of at most 256 entries, quantizing and dithering only when it must, and writes the file
 * through giflib into memory. SwatchImageFileBytes chooses the encoder for each GraphicType, and
 * WriteSwatchImageFile hands the bytes to WriteExportFile.
 */
#include "output/SwatchPictures.h"

#include "output/Metafiles.h"

#include "colour/Colors.h"
#include "palette/ExchangeFiles.h"
#include "palette/Palette.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QHash>
#include <QImageWriter>
#include <QPainter>

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Rebuilds the colour from its channels as an opaque QRgb, so it compares equal to the pixels that
// EncodeGif reads back.
QRgb ToQRgb(Rgb color) { return qRgb(GetRValue(color), GetGValue(color), GetBValue(color)); }

// giflib's output callback. UserData is the QByteArray that EncodeGif passes to EGifOpen.
// Returning the full length reports every byte as written.
int AppendBytes(GifFileType* gif, const GifByteType* bytes, int length)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), length);
    return length;
}

// Nearest palette entry by squared RGB distance; the palettes are at most 256 entries.
int Nearest(const std::vector<GifColorType>& palette, int r, int g, int b)
{
    // The comparison is strict, so a tie goes to the lowest index. An empty palette returns 0.
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < static_cast<int>(palette.size()); ++i) {
        const int dr = palette[i].Red - r, dg = palette[i].Green - g, db = palette[i].Blue - b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

} // namespace

// Example: 10 colours, 6 columns, space 4, size 50 gives used=6 and rows=2, so 300+20+1 by 100+4+1
// = 321×105. With only 3 colours the width shrinks to 150+8+1 = 159. Without colours or columns
// the result is a 1×1 placeholder.
QSize SwatchImageExtent(int colors, int columns, int space, int size)
{
    if (colors <= 0 || columns <= 0)
        return QSize(1, 1);
    const int used = std::min(colors, columns);
    const int rows = (colors + columns - 1) / columns;
    return QSize(size * used + space * (used - 1) + 1, size * rows + space * (rows - 1) + 1);
}

// LabelFormat::Hex and any value outside the listed cases fall through to the hex text.
QString SwatchLabel(Rgb color, LabelFormat format)
{
    switch (format) {
    case LabelFormat::Rgb: return ColorToText(cfRGB, 0, color);
    case LabelFormat::Hsb: return ColorToText(cfHSB, 0, color);
    case LabelFormat::Hsl: return ColorToText(cfHSL, 0, color);
    case LabelFormat::Hex: break;
    }
    return ColorToText(cfHex, 0, color);
}

// Pixel size, not point size, so the labels keep the same pixel height on every screen. The
// box-width fit test relies on that.
QFont SwatchLabelFont(bool useArial)
{
    QFont font = useArial ? QFont(QStringLiteral("Arial")) : QFont(QStringLiteral("Sans Serif"));
    font.setPixelSize(11);
    return font;
}

// Builds all labels before drawing anything, because fitting is all or nothing: one label wider
// than size-4 turns labels off for every box. The result is the fit, even when showLabel is off.
bool DrawSwatchImage(QPainter& painter, const Palette& colors, const SwatchLayout& layout, bool useArial)
{
    // The column count is clamped to at least 1, so the modulo and division below never divide by
    // zero.
    const int z = layout.size, s = layout.space, c = std::max(1, layout.columns);
    // save/restore hands the caller's painter back with its own hints, font and pen.
    painter.save();
    // Antialiasing is off so the box edges land on whole pixels. GIF export depends on this,
    // because it keeps those flat colours exact.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(SwatchLabelFont(useArial));
    const QFontMetrics metrics(painter.font());
    QStringList labels;
    bool fit = true;
    for (int i = 0; i < colors.Count(); ++i) {
        labels << SwatchLabel(colors.Colors(i)->Color(), layout.labelFormat);
        // Example: with size 50, a label wider than 46 pixels fails the test.
        if (metrics.horizontalAdvance(labels.last()) > z - 4)
            fit = false;
    }
    const bool showLabels = layout.showLabel && fit;
    const int h = metrics.height();
    for (int i = 0; i < colors.Count(); ++i) {
        // Cells step by size+space. Example: index 7 with 6 columns, size 50 and space 4 sits at
        // (54, 54).
        const int x = (i % c) * (z + s), y = (i / c) * (z + s);
        // An outline of one black pixel around the colour; with no space between boxes
        // neighbours share it.
        painter.fillRect(QRect(x, y, z + 1, z + 1), Qt::black);
        // The inner fill is size-1 square, starting one pixel in, so it leaves exactly one black
        // pixel on every side of the (size+1)-square outline.
        painter.fillRect(QRect(x + 1, y + 1, z - 1, z - 1), QColor(ToQRgb(colors.Colors(i)->Color())));
        if (showLabels) {
            // The label band covers the bottom of the box and its bottom outline: h+1 rows, ending
            // at y+size.
            painter.fillRect(QRect(x, y + z - h, z + 1, h + 1), Qt::black);
            const int w = metrics.horizontalAdvance(labels[i]);
            painter.setPen(Qt::white);
            // Centred by measured width. The baseline is the band's top plus the font ascent.
            painter.drawText(QPoint(x + (z - w) / 2, y + z - h + metrics.ascent()), labels[i]);
        }
    }
    painter.restore();
    return fit;
}

QImage RenderSwatchImage(const Palette& colors, const SwatchLayout& layout, QRgb background)
{
    // Gaps between boxes are never painted, so the fill decides their colour.
    QImage image(SwatchImageExtent(colors.Count(), layout.columns, layout.space, layout.size), QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    DrawSwatchImage(painter, colors, layout);
    // Painting is ended before the image is returned, so every stroke is already in it.
    painter.end();
    return image;
}

QByteArray SwatchImageSvg(const Palette& colors, const SwatchLayout& layout)
{
    const QSize extent = SwatchImageExtent(colors.Count(), layout.columns, layout.space, layout.size);
    // Always measured with the Arial font, matching the font-family written into each text
    // element, so the fit can differ from a raster drawing made with the other font.
    const QFont font = SwatchLabelFont(true);
    const QFontMetrics metrics(font);
    const int z = layout.size, s = layout.space, c = std::max(1, layout.columns);
    bool fit = true;
    for (int i = 0; i < colors.Count(); ++i)
        if (metrics.horizontalAdvance(SwatchLabel(colors.Colors(i)->Color(), layout.labelFormat)) > z - 4)
            fit = false;
    const bool labels = layout.showLabel && fit;
    const int h = metrics.height();
    QString svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                                 "viewBox=\"0 0 %1 %2\" shape-rendering=\"crispEdges\">\n"
                                 "<title>Color Swatches</title>\n<desc>Korvel</desc>\n")
                      .arg(extent.width())
                      .arg(extent.height());
    for (int i = 0; i < colors.Count(); ++i) {
        const Rgb color = colors.Colors(i)->Color();
        const int x = (i % c) * (z + s), y = (i / c) * (z + s);
        // The appended ".5" puts the 1-pixel stroke on pixel centres. A rect of width size at
        // x+0.5 then covers pixels x through x+size, the same (size+1)-square outline the raster
        // drawing paints.
        svg += QStringLiteral("<rect x=\"%1.5\" y=\"%2.5\" width=\"%3\" height=\"%3\" fill=\"%4\" stroke=\"#000000\"/>\n")
                   .arg(x)
                   .arg(y)
                   .arg(z)
                   .arg(ColorToFullHex(color, true));
        if (labels) {
            svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"#000000\"/>\n")
                       .arg(x)
                       .arg(y + z - h)
                       .arg(z + 1)
                       .arg(h + 1);
            // Text is anchored at the box centre with text-anchor="middle", so no width is needed
            // here. The label is escaped to keep the markup well formed.
            svg += QStringLiteral("<text x=\"%1\" y=\"%2\" font-family=\"Arial\" font-size=\"11px\" "
                                  "text-anchor=\"middle\" fill=\"#FFFFFF\">%3</text>\n")
                       .arg(x + z / 2)
                       .arg(y + z - h + metrics.ascent())
                       .arg(SwatchLabel(color, layout.labelFormat).toHtmlEscaped());
        }
    }
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

QByteArray EncodeGif(const QImage& source, QString* error, const QList<QRgb>& exactColors)
{
    // RGB888 gives three bytes per pixel in R, G, B order, which pixelAt reads. The alpha it
    // returns is always opaque.
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    const int width = image.width(), height = image.height();
    // GIF stores width and height in 16 bits, so sizes outside 1..65535 are refused with an empty
    // result.
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) {
        if (error)
            *error = QStringLiteral("a GIF picture is 1 to 65535 pixels each way");
        return {};
    }
    auto pixelAt = [&image](int x, int y) {
        const uchar* p = image.constScanLine(y) + 3 * x;
        return qRgb(p[0], p[1], p[2]);
    };
    // The picture's own colours when they fit.
    std::vector<GifColorType> palette;
    QHash<QRgb, int> index;
    // Collecting stops once a 257th distinct colour turns up. A palette larger than 256 is the
    // signal to take the quantizing branch below.
    for (int y = 0; y < height && palette.size() <= 256; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb key = pixelAt(x, y);
            if (!index.contains(key)) {
                index.insert(key, static_cast<int>(palette.size()));
                palette.push_back({static_cast<GifByteType>(qRed(key)), static_cast<GifByteType>(qGreen(key)),
                                   static_cast<GifByteType>(qBlue(key))});
                if (palette.size() > 256)
                    break;
            }
        }
    }
    std::vector<GifByteType> pixels(static_cast<size_t>(width) * height);
    // Direct path: every pixel already has its own table entry, so no colour changes and no
    // dithering happens.
    if (palette.size() <= 256) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[static_cast<size_t>(y) * width + x] = static_cast<GifByteType>(index.value(pixelAt(x, y)));
    } else {
        // The exact colours present take the first entries, the most used first, so that with
        // more of them than a GIF holds the largest areas stay true. Every other colour shares
        // what is left, chosen by median cut (giflib's).
        QHash<QRgb, qint64> uses;
        // Keys get an opaque alpha so they match pixelAt's values whatever alpha the caller gave.
        // Counts start at 0, so only colours actually seen score.
        for (const QRgb c : exactColors)
            uses.insert(c | 0xFF000000u, 0);
        std::vector<bool> exact(pixels.size());
        std::vector<GifByteType> red, green, blue;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const QRgb key = pixelAt(x, y);
                const auto found = uses.find(key);
                if (found != uses.end()) {
                    ++*found;
                    exact[static_cast<size_t>(y) * width + x] = true;
                } else {
                    // Pixels outside the exact set are gathered as three flat channel arrays, the
                    // input the quantizer takes.
                    red.push_back(static_cast<GifByteType>(qRed(key)));
                    green.push_back(static_cast<GifByteType>(qGreen(key)));
                    blue.push_back(static_cast<GifByteType>(qBlue(key)));
                }
            }
        std::vector<QRgb> kept;
        // Keeps each exact colour once, in the caller's order, and only if it occurs in the
        // picture.
        for (const QRgb c : exactColors)
            if (uses.value(c | 0xFF000000u) > 0 && std::find(kept.begin(), kept.end(), c | 0xFF000000u) == kept.end())
                kept.push_back(c | 0xFF000000u);
        // A stable sort by descending use, so equally used colours keep the order they were given
        // in.
        std::stable_sort(kept.begin(), kept.end(), [&uses](QRgb a, QRgb b) { return uses.value(a) > uses.value(b); });
        if (kept.size() > 256)
            kept.resize(256);
        palette.clear();
        index.clear();
        for (const QRgb c : kept) {
            index.insert(c, static_cast<int>(palette.size()));
            palette.push_back({static_cast<GifByteType>(qRed(c)), static_cast<GifByteType>(qGreen(c)),
                               static_cast<GifByteType>(qBlue(c))});
        }
        // Whatever entries are left after the exact colours go to the quantized colours. With 256
        // exact colours there is no room, and the other pixels map to the nearest exact entry.
        const int room = 256 - static_cast<int>(palette.size());
        if (room > 0 && !red.empty()) {
            int mapSize = room;
            std::vector<GifColorType> map(static_cast<size_t>(room));
            std::vector<GifByteType> scratch(red.size());
            // The gathered pixels are passed as a single row of red.size() pixels. mapSize goes in
            // as the room and comes back as the number of entries produced. The per-pixel indices
            // written to scratch are not used, because the dithering below chooses indices itself.
            if (GifQuantizeBuffer(static_cast<unsigned>(red.size()), 1, &mapSize, red.data(), green.data(),
                                  blue.data(), scratch.data(), map.data())
                != GIF_OK) {
                if (error)
                    *error = QStringLiteral("the colours could not be reduced to 256");
                return {};
            }
            // The returned count is clamped to 1..room so the copy never reads past the map.
            palette.insert(palette.end(), map.begin(), map.begin() + std::clamp(mapSize, 1, room));
        }
        // Floyd-Steinberg among the other pixels only: an exact colour neither takes nor
        // passes on an error, so no dithering shows over a flat area. One that found no entry
        // is drawn in the nearest one, evenly.
        std::vector<std::array<int, 3>> current(static_cast<size_t>(width) + 2), next(static_cast<size_t>(width) + 2);
        for (int y = 0; y < height; ++y) {
            // next must start empty for each row, because current becomes last row's next at the
            // swap.
            std::fill(next.begin(), next.end(), std::array<int, 3>{0, 0, 0});
            for (int x = 0; x < width; ++x) {
                const size_t at = static_cast<size_t>(y) * width + x;
                const QRgb key = pixelAt(x, y);
                if (exact[at]) {
                    const auto entry = index.constFind(key);
                    // An exact colour whose entry was cut by the 256 limit has no index and falls
                    // back to its nearest entry, with no error passed on.
                    pixels[at] = static_cast<GifByteType>(
                        entry != index.constEnd() ? *entry : Nearest(palette, qRed(key), qGreen(key), qBlue(key)));
                    continue;
                }
                // Errors are stored sixteen times larger and divided here, so the 7/3/5/1 weights
                // stay in integers. Example: want 100 and get 96, so e=4, and the right neighbour
                // receives 28, which adds 1 when divided.
                const int want[3] = {std::clamp(qRed(key) + current[x + 1][0] / 16, 0, 255),
                                     std::clamp(qGreen(key) + current[x + 1][1] / 16, 0, 255),
                                     std::clamp(qBlue(key) + current[x + 1][2] / 16, 0, 255)};
                const int chosen = Nearest(palette, want[0], want[1], want[2]);
                pixels[at] = static_cast<GifByteType>(chosen);
                const int got[3] = {palette[chosen].Red, palette[chosen].Green, palette[chosen].Blue};
                for (int k = 0; k < 3; ++k) {
                    const int e = want[k] - got[k];
                    // x+2 is the pixel to the right. next[x], next[x+1] and next[x+2] are
                    // below-left, below and below-right.
                    current[x + 2][k] += e * 7;
                    next[x][k] += e * 3;
                    next[x + 1][k] += e * 5;
                    next[x + 2][k] += e;
                }
            }
            current.swap(next);
        }
    }
    // giflib wants a colour map of a power of two entries.
    int bits = 1;
    // Smallest power of two that holds the table, with at least 2 entries. Example: 5 colours give
    // bits=3, so 8 entries; 256 gives 8 bits. Unused entries are padded with black.
    while ((1 << bits) < static_cast<int>(palette.size()))
        ++bits;
    palette.resize(static_cast<size_t>(1) << bits, GifColorType{0, 0, 0});

    QByteArray out;
    int status = 0;
    // The output callback appends into out, so the file is built in memory and nothing is written
    // when encoding fails.
    GifFileType* gif = EGifOpen(&out, AppendBytes, &status);
    if (!gif) {
        if (error)
            *error = QString::fromLatin1(GifErrorString(status));
        return {};
    }
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(palette.size()), palette.data());
    // The image is not interlaced and uses the global colour map. Background index and colour
    // resolution come from the screen descriptor call.
    bool ok = map && EGifPutScreenDesc(gif, width, height, bits, 0, map) == GIF_OK
              && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < height; ++y)
        ok = EGifPutLine(gif, pixels.data() + static_cast<size_t>(y) * width, width) == GIF_OK;
    // The error code is read before closing, because EGifCloseFile frees the handle.
    const int code = gif->Error;
    GifFreeMapObject(map);
    int closeError = 0;
    if (EGifCloseFile(gif, &closeError) != GIF_OK)
        ok = false;
    if (!ok) {
        if (error)
            *error = QString::fromLatin1(GifErrorString(code ? code : closeError));
        return {};
    }
    return out;
}

QString GraphicExtension(GraphicType type)
{
    switch (type) {
    case GraphicType::Gif: return QStringLiteral("gif");
    case GraphicType::Bmp: return QStringLiteral("bmp");
    case GraphicType::Jpeg: return QStringLiteral("jpg");
    case GraphicType::Png: return QStringLiteral("png");
    case GraphicType::Wmf: return QStringLiteral("wmf");
    case GraphicType::Emf: return QStringLiteral("emf");
    }
    // Reached only for a value outside the enum; the result is then empty.
    return QString();
}

QByteArray EncodePicture(const QImage& image, GraphicType type, QString* error)
{
    if (type == GraphicType::Gif)
        return EncodeGif(image, error);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Metafile types cannot be made from a raster image, so they fail with an explanation instead.
    if (type == GraphicType::Wmf || type == GraphicType::Emf) {
        if (error)
            *error = QStringLiteral("metafiles are drawn from the colours, not from a picture");
        return {};
    }
    // Only GIF, the metafiles, BMP and JPEG are tested before this point, so any other type is
    // written as PNG.
    const char* format = type == GraphicType::Bmp ? "BMP" : type == GraphicType::Jpeg ? "JPEG" : "PNG";
    QImageWriter writer(&buffer, format);
    if (type == GraphicType::Jpeg)
        writer.setQuality(95);
    // 24 bits, no transparency, in every picture type.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB888))) {
        if (error)
            *error = writer.errorString();
        return {};
    }
    return bytes;
}

QByteArray SwatchImageFileBytes(const Palette& colors, GraphicType type, const SwatchLayout& layout, QString* error)
{
    if (type == GraphicType::Wmf)
        return SwatchImageWmf(colors, layout);
    if (type == GraphicType::Emf)
        return SwatchImageEmf(colors, layout);
    // White background for every raster type. The metafile types above never reach this point.
    const QImage image = RenderSwatchImage(colors, layout, 0xFFFFFFFF);
    if (type != GraphicType::Gif)
        return EncodePicture(image, type, error);
    // The swatches, their outlines and label bands, and the white around them are flat areas
    // that must come out exactly; only the labels' smoothed edges may be approximated.
    QList<QRgb> fills = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    for (int i = 0; i < colors.Count(); ++i)
        fills << ToQRgb(colors.Colors(i)->Color());
    return EncodeGif(image, error, fills);
}

PaletteFileResult WriteSwatchImageFile(
    const QString& fileName, const Palette& colors, GraphicType type, const SwatchLayout& layout)
{
    QString error;
    const QByteArray bytes = SwatchImageFileBytes(colors, type, layout, &error);
    // Every encoder returns empty on failure, so an empty result is the failure test. The detail
    // names the file and the encoder's message.
    if (bytes.isEmpty()) {
        PaletteFileResult failure;
        failure.error = PaletteFileError::WriteFailed;
        failure.detail = QStringLiteral("cannot encode '%1': %2").arg(fileName, error);
        return failure;
    }
    return WriteExportFile(fileName, bytes);
}

SwatchPictureWriter SpecSheetGifWriter()
{
    // The light grey fill left by the interior rectangle becomes a one-pixel frame. Such a picture
    // has at most two colours, so EncodeGif takes its direct path without dithering.
    return [](const QString& path, Rgb color, int width, int height, QString* error) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(qRgb(238, 238, 238));
        QPainter painter(&image);
        painter.fillRect(QRect(1, 1, width - 2, height - 2), QColor(ToQRgb(color)));
        painter.end();
        const QByteArray bytes = EncodeGif(image, error);
        if (bytes.isEmpty())
            return false;
        const PaletteFileResult result = WriteExportFile(path, bytes);
        // On a failed write the writer's detail replaces the error text, and the lambda returns
        // false.
        if (!result.Ok() && error)
            *error = result.detail;
        return result.Ok();
    };
}
