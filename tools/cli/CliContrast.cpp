// korvel-cli contrast TEXT BACKGROUND: how readable a text colour is on a background.
#include "Cli.h"
#include "colour/Contrast.h"

#include <cmath>

namespace {

// Four decimals: enough to see which side of a threshold a ratio lies, without the noise
// of the last binary digits.
QString JsonNumber(double value)
{
    return QString::number(std::round(value * 1e4) / 1e4, 'g', 12);
}

QString JsonBool(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString YesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace

int RunContrast(CliArgs& args)
{
    const bool json = args.takeFlag(QStringLiteral("--json"));
    const Rgb text = ParseHexArg(args.takePositional(QStringLiteral("TEXT colour")));
    const Rgb background = ParseHexArg(args.takePositional(QStringLiteral("BACKGROUND colour")));
    args.expectEnd();

    const double ratio = ContrastRatio(text, background);
    const double lc = ApcaContrast(text, background);
    const WcagLevels levels = WcagLevelsOf(ratio);
    if (json) {
        // Written by hand so the fields keep this order.
        PrintText(QStringLiteral("{\"wcag\":%1,\"apcaLc\":%2,\"aa\":%3,\"aaLarge\":%4,\"aaa\":%5}\n")
                      .arg(JsonNumber(ratio), JsonNumber(lc), JsonBool(levels.aa), JsonBool(levels.aaLarge),
                          JsonBool(levels.aaa)));
        return 0;
    }
    QString out;
    out += QStringLiteral("Text        #%1\n").arg(JsonColor(text));
    out += QStringLiteral("Background  #%1\n").arg(JsonColor(background));
    out += QStringLiteral("WCAG        %1\n").arg(ContrastRatioText(ratio));
    out += QStringLiteral("APCA        %1\n").arg(ApcaText(lc));
    out += QStringLiteral("AA          %1 (body text, 4.5:1)\n").arg(YesNo(levels.aa));
    out += QStringLiteral("AA large    %1 (large text, 3:1)\n").arg(YesNo(levels.aaLarge));
    out += QStringLiteral("AAA         %1 (body text, 7:1)\n").arg(YesNo(levels.aaa));
    PrintText(out);
    return 0;
}
