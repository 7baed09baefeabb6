// The colour inspector's CMYK through ICC profiles: one colour through the transform (every
// rollover and base-colour change), and building the transform (start-up and the settings
// dialog's OK). Debian's printer profile (libgs-common) stands for the CMYK side.
#include "colour/ColorManagement.h"

#include <benchmark/benchmark.h>

namespace {

const QString kPrinterCmyk = QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc");

void color_to_device_cmyk(benchmark::State& state)
{
    ColorTransform transform;
    const std::optional<QByteArray> cmyk = ReadProfileBytes(kPrinterCmyk);
    if (!cmyk || !transform.UpdateFromData(BuildSrgbProfile(kDefaultRgbProfileDescription), *cmyk, 0, false)) {
        state.SkipWithError("no CMYK profile (install libgs-common)");
        return;
    }
    unsigned i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(transform.ColorToDeviceCMYK(RGB(i * 37 & 0xFF, i * 91 & 0xFF, i * 13 & 0xFF)));
        ++i;
    }
}
BENCHMARK(color_to_device_cmyk);

void update_color_transform(benchmark::State& state)
{
    const std::optional<QByteArray> cmyk = ReadProfileBytes(kPrinterCmyk);
    const QByteArray srgb = BuildSrgbProfile(kDefaultRgbProfileDescription);
    if (!cmyk) {
        state.SkipWithError("no CMYK profile (install libgs-common)");
        return;
    }
    for (auto _ : state) {
        ColorTransform transform;
        benchmark::DoNotOptimize(transform.UpdateFromData(srgb, *cmyk, 0, true));
    }
}
BENCHMARK(update_color_transform)->Unit(benchmark::kMillisecond);

} // namespace
