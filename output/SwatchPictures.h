#pragma once
// Swatch pictures: a grid of colour boxes with optional value labels, drawn for the
// export dialog's preview, the clipboard and picture files (GIF, BMP, JPEG, PNG), and
// the one-colour pictures of the HTML colour sheet.

#include "colour/ColorTypes.h"
#include "palette/PaletteFiles.h"
#include "palette/SpecSheet.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

class Palette;
class QPainter;

// Picture formats of the swatch export, in the order of the dialog's list.
enum class GraphicType { Gif = 1, Bmp = 2, Jpeg = 3, Png = 4, Wmf = 5, Emf = 6 };

// What a label shows: the colour's hex digits, "r.g.b", "h-s-b" or "h-s-l" (0..240).
enum class LabelFormat { Hex = 0, Rgb = 1, Hsb = 2, Hsl = 3 };

struct SwatchLayout {
    int size = 50; // box edge in pixels
    int space = 4; // gap between boxes
    int columns = 6;
    bool showLabel = true;
    LabelFormat labelFormat = LabelFormat::Hex;
};

// Width and height of the grid: boxes of Size with Space between them, one pixel more
// for the closing outline.
QSize SwatchImageExtent(int colors, int columns, int space, int size);
// The label of one colour in that format.
QString SwatchLabel(Rgb color, LabelFormat format);
// The font the labels are drawn in (Arial for vector outputs).
QFont SwatchLabelFont(bool useArial);
// Draws the grid at the painter's origin; returns whether the labels fit (all or none:
// one label wider than Size - 4 leaves every box without).
bool DrawSwatchImage(QPainter& painter, const Palette& colors, const SwatchLayout& layout, bool useArial = false);
// The grid on a 24-bit picture of exactly the extent, filled with Background.
QImage RenderSwatchImage(const Palette& colors, const SwatchLayout& layout, QRgb background = 0xFFFFFFFF);

// The same grid as a vector picture (SVG, labels in Arial), titled "Color Swatches" and
// naming Korvel as its creator: the clipboard's scalable form.
QByteArray SwatchImageSvg(const Palette& colors, const SwatchLayout& layout);

// GIF bytes of a picture: its own colours when there are at most 256. Otherwise the colours
// of ExactColors that the picture uses keep entries of their own (the most used first, 256 at
// most) and are drawn exactly; the other colours share the entries left, chosen by median cut,
// with Floyd-Steinberg dithering among those pixels only. Empty on failure.
QByteArray EncodeGif(const QImage& image, QString* error = nullptr, const QList<QRgb>& exactColors = {});
// The encoded file of a picture type (JPEG at quality 95); not for the metafile types.
QByteArray EncodePicture(const QImage& image, GraphicType type, QString* error = nullptr);
// The swatch file of any type: the picture types drawn on white, the metafiles as vectors.
QByteArray SwatchImageFileBytes(const Palette& colors, GraphicType type, const SwatchLayout& layout, QString* error = nullptr);
QString GraphicExtension(GraphicType type);

// Writes the swatch picture file, replacing the target only with a complete file.
PaletteFileResult WriteSwatchImageFile(
    const QString& fileName, const Palette& colors, GraphicType type, const SwatchLayout& layout);

// The HTML sheet's pictures: a box of the colour framed by RGB 238,238,238, as GIF.
SwatchPictureWriter SpecSheetGifWriter();
