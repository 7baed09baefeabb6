// The main window as a user drives it: a base-colour change on a shown window (the wheel,
// a slider or a history step all end in SetBaseColor) until the player has repainted, and
// the program's start-up to its shown window.
#include "colour/Colors.h"
#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "shell/MainWindow.h"
#include "shell/SwatchGrid.h"
#include "shell/base/SettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// One application with every user folder inside a temporary folder, so no benchmark
// touches the real settings or palettes.
struct BenchEnvironment {
    BenchEnvironment()
    {
        for (const char* name : {"config", "data", "runtime", "home"})
            QDir(root.path()).mkpath(QString::fromLatin1(name));
        QFile::setPermissions(root.path() + QStringLiteral("/runtime"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.path() + QStringLiteral("/config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.path() + QStringLiteral("/data")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root.path() + QStringLiteral("/runtime")));
        qputenv("HOME", QFile::encodeName(root.path() + QStringLiteral("/home")));
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "korvel_bench_shell";
        static char* argv[] = {name, nullptr};
        // Never destroyed: at exit the offscreen platform is gone before static
        // destructors run, and tearing the application down then crashes.
        app = new QApplication(argc, argv);
        QApplication::setOrganizationName(QStringLiteral("Brightfold"));
        QApplication::setApplicationName(QStringLiteral("Korvel4"));
    }
    QTemporaryDir root;
    QApplication* app = nullptr;
};

BenchEnvironment& Environment()
{
    static BenchEnvironment environment;
    return environment;
}

// From SetBaseColor to the player painted with the new scene, on the start page
// (the Main Menu page on a first start) at the window's first size.
void BM_MainWindowBaseColorChange(benchmark::State& state)
{
    Environment();
    MainWindow window;
    window.resize(1024, 720);
    window.show();
    QApplication::processEvents();
    MoviePlayer* player = window.Player();
    int step = 0;
    for (auto _ : state) {
        // A walk round the hue circle at varying brightness, as a wheel drag gives.
        step = (step + 7) % 360;
        const Rgb color = HSBToColor(step, 0.4 + (step % 60) / 100.0, 0.5 + (step % 50) / 100.0);
        window.SetBaseColor(color);
        player->repaint();
    }
    state.counters["page"] = window.Pages().DisplayMode();
    window.close();
}

// One colour added to a current palette of 30,000 swatches, as a drop or "Add to
// palette" adds it: the grid, its duplicate marks, the palette status and the repaint.
void BM_PaletteAddColor30k(benchmark::State& state)
{
    Environment();
    MainWindow window;
    window.resize(1024, 720);
    window.show();
    SwatchGrid& grid = window.PaletteGrid();
    // Each repetition starts from the same document: no autosave is read or written.
    window.Settings().savePaletteOnExit = false;
    grid.NewCollection();
    Palette* palette = grid.CurrentPalette();
    grid.BeginUpdate();
    for (int i = 0; i < 30000; ++i)
        palette->Add()->SetColor(static_cast<Rgb>((i * 2654435761u) & 0xFFFFFF));
    grid.EndUpdate();
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        grid.AddColor(RGB(step & 0xFF, 17, 200), true);
        grid.repaint();
        state.PauseTiming();
        grid.DeleteSwatch(grid.Count() - 1);
        ++step;
        state.ResumeTiming();
    }
    grid.SetModified(false);
    window.close();
}

// The real program from its start to the shown window and its ordinary exit.
void BM_StartupToShownWindow(benchmark::State& state)
{
    Environment();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto _ : state) {
        QProcess program;
        program.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        program.start(QStringLiteral(KORVEL_PROGRAM), {QStringLiteral("--quit-after-show")});
        if (!program.waitForFinished(20000) || program.exitCode() != 0) {
            state.SkipWithError("korvel --quit-after-show did not end normally");
            break;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

} // namespace

BENCHMARK(BM_MainWindowBaseColorChange)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();
BENCHMARK(BM_PaletteAddColor30k)->Name("palette_add_color_30k")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartupToShownWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
