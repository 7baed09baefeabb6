// The Test Patterns page as the main window drives it while the user drags the base colour:
// every step is a new base colour, the linked fills follow it through the formula, the page
// rebuilds its scene (formula bar, the template's tags recoloured, the movie serialised) and
// the player loads it and paints a frame. An 800 × 600 player shows the template.
//   testpattern_base_color_change: the heaviest shipped template (the dashboard: 20 fills,
//                                  the chart's of up to 11 parts, most linked to the
//                                  formula), with its factory preset. Target: under 8 ms.
#include "bench_app.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include "colour/Colors.h"
#include "harmony/ArtisticWheel.h"
#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "workarea/pages/TestPatternsPage.h"

namespace {

void BaseColorChange(benchmark::State& state, const char* templateName)
{
    benchApplication();
    QTemporaryDir user;
    QDir(user.path()).mkpath(QStringLiteral("TestPatterns"));
    const QString config = QStringLiteral(KORVEL_CONFIG_SOURCE_DIR "/");
    const QString base = QStringLiteral("TestPatterns/") + QLatin1String(templateName);
    for (const char* ext : {".swf", ".ccxg"})
        QFile::copy(config + base + QLatin1String(ext), user.filePath(base + QLatin1String(ext)));

    QWidget panel;
    panel.resize(650, 104);
    TestPatternsPage page(&panel);
    Rgb baseColor = clRed;
    page.onGetBaseColor = [&](EventSource*, Rgb& c) { c = baseColor; };
    page.onSetBaseColor = [&](EventSource*, Rgb c, bool) { baseColor = c; };
    page.SetConfigFolder(config);
    page.SetUserDataFolder(user.path() + u'/');
    page.LoadSettings({QStringLiteral("Testptn_Template=") + user.filePath(base + QStringLiteral(".swf"))});
    page.PageShown();
    if (!page.HasTemplate()) {
        state.SkipWithError("the template did not load");
        return;
    }
    Palette matching;
    ArtisticWheel transfer;
    MoviePlayer player;
    player.resize(800, 600);
    double hue = 0;
    for (auto _ : state) {
        hue = hue + 7.3 >= 360 ? hue + 7.3 - 360 : hue + 7.3;
        page.SetBaseHSB(HSB {hue, 0.8, 0.75});
        page.BuildScene(&player, QSize(1000, 1000), QString(), &transfer, &matching);
        QImage frame = player.FrameImage();
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void testpattern_base_color_change(benchmark::State& state)
{
    BaseColorChange(state, "Dashboard");
}
BENCHMARK(testpattern_base_color_change)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
