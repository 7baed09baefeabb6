#pragma once
// The swatch grid as Windows metafiles, for programs that take vector pictures in
// those forms: a placeable WMF and an EMF, both one logical unit per pixel at 96 dpi,
// drawn with solid brushes, a one-pixel black pen and white Arial labels on black
// bands, exactly as the picture export draws them. Pure byte writers.

#include "output/SwatchPictures.h"

#include <QByteArray>

class Palette;

// Placeable Windows metafile (the 22-byte Aldus header, then the standard metafile).
QByteArray SwatchImageWmf(const Palette& colors, const SwatchLayout& layout);
// Enhanced metafile whose description names the creator "Korvel" and the title
// "Color Swatches".
QByteArray SwatchImageEmf(const Palette& colors, const SwatchLayout& layout);
