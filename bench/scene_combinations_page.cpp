// The Color Combinations page as the main window drives it: a palette change or a
// base-colour change rebuilds the whole table, the player loads it and paints a frame.
//   combinations_24_rebuild: the largest table, 24 x 24 with "Show Reversed" (576 cells,
//                            552 discs), the AA marks on and the base colour included.
//                            Target: under 4 ms.
//   combinations_12_rebuild: the page's first look: 12 items, the diagonal and right of it.
#include "bench_app.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QWidget>

#include "colour/Colors.h"
#include "harmony/ArtisticWheel.h"
#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "workarea/pages/CombinationsPage.h"

namespace {

void Rebuild(benchmark::State& state, const QStringList& settings)
{
    benchApplication();
    QWidget panel;
    panel.resize(650, 104);
    CombinationsPage page(&panel);
    page.LoadSettings(settings);
    Palette matching;
    matching.Add()->SetColor(RGB(0x33, 0x66, 0x99));
    for (int i = 0; i < 30; ++i)
        matching.Add()->SetColor(HSBToColor(i * 12.0, 0.3 + (i % 5) * 0.15, 0.35 + (i % 4) * 0.2));
    ArtisticWheel transfer;
    MoviePlayer player;
    player.resize(800, 600);
    const QSize scene(1000, 1000);
    // Painted into one picture, as repaints go into the window's backing store.
    QImage frame;
    double hue = 0;
    for (auto _ : state) {
        // A base-colour drag: the first colour changes at every step.
        hue = hue + 7.3 >= 360 ? hue + 7.3 - 360 : hue + 7.3;
        matching.Colors(0)->SetColor(HSBToColor(hue, 0.8, 0.7));
        page.BuildScene(&player, scene, QString(), &transfer, &matching);
        player.PaintFrame(frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void combinations_24_rebuild(benchmark::State& state)
{
    Rebuild(state,
        {QStringLiteral("Combinations_MaxItems=24"), QStringLiteral("Combinations_Reversed=1"),
            QStringLiteral("Combinations_IncludeBaseColor=1"), QStringLiteral("Combinations_MarkFailingAA=1")});
}
BENCHMARK(combinations_24_rebuild)->Unit(benchmark::kMillisecond)->UseRealTime();

void combinations_12_rebuild(benchmark::State& state)
{
    Rebuild(state, {QStringLiteral("Combinations_IncludeBaseColor=1")});
}
BENCHMARK(combinations_12_rebuild)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
