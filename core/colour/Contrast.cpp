#include "colour/Contrast.h"

#include "colour/Colors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// sRGB transfer function, the piecewise curve (0.04045 and 0.03928 split no 8-bit value
// differently).
double Linearise(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// A 256-entry table: luminance is asked for every cell of a table on every rebuild.
const std::array<double, 256>& LinearTable()
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t {};
        for (int i = 0; i < 256; ++i)
            t[static_cast<size_t>(i)] = Linearise(i);
        return t;
    }();
    return table;
}

const std::array<double, 256>& ApcaTable()
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t {};
        for (int i = 0; i < 256; ++i)
            t[static_cast<size_t>(i)] = std::pow(i / 255.0, 2.4);
        return t;
    }();
    return table;
}

// APCA 0.0.98G-4g constants.
constexpr double kApcaRed = 0.2126729;
constexpr double kApcaGreen = 0.7151522;
constexpr double kApcaBlue = 0.0721750;
constexpr double kNormBG = 0.56;
constexpr double kNormTXT = 0.57;
constexpr double kRevTXT = 0.62;
constexpr double kRevBG = 0.65;
constexpr double kBlkThrs = 0.022;
constexpr double kBlkClmp = 1.414;
constexpr double kScaleBoW = 1.14;
constexpr double kScaleWoB = 1.14;
constexpr double kLoBoWoffset = 0.027;
constexpr double kLoWoBoffset = 0.027;
constexpr double kDeltaYmin = 0.0005;
constexpr double kLoClip = 0.1;

double SoftClampBlack(double y)
{
    return y > kBlkThrs ? y : y + std::pow(kBlkThrs - y, kBlkClmp);
}

double Deg(double rad)
{
    return rad * 180.0 / std::numbers::pi;
}
double Rad(double deg)
{
    return deg * std::numbers::pi / 180.0;
}

} // namespace

double RelativeLuminance(Rgb color)
{
    const Rgb c = ColorToRGB(color);
    const auto& t = LinearTable();
    return 0.2126 * t[static_cast<size_t>(GetRValue(c))] + 0.7152 * t[static_cast<size_t>(GetGValue(c))]
        + 0.0722 * t[static_cast<size_t>(GetBValue(c))];
}

