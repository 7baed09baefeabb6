#include "palette/Palette.h"
#include "palette/PaletteImport.h"

#include <benchmark/benchmark.h>

namespace {

// A minified style sheet: every custom property on one line, as build tools leave them.
QByteArray MinifiedCss(int properties)
{
    QByteArray css = ":root{";
    for (int i = 0; i < properties; ++i) {
        const unsigned colour = 0x100000u + (static_cast<unsigned>(i) * 2654435761u) % 0xEFFFFFu;
        css += "--c" + QByteArray::number(i) + ": #" + QByteArray::number(colour, 16) + ";";
    }
    return css + "}";
}

void ReadCss(benchmark::State& state, int properties)
{
    const QByteArray css = MinifiedCss(properties);
    for (auto _ : state) {
        PaletteCollection list;
        benchmark::DoNotOptimize(ReadImportedPaletteData(list, css, QStringLiteral("/x/site.min.css")));
    }
}

void BM_ImportMinifiedCss10000(benchmark::State& state)
{
    ReadCss(state, 10000);
}
BENCHMARK(BM_ImportMinifiedCss10000)->Unit(benchmark::kMillisecond);

void BM_ImportMinifiedCss60000(benchmark::State& state)
{
    ReadCss(state, 60000);
}
BENCHMARK(BM_ImportMinifiedCss60000)->Unit(benchmark::kMillisecond);

// More colours than an imported palette may hold: the whole line is still scanned before
// the file is refused.
void BM_ImportMinifiedCss1000000(benchmark::State& state)
{
    ReadCss(state, 1000000);
}
BENCHMARK(BM_ImportMinifiedCss1000000)->Unit(benchmark::kMillisecond);

} // namespace
