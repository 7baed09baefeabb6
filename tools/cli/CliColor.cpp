#include "Cli.h"
#include "colour/ColorManagement.h"
#include "colour/ColorNames.h"
#include "colour/ColorVision.h"
#include "colour/Colors.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

const char* const kVisionNames[kColorVisionTypeCount] = {
    "cvtNorm", "cvtProt", "cvtDeut", "cvtTrit", "cvtProA", "cvtDeuA", "cvtTriA", "cvtMono", "cvtPMon"};

} // namespace

int RunColor(CliArgs& args)
{
    const bool json = args.takeFlag(QStringLiteral("--json"));
    const bool managed = args.hasOption(QStringLiteral("--rgb-profile")) || args.hasOption(QStringLiteral("--cmyk-profile"));
    QString rgbProfile = args.takeOption(QStringLiteral("--rgb-profile"));
    QString cmykProfile = args.takeOption(QStringLiteral("--cmyk-profile"));
    const int intent = ParseIntArg(args.takeOption(QStringLiteral("--intent"), QStringLiteral("0")),
        QStringLiteral("--intent"), 0, 3);
    const bool bpc = args.takeFlag(QStringLiteral("--bpc"));
    const Rgb color = ParseHexArg(args.takePositional(QStringLiteral("HEX colour")));
    args.expectEnd();

    // With one profile named, the other is the one the program would choose.
    std::optional<std::array<int, 4>> deviceCmyk;
    if (managed) {
        const QStringList folders = IccProfileFolders(ProgramProfileFolder());
        if (rgbProfile.isEmpty())
            rgbProfile = DefaultProfile(ListProfiles(kSigRgbData, kRgbProfileFilter, folders), kDefaultRgbProfileDescription);
        if (cmykProfile.isEmpty())
            cmykProfile = DefaultProfile(ListProfiles(kSigCmykData, kCmykProfileFilter, folders), kDefaultCmykProfileDescription);
        ColorTransform transform;
        if (rgbProfile.isEmpty() || cmykProfile.isEmpty()
            || !transform.Update(rgbProfile, cmykProfile, intent, bpc))
            throw CliError(QStringLiteral("no transform from '%1' to '%2' (not readable, or not an RGB and a CMYK profile)")
                               .arg(rgbProfile, cmykProfile));
        deviceCmyk = transform.DeviceCMYK(color);
    }

    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    const HSB hsb = ColorToHSB(color);
    const int h = Round(hsb.h), s = Round(hsb.s * 100), v = Round(hsb.b * 100);
    const HSL240 hsl = ColorToHSL240(color);
    const CMYK cmyk = ColorToCMYK(color);
    const QString name = ColorToName(color);

    if (json) {
        QJsonObject simulations;
        for (int t = 0; t < kColorVisionTypeCount; ++t)
            simulations.insert(QLatin1String(kVisionNames[t]),
                               JsonColor(SimulateColorVision(color, static_cast<ColorVisionKind>(t))));
        QJsonObject answer{
            {QStringLiteral("hex"), JsonColor(color)},
            {QStringLiteral("rgb"), QJsonArray{r, g, b}},
            {QStringLiteral("hsb"), QJsonArray{h, s, v}},
            {QStringLiteral("hsl240"), QJsonArray{hsl.h, hsl.s, hsl.l}},
            {QStringLiteral("cmyk"), QJsonArray{cmyk.c, cmyk.m, cmyk.y, cmyk.k}},
            {QStringLiteral("name"), name},
            {QStringLiteral("simulations"), simulations},
        };
        if (deviceCmyk)
            answer.insert(QStringLiteral("deviceCmyk"),
                QJsonArray{(*deviceCmyk)[0], (*deviceCmyk)[1], (*deviceCmyk)[2], (*deviceCmyk)[3]});
        PrintJson(answer);
        return 0;
    }

    QString out;
    out += QStringLiteral("Hex   #%1\n").arg(JsonColor(color));
    out += QStringLiteral("RGB   %1 %2 %3\n").arg(r).arg(g).arg(b);
    out += QStringLiteral("HSB   %1 %2 %3\n").arg(h).arg(s).arg(v);
    out += QStringLiteral("HSL   %1 %2 %3\n").arg(hsl.h).arg(hsl.s).arg(hsl.l);
    out += QStringLiteral("CMYK  %1 %2 %3 %4\n").arg(cmyk.c).arg(cmyk.m).arg(cmyk.y).arg(cmyk.k);
    if (deviceCmyk)
        out += QStringLiteral("ICC   %1 %2 %3 %4\n")
                   .arg((*deviceCmyk)[0]).arg((*deviceCmyk)[1]).arg((*deviceCmyk)[2]).arg((*deviceCmyk)[3]);
    out += QStringLiteral("Name  %1\n").arg(name);
    for (int t = 0; t < kColorVisionTypeCount; ++t)
        out += QStringLiteral("%1  #%2\n")
                   .arg(QLatin1String(kVisionNames[t]))
                   .arg(JsonColor(SimulateColorVision(color, static_cast<ColorVisionKind>(t))));
    PrintText(out);
    return 0;
}
