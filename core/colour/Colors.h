#pragma once
// Colour models, adjustments and text forms of a Rgb. All functions are pure apart
// from the two hexadecimal switches below.

#include "colour/ColorTypes.h"

#include <QString>

// Hue in degrees (0 <= H < 360, 360 treated as 0), saturation and brightness 0..1.
struct HSB {
    double h = 0, s = 0, b = 0;
};
// All three as fractions 0..1 (hue as a fraction of a full turn).
struct HSL {
    double h = 0, s = 0, l = 0;
};
// The 0..240 scale of the classic Windows colour dialog.
struct HSL240 {
    int h = 0, s = 0, l = 0;
};
// Naive CMYK percentages 0..100.
struct CMYK {
    int c = 0, m = 0, y = 0, k = 0;
};
// Channel fractions 0..1.
struct RGBf {
    double r = 0, g = 0, b = 0;
};

enum ColorValueFmt {
    cfHex,
    cfRGB,
    cfHSB,
    cfHSL,
    cfCMYK,
    cfVisualBasic,
    cfDelphi,
    cfVisualStudio
};

enum AdjustKind {
    akLightToDark = 0,
    akBrighter = 1,
    akLighter = 2,
    akLighterHSL = 3,
    akDarker = 4,
    akMoreSaturated = 5,
    akLessSaturated = 6,
    akMoreSaturatedDarker = 7,
    akLessSaturatedLighter = 8,
    akCooler = 9,
    akWarmer = 10
};

// Shape the text of ColorToHex; both are on from start-up until the settings are read.
extern bool HexShortHand;
extern bool HexLowerCase;

HSB RGBToHSB(double r, double g, double b);
RGBf HSBToRGB(double h, double s, double v);
Rgb HSBToColor(double h, double s, double v);
HSB ColorToHSB(Rgb color);

HSL RGBToHSL(double r, double g, double b);
RGBf HSLToRGB(double h, double s, double l);
Rgb HSLToColor(double h, double s, double l);
HSL ColorToHSL(Rgb color);
HSL240 ColorToHSL240(Rgb color);

CMYK ColorToCMYK(Rgb color);

// Rgb (0x00BBGGRR) <-> packed 0x00RRGGBB; its own inverse.
Rgb SwapRedBlue(Rgb color);

// sign is +1 or -1; the result lies in [0, 360).
double WrapAngle(int sign, double angle);

Rgb WebSafeColor(Rgb color);
Rgb WebSmartColor(Rgb color);

// kind is a AdjustKind (0..10); amount normally 0..1. Unknown kinds return the colour.
Rgb AdjustColor(Rgb color, int kind, double amount);

QString ColorToHex(int r, int g, int b, bool withHash);
// Always six upper-case digits, whatever the user's shorthand and letter-case settings:
// for files, hints, drag texts and anything another program reads.
QString ColorToFullHex(Rgb color, bool withHash);
// style 0..2
QString ColorToText(ColorValueFmt format, int style, Rgb color);
Rgb HexToColor(const QString& text, Rgb defaultColor);

QString ColorToStatusRGB(Rgb color);
QString ColorToStatusHSB(Rgb color);
QString ColorToStatusHSL(Rgb color);
QString ColorToStatusCMYK(Rgb color);

QString SwatchImageName(Rgb color);

// The ten user-visible variation styles in menu order, and the adjustment kind of each.
constexpr int kVariationStyleCount = 10;
extern const char* const kVariationStyleNames[kVariationStyleCount];
extern const int kVariationStyleKinds[kVariationStyleCount];
