// The Main Menu page while the user drags the base colour: every step rebuilds the whole
// page (emblem, links, hue strip), the player loads it and paints a frame.
//   mainmenu_base_color_change:         full style, 800 x 600 player. Target: 6 ms.
//   mainmenu_base_color_change_compact: compact style, 600 x 400 player, scaled down.
#include "bench_app.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QWidget>

#include "harmony/ArtisticWheel.h"
#include "movie/widget/MoviePlayer.h"
#include "workarea/pages/MainMenuPage.h"

namespace {

void BaseColorChange(benchmark::State& state, QSize playerSize)
{
    benchApplication();
    QWidget panel;
    panel.resize(650, 104);
    MainMenuPage page(&panel);
    page.SetShowMainMenu(true);
    ArtisticWheel transfer;
    MoviePlayer player;
    player.resize(playerSize);
    double hue = 0;
    for (auto _ : state) {
        hue = hue + 7.3 >= 360 ? hue + 7.3 - 360 : hue + 7.3;
        page.SetBaseHSB(HSB {hue, 0.85, 0.9});
        page.BuildScene(&player, QSize(1000, 1000), QString(), &transfer, nullptr);
        QImage frame = player.FrameImage();
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void mainmenu_base_color_change(benchmark::State& state)
{
    BaseColorChange(state, QSize(800, 600));
}
BENCHMARK(mainmenu_base_color_change)->Unit(benchmark::kMillisecond)->UseRealTime();

void mainmenu_base_color_change_compact(benchmark::State& state)
{
    BaseColorChange(state, QSize(600, 400));
}
BENCHMARK(mainmenu_base_color_change_compact)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
