#pragma once
// The colour value every part of Korvel exchanges, and the rounding rule all colour arithmetic uses.

#include <cmath>
#include <cstdint>

// 0x00BBGGRR: red in the lowest byte. A top byte of 0xFF marks a system colour
// (0xFF000000 + system colour index) that must be resolved with ColorToRGB first.
using Rgb = std::uint32_t;

constexpr Rgb clBlack = 0x000000;
constexpr Rgb clWhite = 0xFFFFFF;
constexpr Rgb clRed = 0x0000FF;
constexpr Rgb clLime = 0x00FF00;
constexpr Rgb clBlue = 0xFF0000;
constexpr Rgb clSilver = 0xC0C0C0;
constexpr Rgb clGray = 0x808080;
constexpr Rgb clNone = 0x1FFFFFFF;

constexpr Rgb clSystemColor = 0xFF000000;
constexpr Rgb clScrollBar = clSystemColor | 0;
constexpr Rgb clWindow = clSystemColor | 5;
constexpr Rgb clWindowText = clSystemColor | 8;
constexpr Rgb clHighlight = clSystemColor | 13;
constexpr Rgb clBtnFace = clSystemColor | 15;
constexpr Rgb clBtnShadow = clSystemColor | 16;
constexpr Rgb clBtnText = clSystemColor | 18;
constexpr Rgb clBtnHighlight = clSystemColor | 20;
constexpr Rgb cl3DDkShadow = clSystemColor | 21;
constexpr Rgb cl3DLight = clSystemColor | 22;

// Round to nearest, ties to even (the default floating-point rounding mode), the one
// rounding rule of all colour arithmetic: 127.5 -> 128, 0.5 -> 0, 2.5 -> 2.
inline int Round(double x) { return static_cast<int>(std::nearbyint(x)); }

// Truncation toward zero, for the places that truncate rather than round.
inline int Trunc(double x) { return static_cast<int>(x); }

constexpr int GetRValue(Rgb c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(Rgb c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(Rgb c) { return static_cast<int>((c >> 16) & 0xFF); }

// Packs bytes (each 0..255) into a Rgb.
constexpr Rgb RGB(int r, int g, int b)
{
    return static_cast<Rgb>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

constexpr bool IsSystemColor(Rgb c) { return (c & 0xFF000000u) == clSystemColor; }

// Resolves system colours. The widget layer installs a resolver that reads the desktop
// palette; until then the classic Windows scheme answers. Ordinary colours pass through
// unchanged; other values with a non-zero top byte keep only their RGB bytes.
using SysColorResolver = Rgb (*)(int index);
void SetSysColorResolver(SysColorResolver resolver);
Rgb ColorToRGB(Rgb color);
