#pragma once
// How readable one colour is on another, and how far apart two colours look.
//
// WCAG 2.x contrast ratio: relative luminance from linearised sRGB, (L1 + 0.05) / (L2 + 0.05)
// with the lighter colour on top, 1..21; symmetric. Levels for body text: AA 4.5, AAA 7;
// for large text: AA 3.
//
// APCA lightness contrast (Lc), version 0.0.98G-4g: signed, following text and background:
// positive for dark text on a light background, negative for light text on a dark one,
// roughly -108..106; 0 when the two are too close to tell apart.
//
// CIEDE2000 colour difference between two sRGB colours (D65, through CIE L*a*b*).

#include "colour/ColorTypes.h"

#include <QString>

#include <optional>
#include <span>

// -- WCAG 2.x --

// 0 (black) .. 1 (white). System colours are resolved first.
double RelativeLuminance(Rgb color);
// 1..21, the same whichever colour is the text.
double ContrastRatio(Rgb color1, Rgb color2);

inline constexpr double kWcagAA = 4.5;
inline constexpr double kWcagAALarge = 3.0;
inline constexpr double kWcagAAA = 7.0;

// The levels a ratio reaches. Compared unrounded: 4.48 shows as "4.48:1" and fails AA.
struct WcagLevels {
    bool aa = false;
    bool aaLarge = false;
    bool aaa = false;
};
WcagLevels WcagLevelsOf(double ratio);

// "4.48:1": two decimals, rounded.
QString ContrastRatioText(double ratio);

// -- APCA --

// The screen luminance APCA starts from (simple 2.4 exponent, its own coefficients).
double ApcaLuminance(Rgb color);
// Lc of Text on Background.
double ApcaContrast(Rgb text, Rgb background);
// "Lc 71.6" (one decimal, sign kept).
QString ApcaText(double lc);

// Both figures of a text colour on a background colour, as one line a hint shows:
// "WCAG 4.48:1 (AA large) · APCA Lc 71.6".
QString ContrastSummary(Rgb text, Rgb background);

// -- Colour difference --

struct Lab {
    double l = 0, a = 0, b = 0;
};
Lab ColorToLab(Rgb color);
double Ciede2000(const Lab& lab1, const Lab& lab2);
double Ciede2000(Rgb color1, Rgb color2);
// The index of the candidate nearest to Color by CIEDE2000 (the first of equals); -1 when
// there are none.
int NearestColorIndex(Rgb color, std::span<const Rgb> candidates);

// -- Fixing a pair --

// The colours of Color's hue and saturation (HSL) that reach MinRatio on Background: the
// one nearest in lightness above it and the one below, when they exist. A colour that
// already passes is its own answer in the direction it lies.
struct ContrastFix {
    std::optional<Rgb> lighter;
    std::optional<Rgb> darker;
};
ContrastFix FixContrast(Rgb color, Rgb background, double minRatio);
// Of the two, the one whose lightness moved least; nothing when neither exists.
std::optional<Rgb> NearestPassingColor(Rgb color, Rgb background, double minRatio);
