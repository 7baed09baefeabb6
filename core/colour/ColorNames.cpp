#include "colour/ColorNames.h"

#include "colour/Colors.h"

#include <array>
#include <iterator>

namespace {

// Each sector spans its centre (n * 15 degrees) +/- 7.5 degrees; sector 24 is red again.
struct SectorName {
    const char* vivid;
    const char* dull;
    const char* temperature;
};

constexpr SectorName kSectors[] = {
    {"red", "red", "warm"},
    {"橘红色", "红棕色", "warm"},
    {"橙色", "棕色", "warm"},
    {"橙黄色", "黄棕色", "warm"},
    {"黄色", "黄棕色", "warm"}, // vivid from 64 degrees on: kVividYellowGreen
    {"黄绿色", "黄绿色", "warm"},
    {"黄绿色", "黄绿色", "warm"},
    {"黄绿色", "黄绿色", "warm"},
    {"绿色", "绿色", "neutral"},
    {"蓝绿色", "蓝绿色", "cold"},
    {"蓝绿色", "蓝绿色", "cold"},
    {"绿青色", "绿青色", "cold"},
    {"青色", "青色", "cold"},
    {"蓝青色", "蓝青色", "cold"},
    {"中蓝色", "中蓝色", "cold"},
    {"中蓝色", "中蓝色", "cold"},
    {"蓝色", "蓝色", "cold"},
    {"靛青", "靛青", "cold"},
    {"蓝紫色", "蓝紫色", "cold"},
    {"紫色", "紫色", "cold"},
    {"品红", "品红", "cold"},
    {"微品红", "微品红", "cold"},
    {"紫红色", "紫红色", "cold"},
    {"品红", "品红", "neutral"},
    {"red", "red", "warm"},
};
constexpr int kSectorCount = 25;
static_assert(std::size(kSectors) == kSectorCount, "one entry per 15-degree sector, 0..360");

// Sector 4 straddles yellow and yellow-green; a vivid colour past this hue reads as the latter.
constexpr int kYellowSector = 4;
constexpr double kYellowGreenFrom = 64;
constexpr const char* kVividYellowGreen = "黄绿色";

constexpr const char* kShadePrefix = "阴影";
constexpr const char* kTintPrefix = "色调";
constexpr const char* kDesaturatedPrefix = "desaturated ";
constexpr const char* kGraySuffix = " gray";
constexpr const char* kWhiteSuffix = " white";
constexpr const char* kBlack = "black";
constexpr const char* kWhite = "white";

struct ColorNameInputs {
    double h = 0, s = 0; // HSB hue in degrees, saturation 0..1
    int s240 = 0, l240 = 0;
    int sector = 0;
};

ColorNameInputs NameInputs(Rgb color)
{
    color = ColorToRGB(color);
    ColorNameInputs in;
    const HSB hsb =
        RGBToHSB(GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
    in.h = hsb.h;
    in.s = hsb.s;
    const HSL240 hsl = ColorToHSL240(color);
    in.s240 = hsl.s;
    in.l240 = hsl.l;
    // RGBToHSB keeps the hue in [0, 360), so the sector is 0..24; the clamp keeps a
    // rounding slip from ever reading past the table.
    const int n = Round(in.h / 15);
    in.sector = n < 0 ? 0 : (n >= kSectorCount ? kSectorCount - 1 : n);
    return in;
}

} // namespace

QString ColorTemperature(Rgb color)
{
    return QString::fromUtf8(kSectors[NameInputs(color).sector].temperature);
}

QString ColorToName(Rgb color)
{
    const ColorNameInputs in = NameInputs(color);
    const SectorName& sector = kSectors[in.sector];
    const QString t = QString::fromUtf8(sector.temperature);

    const bool vivid = in.s240 >= 201 && in.l240 >= 101;
    QString name;
    if (!vivid)
        name = QString::fromUtf8(sector.dull);
    else if (in.sector == kYellowSector && in.h >= kYellowGreenFrom)
        name = QString::fromUtf8(kVividYellowGreen);
    else
        name = QString::fromUtf8(sector.vivid);

    if (in.l240 < 110)
        name.prepend(QString::fromUtf8(kShadePrefix));
    else if (in.l240 > 130)
        name.prepend(QString::fromUtf8(kTintPrefix));
    if (in.s240 < 110)
        name.prepend(QString::fromUtf8(kDesaturatedPrefix));

    // Each later rule overrides the earlier ones: near-greys by temperature, then the
    // extremes of lightness.
    if (Round(in.s * 100) < 10)
        name = t + QString::fromUtf8(kGraySuffix);
    if (in.l240 < 20)
        name = QString::fromUtf8(kBlack);
    if (in.l240 > 230)
        name = in.l240 <= 237 ? t + QString::fromUtf8(kWhiteSuffix) : QString::fromUtf8(kWhite);
    return name;
}
