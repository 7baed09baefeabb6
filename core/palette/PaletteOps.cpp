/*
 * Edits palettes in place or appends chosen swatches from one palette to another: dropping colours
 * too close in HSB to one already kept, snapping every colour to a web palette, cutting the tail,
 * and copying a row, a column or the enabled swatches. Changes of several swatches sit between
 * BeginUpdate and EndUpdate. Each copy passes through AppendCopy, which reads the source swatch
 * before adding to the destination.
 */
#include "palette/PaletteOps.h"

#include "colour/Colors.h"

#include <cmath>
#include <vector>

namespace {

// Replaces each swatch's colour with what Snap returns for it.
template <typename Snap> void SnapColors(Palette& palette, Snap snap)
{
    palette.BeginUpdate();
    for (int i = 0; i < palette.Count(); ++i) {
        Swatch* swatch = palette.Colors(i);
        swatch->SetColor(snap(swatch->Color()));
    }
    palette.EndUpdate();
}

void AppendCopy(const Palette& source, Palette& dest, int position)
{
    if (position < 0 || position >= source.Count())
        return;
    // Read before adding: Source and Dest may be the same palette.
    const Swatch* from = source.Colors(position);
    Swatch* to = dest.Add();
    to->Assign(*from);
}

} // namespace

// The hue difference is compared as it comes from ColorToHSB. Saturation and brightness
// differences are scaled by 100: saturations 0.30 and 0.34 give 4, which passes a limit of 5.
bool IsSimilarColor(Rgb color1, Rgb color2, const SimilarityLimits& limits)
{
    const HSB a = ColorToHSB(color1);
    const HSB b = ColorToHSB(color2);
    return Round(std::fabs(a.h - b.h)) <= limits.hue && Round(std::fabs(a.s - b.s) * 100) <= limits.sat
        && Round(std::fabs(a.b - b.b) * 100) <= limits.brt;
}

// Each colour is tested only against colours already kept, so the first of a group of close
// colours survives. The result is built apart and then assigned, so Source and Dest may be one
// palette.
void RemoveSimilarColors(const Palette& source, Palette& dest, int hue, int sat, int brt)
{
    const SimilarityLimits limits {hue, sat, brt};
    Palette filtered;
    filtered.SetTitle(source.Title());
    filtered.SetDescription(source.Description());
    filtered.SetAuthor(source.Author());
    filtered.SetKeywords(source.Keywords());
    filtered.SetURL(source.URL());
    filtered.SetAutoCaption(source.AutoCaption());
    filtered.SetDisplayMode(source.DisplayMode());

    std::vector<Rgb> kept;
    for (int i = 0; i < source.Count(); ++i) {
        const Swatch* swatch = source.Colors(i);
        const Rgb color = swatch->Color();
        bool similar = false;
        for (Rgb k : kept) {
            if (IsSimilarColor(k, color, limits)) {
                similar = true;
                break;
            }
        }
        if (similar)
            continue;
        kept.push_back(color);
        filtered.Add()->Assign(*swatch);
    }
    dest.Assign(filtered);
}

void SnapToWebSafe(Palette& palette)
{
    SnapColors(palette, WebSafeColor);
}

void SnapToWebSmart(Palette& palette)
{
    SnapColors(palette, WebSmartColor);
}

// Deletes every swatch from Index to the end. An index outside the palette changes nothing.
void ClearFromIndex(Palette& palette, int index)
{
    if (index < 0 || index >= palette.Count())
        return;
    palette.BeginUpdate();
    while (index < palette.Count())
        palette.Delete(index);
    palette.EndUpdate();
}

// With 4 columns and Number 6 (k 2, r 1), positions 6, 7, 4 and 5 are copied: the row wraps round
// from the chosen column.
void AppendColorRow(const Palette& sourceValue, Palette& dest, int number, int columns)
{
    if (columns <= 0 || number < 0)
        return;
    const int k = number % columns;
    const int r = number / columns;
    // Positions are those of the source as it was, should Source and Dest be one palette.
    const int count = sourceValue.Count();
    dest.BeginUpdate();
    for (int i = 0; i < columns; ++i) {
        const int p = (i + k) % columns + columns * r;
        if (p < count)
            AppendCopy(sourceValue, dest, p);
    }
    dest.EndUpdate();
}

// Walks the column from the bottom row up: 3 rows, 4 columns and Number 6 copy positions 10, 6 and
// 2.
void AppendColorColumn(const Palette& source, Palette& dest, int number, int rows, int columns)
{
    if (columns <= 0 || number < 0)
        return;
    const int k = number % columns;
    const int count = source.Count();
    dest.BeginUpdate();
    for (int row = rows - 1; row >= 0; --row) {
        const int p = columns * row + k;
        if (p < count)
            AppendCopy(source, dest, p);
    }
    dest.EndUpdate();
}

void AppendEnabledColors(const Palette& source, Palette& dest)
{
    const int count = source.Count();
    dest.BeginUpdate();
    for (int i = 0; i < count; ++i)
        if (source.Colors(i)->Enabled())
            AppendCopy(source, dest, i);
    dest.EndUpdate();
}

QString NewPaletteTitle(int paletteCount)
{
    return QStringLiteral("Palette %1").arg(paletteCount + 1);
}

QString DuplicatePaletteTitle(const QString& title)
{
    if (title.isEmpty())
        return QStringLiteral("Copy of palette");
    return QStringLiteral("Copy of %1").arg(title);
}
