#pragma once
// Plain copies of what a swatch and a palette hold, for undo steps and for taking a palette
// out of a collection and putting it back. They copy what the palette files keep; a
// swatch's Index, Unique mark and event handlers belong to its place in a palette and are
// not values.

#include "palette/Palette.h"

#include <QString>

#include <cstdint>
#include <vector>

struct SwatchValue {
    Rgb color = 0;
    std::uint8_t alpha = 255;
    bool autoCaption = true;
    bool enabled = true;
    bool visible = true;
    std::intptr_t tag = 0;
    QString caption; // as stored, without the automatic text
    QString cssClass;
    QString cssClassBg;
    QString description;
    QString pantone;

    static SwatchValue Of(const Swatch& swatch);
    // Writes every value into Swatch without firing its events one by one.
    void ApplyTo(Swatch& swatch) const;
    // Heap and inline bytes this value holds (QString's shared text counted in full).
    std::size_t Bytes() const;

    friend bool operator==(const SwatchValue&, const SwatchValue&) = default;
};

// A palette's own texts and flags, without its swatches.
struct PaletteInfoValue {
    QString title;
    QString description;
    QString author;
    QString keywords;
    QString url;
    bool autoCaption = true;
    int displayMode = 0;

    static PaletteInfoValue Of(const Palette& palette);
    void ApplyTo(Palette& palette) const;
    std::size_t Bytes() const;

    friend bool operator==(const PaletteInfoValue&, const PaletteInfoValue&) = default;
};

struct PaletteValue {
    std::uint64_t id = 0;
    PaletteInfoValue info;
    std::vector<SwatchValue> swatches;

    static PaletteValue Of(const Palette& palette);
    // Info and swatches; Palette keeps its own id.
    void ApplyTo(Palette& palette) const;
    std::size_t Bytes() const;
};

std::vector<SwatchValue> SwatchValuesOf(const Palette& palette, int first, int count);
// Replaces Palette's swatches First..First+RemoveCount-1 by Values, as one change.
void ReplaceSwatches(Palette& palette, int first, int removeCount, const std::vector<SwatchValue>& values);
