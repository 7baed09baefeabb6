// Opening a Test Patterns template of many named fills: the template is read, its fills
// listed once each, and its tags renumbered for the page's scene.
//   testpattern_open_49900_fills: a template of 49,900 named fills (about 1 MB, just
//                                 under the reader's 50,000 tags), as from a drawing program
//                                 that names every shape. Target: under 500 ms (any
//                                 template under 1 MB).
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QRectF>

#include "movie/swf/SwfWriter.h"
#include "workarea/pages/TestPatternTemplate.h"

namespace {

QByteArray ManyFills(int count)
{
    swf::MovieBuilder b;
    b.CreateMovie(640, 400, 24, 7);
    const std::uint16_t shape = b.AddRectangle(QRectF(0, 0, 4, 4), swf::ShapeStyle::Filled({200, 10, 10, 255}));
    for (int i = 0; i < count; ++i) {
        swf::Placement at;
        at.x = i % 160 * 4;
        at.y = i / 160 % 100 * 4;
        at.name = QStringLiteral("Fill%1").arg(i);
        b.Place(shape, at);
    }
    return b.FinishToBytes();
}

void testpattern_open_49900_fills(benchmark::State& state)
{
    const QByteArray bytes = ManyFills(49900);
    for (auto _ : state) {
        testpattern::Template loaded;
        if (!loaded.LoadFromBytes(bytes)) {
            state.SkipWithError("the template was refused");
            return;
        }
        benchmark::DoNotOptimize(loaded.Fills().size());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(testpattern_open_49900_fills)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
