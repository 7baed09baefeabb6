#include "document/PaletteDocument.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int kLargePalette = 30000;

// The document holds one palette of Count swatches in scattered colours, with the texts
// an imported palette carries, and no history.
void LoadLargePalette(PaletteDocument& document, int count)
{
    PaletteCollection collection;
    Palette* palette = collection.Add(QStringLiteral("Large"), true);
    std::mt19937 random(42);
    palette->BeginUpdate();
    for (int i = 0; i < count; ++i) {
        Swatch* swatch = palette->Add();
        swatch->SetColor(static_cast<Rgb>(random() & 0xFFFFFF));
        swatch->SetCaption(QStringLiteral("Swatch %1").arg(i));
        swatch->SetDescription(QStringLiteral("imported row %1").arg(i / 16));
        swatch->SetCssClass(QStringLiteral("c%1").arg(i));
    }
    palette->EndUpdate();
    document.Reset(collection);
}

// Undo of a hue sort; the redo that sets up the next round is not timed. The counter is
// what the sort's step holds, which decides how many of them the history can keep.
void BM_UndoSort30000(benchmark::State& state)
{
    PaletteDocument document;
    LoadLargePalette(document, kLargePalette);
    document.Sort(0, 0, QStringLiteral("Sort"));
    QUndoStack& undo = document.UndoStack();
    if (undo.count() != 1) {
        state.SkipWithError("the sort recorded no step");
        return;
    }
    for (auto _ : state) {
        undo.undo();
        state.PauseTiming();
        undo.redo();
        state.ResumeTiming();
    }
    state.counters["held_bytes"] = static_cast<double>(document.HistoryBytes());
}
BENCHMARK(BM_UndoSort30000)->Unit(benchmark::kMillisecond);

void BM_RedoSort30000(benchmark::State& state)
{
    PaletteDocument document;
    LoadLargePalette(document, kLargePalette);
    document.Sort(0, 0, QStringLiteral("Sort"));
    QUndoStack& undo = document.UndoStack();
    if (undo.count() != 1) {
        state.SkipWithError("the sort recorded no step");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        undo.undo();
        state.ResumeTiming();
        undo.redo();
    }
}
BENCHMARK(BM_RedoSort30000)->Unit(benchmark::kMillisecond);

// One colour added to a large palette while the history is full, so every addition also
// pushes the oldest step out.
void BM_AddColorFullHistory30000(benchmark::State& state)
{
    PaletteDocument document;
    LoadLargePalette(document, kLargePalette);
    Rgb color = 0;
    for (int i = 0; i < PaletteDocument::kUndoLimit; ++i)
        document.AddColor(color++);
    if (document.UndoStack().count() != PaletteDocument::kUndoLimit) {
        state.SkipWithError("the history is not full");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(document.AddColor(color++ & 0xFFFFFF));
}
BENCHMARK(BM_AddColorFullHistory30000)->Unit(benchmark::kMillisecond);

} // namespace
