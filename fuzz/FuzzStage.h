#pragma once
// What the targets that run the movie stage share: the GUI application the stage's fonts
// and pictures need, and the limits every input runs under.

#include "movie/player/MovieStage.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

inline void FuzzGuiApplication()
{
    static int argc = 1;
    static char name[] = "korvel_fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

// Scripts that only spin until their budget ends teach the fuzzer nothing after the first
// thousands of operations; a small budget keeps every input quick, so the campaign reaches
// the code behind the loops millions of times instead of thousands. The same reasoning for
// the other two limits: a movie that fans out to tens of thousands of clips or fills 64 MB
// of script memory costs seconds under ASan, yet reaches the limit's code no differently
// at a few thousand clips or a few megabytes.
inline void SetFuzzLimits(swf::MovieStage& stage)
{
    constexpr std::uint64_t kOperations = 20'000;
    constexpr std::size_t kDisplayObjects = 2'000;
    constexpr std::size_t kScriptMemory = 4 * 1024 * 1024;
    stage.Vm().SetOperationBudget(kOperations);
    stage.Vm().SetMemoryLimit(kScriptMemory);
    stage.SetDisplayObjectLimit(kDisplayObjects);
}