double ContrastRatio(Rgb color1, Rgb color2)
{
    const double l1 = RelativeLuminance(color1);
    const double l2 = RelativeLuminance(color2);
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

WcagLevels WcagLevelsOf(double ratio)
{
    return WcagLevels {ratio >= kWcagAA, ratio >= kWcagAALarge, ratio >= kWcagAAA};
}

QString ContrastRatioText(double ratio)
{
    return QStringLiteral("%1:1").arg(ratio, 0, 'f', 2);
}

double ApcaLuminance(Rgb color)
{
    const Rgb c = ColorToRGB(color);
    const auto& t = ApcaTable();
    return kApcaRed * t[static_cast<size_t>(GetRValue(c))] + kApcaGreen * t[static_cast<size_t>(GetGValue(c))]
        + kApcaBlue * t[static_cast<size_t>(GetBValue(c))];
}

double ApcaContrast(Rgb text, Rgb background)
{
    const double txtY = SoftClampBlack(ApcaLuminance(text));
    const double bgY = SoftClampBlack(ApcaLuminance(background));
    if (std::abs(bgY - txtY) < kDeltaYmin)
        return 0;
    double lc = 0;
    if (bgY > txtY) {
        // Dark text on a light background.
        const double sapc = (std::pow(bgY, kNormBG) - std::pow(txtY, kNormTXT)) * kScaleBoW;
        lc = sapc < kLoClip ? 0 : sapc - kLoBoWoffset;
    } else {
        const double sapc = (std::pow(bgY, kRevBG) - std::pow(txtY, kRevTXT)) * kScaleWoB;
        lc = sapc > -kLoClip ? 0 : sapc + kLoWoBoffset;
    }
    return lc * 100.0;
}

QString ApcaText(double lc)
{
    // -0.04 would read "Lc -0.0".
    const double shown = std::abs(lc) < 0.05 ? 0.0 : lc;
    return QStringLiteral("Lc %1").arg(shown, 0, 'f', 1);
}

QString ContrastSummary(Rgb text, Rgb background)
{
    const double ratio = ContrastRatio(text, background);
    const WcagLevels levels = WcagLevelsOf(ratio);
    const QString level = levels.aaa ? QStringLiteral("AAA")
        : levels.aa                  ? QStringLiteral("AA")
        : levels.aaLarge             ? QStringLiteral("AA large")
                                     : QStringLiteral("fails AA");
    return QStringLiteral("WCAG %1 (%2) \u00B7 APCA %3")
        .arg(ContrastRatioText(ratio), level, ApcaText(ApcaContrast(text, background)));
}

// -- Colour difference --

Lab ColorToLab(Rgb color)
{
    const Rgb c = ColorToRGB(color);
    const auto& t = LinearTable();
    const double r = t[static_cast<size_t>(GetRValue(c))];
    const double g = t[static_cast<size_t>(GetGValue(c))];
    const double b = t[static_cast<size_t>(GetBValue(c))];
    // sRGB (D65) to XYZ, relative to the D65 white.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    auto f = [](double v) {
        constexpr double e = 216.0 / 24389.0;
        constexpr double k = 24389.0 / 27.0;
        return v > e ? std::cbrt(v) : (k * v + 16.0) / 116.0;
    };
    const double fx = f(x), fy = f(y), fz = f(z);
    return Lab {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double Ciede2000(const Lab& lab1, const Lab& lab2)
{
    const double c1 = std::hypot(lab1.a, lab1.b);
    const double c2 = std::hypot(lab2.a, lab2.b);
    const double cMean = (c1 + c2) / 2.0;
    const double cMean7 = std::pow(cMean, 7.0);
    const double g = 0.5 * (1.0 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * lab1.a;
    const double a2 = (1.0 + g) * lab2.a;
    const double c1p = std::hypot(a1, lab1.b);
    const double c2p = std::hypot(a2, lab2.b);
    auto hue = [](double b, double a) {
        if (a == 0 && b == 0)
            return 0.0;
        double h = Deg(std::atan2(b, a));
        return h < 0 ? h + 360.0 : h;
    };
    const double h1p = hue(lab1.b, a1);
    const double h2p = hue(lab2.b, a2);

    const double dLp = lab2.l - lab1.l;
    const double dCp = c2p - c1p;
    double dhp = 0;
    if (c1p * c2p != 0) {
        dhp = h2p - h1p;
        if (dhp > 180)
            dhp -= 360;
        else if (dhp < -180)
            dhp += 360;
    }
    const double dHp = 2.0 * std::sqrt(c1p * c2p) * std::sin(Rad(dhp / 2.0));

    const double lMean = (lab1.l + lab2.l) / 2.0;
    const double cpMean = (c1p + c2p) / 2.0;
    double hpMean = h1p + h2p;
    if (c1p * c2p != 0) {
        if (std::abs(h1p - h2p) <= 180)
            hpMean /= 2.0;
        else if (h1p + h2p < 360)
            hpMean = (hpMean + 360.0) / 2.0;
        else
            hpMean = (hpMean - 360.0) / 2.0;
    }
    const double t = 1.0 - 0.17 * std::cos(Rad(hpMean - 30.0)) + 0.24 * std::cos(Rad(2.0 * hpMean))
        + 0.32 * std::cos(Rad(3.0 * hpMean + 6.0)) - 0.20 * std::cos(Rad(4.0 * hpMean - 63.0));
    const double dTheta = 30.0 * std::exp(-std::pow((hpMean - 275.0) / 25.0, 2.0));
    const double cpMean7 = std::pow(cpMean, 7.0);
    const double rc = 2.0 * std::sqrt(cpMean7 / (cpMean7 + std::pow(25.0, 7.0)));
    const double l50 = (lMean - 50.0) * (lMean - 50.0);
    const double sl = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
    const double sc = 1.0 + 0.045 * cpMean;
    const double sh = 1.0 + 0.015 * cpMean * t;
    const double rt = -std::sin(Rad(2.0 * dTheta)) * rc;
    const double l = dLp / sl, c = dCp / sc, h = dHp / sh;
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

double Ciede2000(Rgb color1, Rgb color2)
{
    return Ciede2000(ColorToLab(color1), ColorToLab(color2));
}

int NearestColorIndex(Rgb color, std::span<const Rgb> candidates)
{
    const Lab lab = ColorToLab(color);
    int best = -1;
    double bestDistance = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const double d = Ciede2000(lab, ColorToLab(candidates[i]));
        if (best < 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

// -- Fixing a pair --

namespace {

// Lightness steps searched: fine enough that every 8-bit colour of the hue is reachable.
constexpr int kLightnessSteps = 1000;

} // namespace

ContrastFix FixContrast(Rgb color, Rgb background, double minRatio)
{
    const Rgb c = ColorToRGB(color);
    const HSL hsl = ColorToHSL(c);
    const int start = static_cast<int>(std::lround(hsl.l * kLightnessSteps));
    auto at = [&](int step) { return HSLToColor(hsl.h, hsl.s, step / double(kLightnessSteps)); };
    const double backgroundLuminance = RelativeLuminance(background);
    ContrastFix fix;
    // Passing colours lie on either side of the background: the darker ones below it, the
    // lighter ones above. Luminance grows with HSL lightness at a fixed hue and saturation, so the first
    // passing step on each side is the nearest one.
    for (int step = start; step <= kLightnessSteps; ++step) {
        const Rgb candidate = step == start ? c : at(step);
        if (ContrastRatio(candidate, background) >= minRatio && RelativeLuminance(candidate) >= backgroundLuminance) {
            fix.lighter = candidate;
            break;
        }
    }
    for (int step = start; step >= 0; --step) {
        const Rgb candidate = step == start ? c : at(step);
        if (ContrastRatio(candidate, background) >= minRatio && RelativeLuminance(candidate) <= backgroundLuminance) {
            fix.darker = candidate;
            break;
        }
    }
    return fix;
}

std::optional<Rgb> NearestPassingColor(Rgb color, Rgb background, double minRatio)
{
    const ContrastFix fix = FixContrast(color, background, minRatio);
    if (!fix.lighter)
        return fix.darker;
    if (!fix.darker)
        return fix.lighter;
    const double l = ColorToHSL(ColorToRGB(color)).l;
    const double up = ColorToHSL(*fix.lighter).l - l;
    const double down = l - ColorToHSL(*fix.darker).l;
    return down < up ? fix.darker : fix.lighter;
}
