// The Advanced colour wheel, Blender and Variations pages as the main window drives them
// while the user drags the base colour: every step is a new base colour, the page rebuilds
// its scene, the player takes it and paints a frame. Targets (median):
//   advanced_wheel_864_base_color_change: 72 segments × 12 rings on the 1000 × 1000 stage,
//                                         shown in an 800 × 600 player. Under 6 ms.
//   blender_256_stripes_base_color_change: 256 vertical stripes in an 800 × 600 player. Under 3 ms.
//   variations_10_sources_rebuild:        ten source columns of 16 steps, 800 × 600. Under 3 ms.
#include "bench_app.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QWidget>

#include "colour/Colors.h"
#include "harmony/ArtisticWheel.h"
#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "workarea/pages/AdvancedWheelPage.h"
#include "workarea/pages/BlenderPage.h"
#include "workarea/pages/VariationsPage.h"

namespace {

template <class PageType>
void BaseColorDrag(benchmark::State& state, const QStringList& settings, QSize sceneSize, int sources = 0)
{
    benchApplication();
    QWidget panel;
    panel.resize(650, 104);
    PageType page(&panel);
    page.LoadSettings(settings);
    if constexpr (std::is_same_v<PageType, VariationsPage>)
        for (int i = 0; i < sources; ++i)
            page.AddSourceColor(HSBToColor(i * 36.0, 0.8, 0.7));
    Palette matching;
    ArtisticWheel transfer;
    MoviePlayer player;
    player.resize(800, 600);
    // Painted into one picture, as repaints go into the window's backing store.
    QImage frame;
    double hue = 0;
    for (auto _ : state) {
        hue = hue + 7.3 >= 360 ? hue + 7.3 - 360 : hue + 7.3;
        page.SetBaseHSB(HSB {hue, 0.85, 0.9});
        page.BuildScene(&player, sceneSize, QString(), &transfer, &matching);
        player.PaintFrame(frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void advanced_wheel_864_base_color_change(benchmark::State& state)
{
    BaseColorDrag<AdvancedWheelPage>(state,
        {QStringLiteral("AdvancedWheel_Segments=72"), QStringLiteral("AdvancedWheel_VariationRings=12")},
        QSize(1000, 1000));
}
BENCHMARK(advanced_wheel_864_base_color_change)->Unit(benchmark::kMillisecond)->UseRealTime();

void blender_256_stripes_base_color_change(benchmark::State& state)
{
    BaseColorDrag<BlenderPage>(state,
        {QStringLiteral("Blender_BlendSteps=256"), QStringLiteral("Blender_BlendStyle=1")}, QSize(800, 600));
}
BENCHMARK(blender_256_stripes_base_color_change)->Unit(benchmark::kMillisecond)->UseRealTime();

void variations_10_sources_rebuild(benchmark::State& state)
{
    BaseColorDrag<VariationsPage>(state, {}, QSize(800, 600), 10);
}
BENCHMARK(variations_10_sources_rebuild)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
