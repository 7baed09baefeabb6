#include "Cli.h"

#include "output/PictureLoader.h"
#include "palette/ColorQuantizer.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

int RunImage(CliArgs& args)
{
    const bool json = args.takeFlag(QStringLiteral("--json"));
    const int maxColors = ParseIntArg(args.takeOption(QStringLiteral("--colors"), QStringLiteral("8")),
                                      QStringLiteral("--colors"), 4, 64);
    const QString fileName = args.takePositional(QStringLiteral("PICTURE"));
    args.expectEnd();

    const PictureLoader::Result picture = PictureLoader::LoadFile(fileName);
    if (picture.image.isNull())
        throw CliError(QStringLiteral("%1: %2").arg(fileName, QString(picture.error).replace(QStringLiteral("\r\n"), QStringLiteral(" "))));
    const QImage& image = picture.image;
    const PixelRows rows {reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(), image.height(),
                          static_cast<std::ptrdiff_t>(image.bytesPerLine() / 4)};
    const std::vector<ExtractedColor> colors = ExtractColors(rows, maxColors).value_or(std::vector<ExtractedColor>());
    std::uint64_t total = 0;
    for (const ExtractedColor& c : colors)
        total += c.pixels;

    if (json) {
        QJsonArray list;
        for (const ExtractedColor& c : colors)
            list.append(QJsonObject {{QStringLiteral("color"), JsonColor(c.color)},
                                     {QStringLiteral("share"), std::round(ColorSharePercent(c.pixels, total) * 100) / 100}});
        PrintJson(QJsonObject {{QStringLiteral("colors"), list}});
        return 0;
    }
    QString out;
    for (const ExtractedColor& c : colors)
        out += QStringLiteral("%1  %2\n").arg(JsonColor(c.color), ColorShareCaption(c.pixels, total));
    PrintText(out);
    return 0;
}
